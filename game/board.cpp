// The board and new games.
#include "../app/myapp.h"

int MyApp::LoadGame() { Mode = ModeGame; return 0; }
