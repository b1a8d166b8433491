// Number text.
#include "../app/myapp.h"

std::string MyApp::rstr(int value, int, const std::string&) { return std::to_string(value); }
