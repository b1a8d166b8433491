// One tick of a game.
#include "../app/myapp.h"

int MyApp::Game() { return 0; }
