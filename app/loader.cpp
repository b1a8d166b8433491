// The staged asset loader and its loading screen.
#include "myapp.h"

int MyApp::Loader() { Loading = 0; return 0; }
int MyApp::WaitStart(int) { return 0; }
