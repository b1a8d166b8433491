// Input that moves the keyboard's focus, sampled once per tick before the
// screens run: a pointer that moves or presses takes the focus back from
// the keys (card cursor, menu ring, deck selection); Tab and the gamepad's
// shoulder buttons step the menu's ring; a window that loses its focus
// during a running game pauses it, as minimising does but without a save.
#include "../app/myapp.h"

namespace {

constexpr int kLeftShoulder = KeyJoy0Button0 + 4;
constexpr int kRightShoulder = KeyJoy0Button0 + 5;
constexpr int kForward = 1;  // bits of TabHeld
constexpr int kBackward = 2;

}  // namespace

int MyApp::SampleFocus() {
    TabStep = 0;
    if (KeyPlay == 0) return 0;

    if (MDown != 0 || MX != OldMX || MY != OldMY) {
        CursorOn = 0;
        MenuFocus = FocusOff;
        DeckSel = -1;
    }

    // Tab has no logical key (KeyLatch does not see it): one step per press.
    const int held = ((KeyDown(KeyTab) || KeyDown(kRightShoulder)) ? kForward : 0) |
                     (KeyDown(kLeftShoulder) ? kBackward : 0);
    if ((held & kForward) && !(TabHeld & kForward))
        TabStep = 1;
    else if ((held & kBackward) && !(TabHeld & kBackward))
        TabStep = -1;
    TabHeld = held;

    // Alt-tab away and the reveal would go on unseen. The panel opens at
    // once, as after minimising; the selection starts on resume.
    const int losses = WindowFocusLosses();
    if (losses != FocusLossesSeen) {
        FocusLossesSeen = losses;
        if (Mode == ModeGame && Loading == 0 && GameEnded == 0 && (Paused == 0 || PauseDir == -1)) {
            Paused = 1;
            PauseDir = 1;
            PauseY = static_cast<int>(jscrh * 0.5f);
            PauseSel = 0;
        }
    }
    return 0;
}
