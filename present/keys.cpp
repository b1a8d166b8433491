// Logical keys.
#include "../app/myapp.h"

int MyApp::PlayKey(int) { return 0; }
