// Dialog boxes.
#include "../app/myapp.h"

int MyApp::CreditBox() { return 0; }
int MyApp::BadgesBox() { return 0; }
int MyApp::DeckBox() { return 0; }
int MyApp::ShowBadges() { return 0; }
