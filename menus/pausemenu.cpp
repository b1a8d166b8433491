// Pause panel.
#include "../app/myapp.h"

int MyApp::PauseMenu() { return 0; }
