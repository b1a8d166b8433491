// GLFW's header is read for its key numbers only; nothing here calls it.
#include "keys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "../framework.h"

// The left and right key of a modifier pair fold into one code here, so a caller that must tell
// them apart has to look at the GLFW key itself.
int KeyCodeForGlfwKey(int key) {
    // Printable keys share their codes with ASCII: capital letters, digits,
    // space.
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) ||
        key == GLFW_KEY_SPACE)
        return key;
    // GLFW numbers F1 to F12 without gaps, so F5 gives 112 + 4 = 116.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    // Keypad digits stay distinct from the top row: keypad 3 gives 99, while the 3 above the
    // letters gives its ASCII code 51.
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_BACKSPACE: return KeyBackspace;
    case GLFW_KEY_TAB: return 9;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return KeyEnter;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return KeyShift;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return KeyControl;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return 18;
    case GLFW_KEY_PAUSE: return 19;
    case GLFW_KEY_CAPS_LOCK: return 20;
    case GLFW_KEY_ESCAPE: return KeyEscape;
    case GLFW_KEY_PAGE_UP: return 33;
    case GLFW_KEY_PAGE_DOWN: return 34;
    case GLFW_KEY_END: return 35;
    case GLFW_KEY_HOME: return 36;
    case GLFW_KEY_LEFT: return KeyArrowLeft;
    case GLFW_KEY_UP: return KeyArrowUp;
    case GLFW_KEY_RIGHT: return KeyArrowRight;
    case GLFW_KEY_DOWN: return KeyArrowDown;
    case GLFW_KEY_INSERT: return 45;
    case GLFW_KEY_DELETE: return KeyDelete;
    default: return 0;
    }
}

namespace {

struct NamedKey {
    std::string_view code;
    int key;
};

// These codes have to agree with the switch in KeyCodeForGlfwKey, or the same key would mean
// different things on the desktop and in the browser.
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

constexpr int kF1 = 112;

// The digits after `prefix`, when that is all there is; -1 otherwise.
int NumberAfter(std::string_view code, std::string_view prefix) {
    // At least one digit must follow the prefix, so a bare "F" gives -1.
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : code.substr(prefix.size())) {
        // Testing n before another digit is added keeps it at 999 or below, so a long run of
        // digits cannot overflow: "F1234" is turned down at the 4, when n is 123.
        if (c < '0' || c > '9' || n > 99) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int KeyCodeForDomCode(std::string_view code) {
    // Letters and digits share their codes with ASCII.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5];
    // The exact length lets "NumpadEnter" pass on to the table; "Numpad7" gives 96 + 7 = 103.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return 96 + (code[6] - '0');
    // "F12" gives 112 + 12 - 1 = 123; "F13" and the -1 for other names fall through to the table.
    if (int f = NumberAfter(code, "F"); f >= 1 && f <= 12) return kF1 + f - 1;
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code) return k.key;
    return 0;
}

bool LeaveKeyToBrowser(int gameCode, bool ctrl, bool alt, bool meta) {
    if (gameCode == 0 || ctrl || alt || meta) return true;
    return gameCode >= kF1 && gameCode < kF1 + 12;
}
