// Badges.
#include "../app/myapp.h"

int MyApp::GiveBadge(int) { return 0; }
std::string MyApp::BadgeID(int) { return {}; }
std::string MyApp::BadgeName(int) { return {}; }
