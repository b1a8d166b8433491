// Web backend logic that needs no browser: see web_logic.h. GLFW's header is
// read for its gamepad button numbers only.
#include "web_logic.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

namespace {

// Pairs a KeyboardEvent.code name with the game's key code. The views point at string literals, so
// they stay valid.
struct NamedKey {
    std::string_view code;
    int key;
};

// Several names may share one key, as both Enter keys do. Letters, digits and function keys are
// worked out in KeyCodeForDomCode instead.
constexpr NamedKey kNamedKeys[] = {
    {"Space", KeySpace},        {"Enter", KeyEnter},         {"NumpadEnter", KeyEnter},
    {"Escape", KeyEscape},      {"Backspace", KeyBackspace}, {"Delete", KeyDelete},
    {"Tab", 9},                 {"ShiftLeft", KeyShift},     {"ShiftRight", KeyShift},
    {"ControlLeft", KeyControl}, {"ControlRight", KeyControl}, {"AltLeft", 18},
    {"AltRight", 18},           {"Pause", 19},               {"CapsLock", 20},
    {"PageUp", 33},             {"PageDown", 34},            {"End", 35},
    {"Home", 36},               {"ArrowLeft", KeyArrowLeft}, {"ArrowUp", KeyArrowUp},
    {"ArrowRight", KeyArrowRight}, {"ArrowDown", KeyArrowDown}, {"Insert", 45},
};

// F1 to F12 are consecutive, 112 to 123.
constexpr int kF1 = 112;

// The digits after `prefix`, when that is all there is; -1 otherwise.
int NumberAfter(std::string_view code, std::string_view prefix) {
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : code.substr(prefix.size())) {
        // The check on n comes before the multiplication, so the result never exceeds 999 and a
        // long run of digits can't overflow.
        if (c < '0' || c > '9' || n > 99) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// The code names a key's physical place, not the character it types, so bindings keep their
// position on any keyboard layout. Unknown names give 0.
int KeyCodeForDomCode(std::string_view code) {
    // Letters and digits share their codes with ASCII.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5];
    // The length check keeps "NumpadEnter" out, which the table handles; "Numpad5" gives 101.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return 96 + (code[6] - '0');
    // "F5" gives 112 + 5 - 1 = 116; "F13" falls through to the table and ends as 0.
    if (int f = NumberAfter(code, "F"); f >= 1 && f <= 12) return kF1 + f - 1;
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code) return k.key;
    return 0;
}

// Any modifier leaves the key to the browser, so shortcuts such as Ctrl+R keep working, as do F1
// to F12 alone.
bool LeaveKeyToBrowser(int gameCode, bool ctrl, bool alt, bool meta) {
    if (gameCode == 0 || ctrl || alt || meta) return true;
    return gameCode >= kF1 && gameCode < kF1 + 12;
}

void StandardPadToGlfw(const std::array<bool, kStandardPadButtons>& s,
                       unsigned char (&glfw)[kGamepadButtons]) {
    // Standard layout: 0-3 face buttons (bottom, right, left, top), 4-5
    // bumpers, 6-7 triggers, 8 back, 9 start, 10-11 stick presses, 12-15
    // d-pad up, down, left, right, 16 the home button.
    auto set = [&](int glfwButton, int standard) {
        // Triggers 6 and 7 have no entry below, as GLFW reports triggers as axes.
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

int CanvasPixels(double cssSize, double devicePixelRatio) {
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1;
    double px = std::round(cssSize * devicePixelRatio);
    return px >= 1 ? static_cast<int>(std::min(px, 65536.0)) : 1;
}

// At 800 CSS pixels for 1200 canvas pixels, 400 becomes 600. Without a usable size the value
// passes unscaled, which avoids dividing by zero.
float CssToPixels(double v, double cssSize, int pixels) {
    if (!(cssSize > 0) || pixels <= 0) return static_cast<float>(v);
    return static_cast<float>(v * pixels / cssSize);
}

// The used flag is checked too, because freed slots keep their old id.
int TouchSlots::Find(long id) const {
    for (int i = 0; i < kSlots; ++i)
        if (used_[i] && id_[i] == id) return i;
    return -1;
}

// A known id keeps its slot; a new one takes the lowest free slot, so slot 0 is refilled first
// even while other fingers are down. Returns -1 when all are taken.
int TouchSlots::Down(long id, float x, float y) {
    int slot = Find(id);
    for (int i = 0; slot < 0 && i < kSlots; ++i)
        if (!used_[i]) slot = i;
    if (slot < 0) return -1;
    used_[slot] = true;
    id_[slot] = id;
    x_[slot] = x;
    y_[slot] = y;
    return slot;
}

int TouchSlots::Move(long id, float x, float y) {
    int slot = Find(id);
    if (slot < 0) return -1;
    x_[slot] = x;
    y_[slot] = y;
    return slot;
}

// Returns the slot just freed so that OnTouch can release its key; the position is left as it was.
int TouchSlots::Up(long id) {
    int slot = Find(id);
    if (slot >= 0) used_[slot] = false;
    return slot;
}

void TouchSlots::Clear() { used_.fill(false); }
