// The web backend's browser-free logic: key names, which keys stay the
// browser's, the standard gamepad layout, canvas sizing on high-density
// screens and touch slots.
#include <gtest/gtest.h>

#include <vector>

#include "framework/web_logic.h"

namespace {

TEST(WebKeys, KeyNamesMapToTheGameCodes) {
    struct Case {
        const char* code;
        int key;
    } cases[] = {
        {"KeyA", 'A'},          {"KeyZ", 'Z'},          {"KeyW", 'W'},
        {"Digit0", '0'},        {"Digit9", '9'},        {"Numpad0", 96},
        {"Numpad9", 105},       {"Space", 32},          {"Enter", 13},
        {"NumpadEnter", 13},    {"Escape", 27},         {"Delete", 46},
        {"Backspace", 8},       {"ArrowLeft", 37},      {"ArrowUp", 38},
        {"ArrowRight", 39},     {"ArrowDown", 40},      {"ShiftLeft", 16},
        {"ShiftRight", 16},     {"ControlLeft", 17},    {"ControlRight", 17},
        {"F1", 112},            {"F11", KeyF11},        {"F12", 123},
        {"F13", 0},             {"F", 0},               {"F01x", 0},
        {"Keya", 0},            {"KeyAB", 0},           {"Key", 0},
        {"Semicolon", 0},       {"IntlBackslash", 0},   {"", 0},
        {"NumpadAdd", 0},       {"MetaLeft", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeForDomCode(c.code), c.key) << '"' << c.code << '"';
}

TEST(WebKeys, BrowserKeepsShortcutsFunctionKeysAndUnknownKeys) {
    struct Case {
        int key;
        bool ctrl, alt, meta;
        bool leave;
    } cases[] = {
        {KeyArrowDown, false, false, false, false},  // would scroll the page
        {KeySpace, false, false, false, false},
        {KeyBackspace, false, false, false, false},  // would go back a page
        {'R', false, false, false, false},
        {'R', true, false, false, true},             // reload
        {'W', false, false, true, true},             // close the tab
        {KeyArrowLeft, false, true, false, true},    // back a page
        {112, false, false, false, true},
        {KeyF11, false, false, false, true},         // the browser's full screen
        {123, false, false, false, true},
        {0, false, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeaveKeyToBrowser(c.key, c.ctrl, c.alt, c.meta), c.leave)
            << "key " << c.key << " ctrl " << c.ctrl << " alt " << c.alt << " meta " << c.meta;
}

TEST(WebGamepad, StandardLayoutGivesTheDesktopsGameButtons) {
    // Each row: the one standard-layout button pressed, and the game buttons
    // (index from 256) that must then be down.
    struct Case {
        int standard;
        std::vector<int> game;
    } cases[] = {
        {0, {0}},  {1, {1}},  {2, {2}},   {3, {3}},   {4, {4}},  {5, {5}},
        {6, {}},   {7, {}},   {8, {6, 7}}, {9, {7}},  {10, {13}}, {11, {14}},
        {12, {9}}, {13, {11}}, {14, {8}}, {15, {10}}, {16, {12}},
    };
    for (const Case& c : cases) {
        std::array<bool, kStandardPadButtons> standard{};
        standard[static_cast<std::size_t>(c.standard)] = true;
        unsigned char glfw[kGamepadButtons];
        StandardPadToGlfw(standard, glfw);
        std::array<bool, kJoyButtons> game{};
        MapGamepadButtons(glfw, game);
        std::vector<int> down;
        for (int i = 0; i < kJoyButtons; ++i)
            if (game[static_cast<std::size_t>(i)]) down.push_back(i);
        EXPECT_EQ(down, c.game) << "standard button " << c.standard;
    }
}

TEST(WebCanvas, SizeFollowsTheDevicePixelRatio) {
    struct Case {
        double css, ratio;
        int pixels;
    } cases[] = {
        {800, 1, 800},   {800, 2, 1600}, {333.5, 1.5, 500}, {640, 1.25, 800},
        {0.2, 1, 1},     {0, 2, 1},      {100, 0, 100},     {100, -1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasPixels(c.css, c.ratio), c.pixels) << c.css << " x " << c.ratio;

    EXPECT_FLOAT_EQ(CssToPixels(10, 800, 1600), 20.0f);
    EXPECT_FLOAT_EQ(CssToPixels(799, 800, 1000), 998.75f);
    EXPECT_FLOAT_EQ(CssToPixels(7, 0, 1600), 7.0f);  // a canvas not laid out yet
}

TEST(WebTouch, FingersKeepTheirSlotsAndFreedSlotsAreReused) {
    TouchSlots t;
    EXPECT_EQ(t.Down(41, 1, 2), 0);
    EXPECT_EQ(t.Down(42, 3, 4), 1);
    EXPECT_EQ(t.Move(42, 5, 6), 1);
    EXPECT_EQ(t.Move(99, 0, 0), -1);  // never landed here
    EXPECT_EQ(t.Up(41), 0);
    EXPECT_FALSE(t.Held(0));
    // A lifted finger leaves its last position for the update that sees it.
    EXPECT_FLOAT_EQ(t.X(0), 1);
    EXPECT_FLOAT_EQ(t.Y(0), 2);
    EXPECT_EQ(t.Down(43, 7, 8), 0);  // the lowest free slot
    EXPECT_TRUE(t.Held(1));
    EXPECT_FLOAT_EQ(t.X(1), 5);
    EXPECT_FLOAT_EQ(t.Y(1), 6);
    EXPECT_EQ(t.Up(41), -1);  // already up

    for (long id = 100; id < 108; ++id) EXPECT_EQ(t.Down(id, 0, 0), static_cast<int>(id - 98));
    EXPECT_EQ(t.Down(200, 0, 0), -1);  // an eleventh finger is ignored
    EXPECT_EQ(t.Up(200), -1);
    t.Clear();
    for (int s = 0; s < TouchSlots::kSlots; ++s) EXPECT_FALSE(t.Held(s));
    EXPECT_FALSE(t.Held(-1));
    EXPECT_FALSE(t.Held(TouchSlots::kSlots));
}

}  // namespace
