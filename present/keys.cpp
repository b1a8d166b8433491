// Logical keys: each code asked of PlayKey is held while any of its
// keyboard keys, its joystick-0 button or (for directions) the stick past a
// strict 0.4 holds it. A level test with no side effects; codes outside the
// table (14 to 17 among them) are never held. TakeKey adds the rule of one
// action per press.
#include "../core/myapp.h"

#include <initializer_list>

namespace {

bool AnyDown(std::initializer_list<int> codes) {
    for (int code : codes)
        if (KeyDown(code)) return true;
    return false;
}

constexpr int JoyButton(int index) { return KeyJoy0Button0 + index; }
constexpr float kStick = 0.4f;

}  // namespace

int MyApp::PlayKey(int code) {
    bool held = false;
    switch (code) {
    case PlayUp:
        held = AnyDown({KeyArrowUp, 'W', JoyButton(9)}) || JoyY(0) > kStick;
        break;
    case PlayLeft:
        held = AnyDown({KeyArrowLeft, 'A', JoyButton(8)}) || JoyX(0) < -kStick;
        break;
    case PlayRight:
        held = AnyDown({KeyArrowRight, 'D', JoyButton(10)}) || JoyX(0) > kStick;
        break;
    case PlayDown:
        held = AnyDown({KeyArrowDown, 'S', JoyButton(11)}) || JoyY(0) < -kStick;
        break;
    case PlayAction:
        held = AnyDown({'Z', 'J', KeySpace, KeyEnter, JoyButton(0)});
        break;
    case PlayAction2:
        held = AnyDown({'X', 'K', KeyControl, JoyButton(1)});
        break;
    case PlayAction3:
        held = AnyDown({'C', 'L', KeyShift, JoyButton(2)});
        break;
    case PlayAction4:
        held = AnyDown({'V', 'I', JoyButton(3)});
        break;
    case PlayBack:
        held = AnyDown({KeyEscape, KeyDelete, KeyBackspace, KeyPadBack});
        break;
    default:
        break;
    }
    return held ? 1 : 0;
}

// One key action per press: the first to ask while the latch is down gets
// it, and the latch stays up until every game key is released.
int MyApp::TakeKey(int code) {
    if (KeyLatch != 0 || !PlayKey(code)) return 0;
    KeyLatch = 1;
    return 1;
}
