// Gamepads as the game numbers their buttons. GLFW's gamepad layout is the
// common ground: the desktop reads it directly, the browser's "standard"
// layout is re-ordered into it, and one mapping takes it to the game's
// joystick buttons.
#pragma once

#include <array>

// Joystick 0's buttons as the game numbers them, from GLFW's gamepad state
// (15 buttons: A B X Y, bumpers, back, start, guide, thumbs, d-pad up right
// down left). Pads differ in their raw numbering; the mapping makes button 0
// the bottom face button on every pad and the d-pad match the directions.
constexpr int kJoyButtons = 32;
constexpr int kGamepadButtons = 15;
void MapGamepadButtons(const unsigned char (&gamepad)[kGamepadButtons],
                       std::array<bool, kJoyButtons>& out);

// The buttons of the browser's "standard" gamepad layout, re-ordered as
// GLFW's gamepad buttons so that MapGamepadButtons gives the same game
// buttons as on the desktop.
constexpr int kStandardPadButtons = 17;
void StandardPadToGlfw(const std::array<bool, kStandardPadButtons>& standard,
                       unsigned char (&glfw)[kGamepadButtons]);
