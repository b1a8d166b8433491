// GLFW's header is read for its gamepad button numbers only; emscripten's
// older copy lacks them, and glfw_gamepad_numbers.h fills them in there.
#include "gamepad.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstddef>

#include "glfw_gamepad_numbers.h"

void MapGamepadButtons(const unsigned char (&pad)[kGamepadButtons],
                       std::array<bool, kJoyButtons>& out) {
    out.fill(false);
    auto down = [&](int b) { return pad[b] == GLFW_PRESS; };
    out[0] = down(GLFW_GAMEPAD_BUTTON_A);
    out[1] = down(GLFW_GAMEPAD_BUTTON_B);
    out[2] = down(GLFW_GAMEPAD_BUTTON_X);
    out[3] = down(GLFW_GAMEPAD_BUTTON_Y);
    out[4] = down(GLFW_GAMEPAD_BUTTON_LEFT_BUMPER);
    out[5] = down(GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER);
    out[6] = down(GLFW_GAMEPAD_BUTTON_BACK);
    // Button 7 is the game's "back" (pause, close a box): players reach for
    // Start to pause and for Back/Select to leave, so either one holds it.
    out[7] = down(GLFW_GAMEPAD_BUTTON_START) || down(GLFW_GAMEPAD_BUTTON_BACK);
    out[8] = down(GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
    out[9] = down(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    out[10] = down(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    out[11] = down(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    out[12] = down(GLFW_GAMEPAD_BUTTON_GUIDE);
    out[13] = down(GLFW_GAMEPAD_BUTTON_LEFT_THUMB);
    out[14] = down(GLFW_GAMEPAD_BUTTON_RIGHT_THUMB);
}

void StandardPadToGlfw(const std::array<bool, kStandardPadButtons>& s,
                       unsigned char (&glfw)[kGamepadButtons]) {
    // Standard layout: 0-3 face buttons (bottom, right, left, top), 4-5
    // bumpers, 6-7 triggers, 8 back, 9 start, 10-11 stick presses, 12-15
    // d-pad up, down, left, right, 16 the home button.
    auto set = [&](int glfwButton, int standard) {
        glfw[glfwButton] = s[static_cast<std::size_t>(standard)] ? GLFW_PRESS : GLFW_RELEASE;
    };
    set(GLFW_GAMEPAD_BUTTON_A, 0);
    set(GLFW_GAMEPAD_BUTTON_B, 1);
    set(GLFW_GAMEPAD_BUTTON_X, 2);
    set(GLFW_GAMEPAD_BUTTON_Y, 3);
    set(GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 4);
    set(GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 5);
    set(GLFW_GAMEPAD_BUTTON_BACK, 8);
    set(GLFW_GAMEPAD_BUTTON_START, 9);
    set(GLFW_GAMEPAD_BUTTON_LEFT_THUMB, 10);
    set(GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, 11);
    set(GLFW_GAMEPAD_BUTTON_DPAD_UP, 12);
    set(GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 13);
    set(GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 14);
    set(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 15);
    set(GLFW_GAMEPAD_BUTTON_GUIDE, 16);
}
