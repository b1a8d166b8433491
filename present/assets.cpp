// Asset names to files, and slots.
#include "../app/myapp.h"

int MyApp::LoadImg(int, const std::string&, int, int, int, int) { return 0; }
int MyApp::LoadFont(int, const std::string&, int, int) { return 0; }
int MyApp::LoadSFX(int) { return 0; }
