// Sound effects on a ring of channels.
#include "../app/myapp.h"

int MyApp::PlaySFX(int, float, float, float) { return 0; }
