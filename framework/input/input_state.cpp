// The input state the windowed backends share: keys behind the latch, the
// modifier pairs and joystick 0 (see input_state.h).
#include "input_state.h"

#include <algorithm>
#include <cstddef>

void InputState::Key(int code, bool down, bool rightHand) {
    if (code == KeyShift || code == KeyControl) {
        std::array<bool, 2>& pair = code == KeyShift ? shift_ : control_;
        pair[rightHand ? 1 : 0] = down;
        keys_.Set(code, pair[0] || pair[1]);
        return;
    }
    keys_.Set(code, down);
}

void InputState::Joystick(float x, float yDown, const std::array<bool, kJoyButtons>& buttons) {
    // The game's y axis points up.
    joyX_ = std::clamp(x, -1.0f, 1.0f);
    joyY_ = std::clamp(-yDown, -1.0f, 1.0f);
    for (int i = 0; i < kJoyButtons; ++i) {
        bool down = buttons[static_cast<std::size_t>(i)];
        if (down != joyButtons_[static_cast<std::size_t>(i)]) keys_.Set(KeyJoy0Button0 + i, down);
    }
    joyButtons_ = buttons;
}

void InputState::ReleaseAll() {
    keys_.ReleaseAll();
    shift_.fill(false);
    control_.fill(false);
    joyButtons_.fill(false);
}

int InputState::KeyDown(int code) const {
    if (code == KeyTouch0) code = KeyMouseLeft;
    return keys_.Held(code) ? 1 : 0;
}
