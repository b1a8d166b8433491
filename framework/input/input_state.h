// The input state both windowed backends keep: keys and buttons behind a
// press latch, the two halves of Shift and Control, and joystick 0. Each
// backend turns its own events into these calls; the game reads them through
// KeyDown, JoyX and JoyY. The pointer's position stays with the backend,
// which alone knows its units.
#pragma once

#include <array>

#include "gamepad.h"
#include "press_latch.h"

class InputState {
public:
    // A key or button went down or up. For Shift and Control `rightHand`
    // says which key of the pair: the game's key is held while either is.
    void Key(int code, bool down, bool rightHand = false);
    // Joystick 0 as polled: the stick with y pointing down, as both GLFW and
    // the browser report it, and the buttons as the game numbers them. Only
    // buttons that changed since the last poll reach the latch.
    void Joystick(float x, float yDown, const std::array<bool, kJoyButtons>& buttons);

    void BeginUpdate() { keys_.BeginUpdate(); }
    void EndUpdate() { keys_.EndUpdate(); }
    // Nothing stays held (the window or page lost the keyboard); the next
    // poll presses again whatever is still held on the pad.
    void ReleaseAll();

    // Touch slot 0 reads as the left mouse button: on the desktop it is the
    // left button at the cursor, in the browser the first finger drives both.
    int KeyDown(int code) const;
    float JoyX(int index) const { return index == 0 ? joyX_ : 0.0f; }
    float JoyY(int index) const { return index == 0 ? joyY_ : 0.0f; }

private:
    PressLatch keys_;
    std::array<bool, 2> shift_{}, control_{};  // left and right key
    float joyX_ = 0, joyY_ = 0;                // y up, as the game reads it
    std::array<bool, kJoyButtons> joyButtons_{};
};
