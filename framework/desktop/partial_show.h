// Showing a part of a window's back buffer, where the system can: the rest
// of the window keeps what it shows. Kept apart because the system headers
// it needs clash with the game's own names.
#pragma once

struct GLFWwindow;

// True when ShowPart works for this window (its context current).
bool CanShowPart(GLFWwindow* window);
// Copies the box (GL pixels from the bottom-left corner) of the back buffer
// to the front.
void ShowPart(GLFWwindow* window, int x, int y, int width, int height);
