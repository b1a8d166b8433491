// Game over overlay and rank.
#include "../app/myapp.h"

std::string MyApp::MyNth() { return {}; }
int MyApp::GameOver() { return 0; }
