// Keys as the game numbers them, from each windowed backend's own key names:
// GLFW's key numbers on the desktop, KeyboardEvent.code in the browser, and
// which browser keys keep their browser meaning.
#pragma once

#include <string_view>

// The game's key code for a GLFW key, or 0 for keys the game has no code for.
int KeyCodeForGlfwKey(int glfwKey);

// The game's key code for a KeyboardEvent.code (the physical key, so the
// letter keys sit where they do on the desktop whatever the layout), or 0.
int KeyCodeForDomCode(std::string_view code);

// True when a key press should keep its browser meaning: keys the game has
// no code for, the function keys (reload, full screen, developer tools) and
// shortcuts with Control, Alt or Meta. Everything else is the game's, so
// arrows and space do not scroll and backspace does not navigate.
bool LeaveKeyToBrowser(int gameCode, bool ctrl, bool alt, bool meta);
