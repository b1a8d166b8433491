// Key presses held for the whole next update (see press_latch.h).
#include "press_latch.h"

void PressLatch::Set(int code, bool down) {
    if (!Valid(code)) return;
    if (down && !live_[code]) pressed_[code] = true;
    live_[code] = down;
}

void PressLatch::BeginUpdate() {
    latched_ = pressed_;
    pressed_.fill(false);
}

void PressLatch::EndUpdate() { latched_.fill(false); }

bool PressLatch::Held(int code) const { return Valid(code) && (live_[code] || latched_[code]); }

void PressLatch::ReleaseAll() { live_.fill(false); }
