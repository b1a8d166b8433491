// Main menu.
#include "../app/myapp.h"

int MyApp::Menu() { return 0; }
int MyApp::LoadMenu() { return 0; }
