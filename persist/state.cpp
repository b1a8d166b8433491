// Saved state.
#include "../app/myapp.h"

int MyApp::Load() { return 0; }
int MyApp::Save() { return 0; }
