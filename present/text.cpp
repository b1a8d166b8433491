// Bitmap text.
#include "../app/myapp.h"

int MyApp::Text(float, float, std::u16string_view, float, float) { return 0; }
int MyApp::Text(float, float, std::string_view, float, float) { return 0; }
