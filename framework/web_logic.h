// The parts of the web backend that are plain arithmetic and bookkeeping:
// browser key names to the game's key codes, which keys stay the browser's,
// the standard gamepad layout, canvas sizing on high-density screens, and
// the touch slots. Kept free of any browser call so the unit tests run
// natively; the backend itself is framework/web/.
#pragma once

#include <array>
#include <string_view>

#include "desktop_logic.h"

// ---- Keys ----

// The game's key code for a KeyboardEvent.code (the physical key, so the
// letter keys sit where they do on the desktop whatever the layout), or 0.
int KeyCodeForDomCode(std::string_view code);

// True when a key press should keep its browser meaning: keys the game has
// no code for, the function keys (reload, full screen, developer tools) and
// shortcuts with Control, Alt or Meta. Everything else is the game's, so
// arrows and space do not scroll and backspace does not navigate.
bool LeaveKeyToBrowser(int gameCode, bool ctrl, bool alt, bool meta);

// ---- Gamepad ----

// The buttons of the browser's "standard" gamepad layout, re-ordered as
// GLFW's gamepad buttons so that MapGamepadButtons gives the same game
// buttons as on the desktop.
constexpr int kStandardPadButtons = 17;
void StandardPadToGlfw(const std::array<bool, kStandardPadButtons>& standard,
                       unsigned char (&glfw)[kGamepadButtons]);

// ---- Canvas ----

// Canvas pixels for a CSS size: the device pixel ratio makes the picture
// sharp on high-density screens. At least 1.
int CanvasPixels(double cssSize, double devicePixelRatio);
// A position in CSS pixels of the canvas as canvas pixels.
float CssToPixels(double v, double cssSize, int pixels);

// ---- Touch ----

// Fingers on the screen in numbered slots. A finger keeps its slot while it
// is down and takes the lowest free one when it lands, so the first finger
// is slot 0 (which the backend treats as the mouse). A slot keeps its last
// position after its finger lifts: a tap that comes and goes between two
// updates must still be found where it was.
class TouchSlots {
public:
    static constexpr int kSlots = 10;

    // Slot of a new finger, or -1 when every slot is taken.
    int Down(long id, float x, float y);
    // Slot of a finger that moved, or -1 when it is not one of ours.
    int Move(long id, float x, float y);
    // Slot freed by a lifted finger, or -1.
    int Up(long id);
    void Clear();

    bool Held(int slot) const { return Valid(slot) && used_[slot]; }
    float X(int slot) const { return Valid(slot) ? x_[slot] : 0.0f; }
    float Y(int slot) const { return Valid(slot) ? y_[slot] : 0.0f; }

private:
    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    int Find(long id) const;
    std::array<bool, kSlots> used_{};
    std::array<long, kSlots> id_{};
    std::array<float, kSlots> x_{}, y_{};
};
