// The tick: input sampling, press latches, mode dispatch, overlays.
#include "myapp.h"

int MyApp::OnUpdate() { return 0; }
int MyApp::InGame() { return 0; }
