// Buttons and pointer hit-testing.
#include "../app/myapp.h"

int MyApp::Button(int, float, float, int) { return 0; }
int MyApp::MouseIn_Centered(float, float, float, float) { return 0; }
