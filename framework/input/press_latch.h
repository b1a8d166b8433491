// Key state as the game samples it. The game reads keys once per update, so
// a press that comes and goes between two updates would be missed: a key
// that went down since the last update reads as held for the whole of the
// next one.
#pragma once

#include <array>

#include "../framework.h"

class PressLatch {
public:
    void Set(int code, bool down);
    void BeginUpdate();
    void EndUpdate();
    bool Held(int code) const;
    void ReleaseAll();  // the device is gone: nothing stays held

private:
    static bool Valid(int code) { return code >= 0 && code < KeyCodeCount; }
    std::array<bool, KeyCodeCount> live_{};
    std::array<bool, KeyCodeCount> pressed_{};  // went down since the last update
    std::array<bool, KeyCodeCount> latched_{};  // held for the current update
};
