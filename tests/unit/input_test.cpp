// Input mapping shared by the windowed backends: GLFW and browser key names
// to the game's codes, both gamepad layouts, the press latch, pixel scaling,
// touch slots, and the input state both backends keep.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <vector>

#include "framework/input/gamepad.h"
#include "framework/input/input_state.h"
#include "framework/input/keys.h"
#include "framework/input/pixels.h"
#include "framework/input/press_latch.h"
#include "framework/input/touch_slots.h"

namespace {

TEST(InputKeys, GlfwKeysMapToTheGameCodes) {
    struct Case {
        int glfw, code;
    } cases[] = {
        {GLFW_KEY_A, 'A'},           {GLFW_KEY_Z, 'Z'},           {GLFW_KEY_0, '0'},
        {GLFW_KEY_9, '9'},           {GLFW_KEY_SPACE, 32},        {GLFW_KEY_ENTER, 13},
        {GLFW_KEY_KP_ENTER, 13},     {GLFW_KEY_ESCAPE, 27},       {GLFW_KEY_DELETE, 46},
        {GLFW_KEY_BACKSPACE, 8},     {GLFW_KEY_LEFT, 37},         {GLFW_KEY_UP, 38},
        {GLFW_KEY_RIGHT, 39},        {GLFW_KEY_DOWN, 40},         {GLFW_KEY_LEFT_SHIFT, 16},
        {GLFW_KEY_RIGHT_SHIFT, 16},  {GLFW_KEY_LEFT_CONTROL, 17}, {GLFW_KEY_RIGHT_CONTROL, 17},
        {GLFW_KEY_F11, KeyF11},      {GLFW_KEY_UNKNOWN, 0},       {GLFW_KEY_WORLD_1, 0},
        {GLFW_KEY_SEMICOLON, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeForGlfwKey(c.glfw), c.code) << "GLFW key " << c.glfw;
}

TEST(InputGamepad, GlfwGamepadButtonsMeanTheSameOnEveryPad) {
    // Each row: the one GLFW gamepad button pressed, and the game buttons
    // (index from 256) that must then be down.
    struct Case {
        int pad;
        std::vector<int> game;
    } cases[] = {
        {GLFW_GAMEPAD_BUTTON_A, {0}},
        {GLFW_GAMEPAD_BUTTON_B, {1}},
        {GLFW_GAMEPAD_BUTTON_X, {2}},
        {GLFW_GAMEPAD_BUTTON_Y, {3}},
        {GLFW_GAMEPAD_BUTTON_START, {7}},
        {GLFW_GAMEPAD_BUTTON_BACK, {6, 7}},
        {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, {8}},
        {GLFW_GAMEPAD_BUTTON_DPAD_UP, {9}},
        {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, {10}},
        {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, {11}},
    };
    for (const Case& c : cases) {
        unsigned char pad[kGamepadButtons] = {};
        pad[c.pad] = GLFW_PRESS;
        std::array<bool, kJoyButtons> out;
        out.fill(true);
        MapGamepadButtons(pad, out);
        for (int i = 0; i < kJoyButtons; ++i) {
            bool expected = std::find(c.game.begin(), c.game.end(), i) != c.game.end();
            EXPECT_EQ(out[static_cast<std::size_t>(i)], expected)
                << "pad button " << c.pad << ", game button " << i;
        }
    }
}

TEST(InputLatch, ATapBetweenUpdatesIsHeldForTheWholeNextUpdate) {
    PressLatch keys;
    keys.Set('Z', true);
    keys.Set('Z', false);  // down and up again before the update
    EXPECT_FALSE(keys.Held('Z')) << "not an update yet: the live state shows";

    keys.BeginUpdate();
    EXPECT_TRUE(keys.Held('Z'));
    EXPECT_TRUE(keys.Held('Z')) << "every read of the update agrees";
    keys.EndUpdate();

    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held('Z')) << "one tap holds for one update only";
    keys.EndUpdate();
}

TEST(InputLatch, AKeyHeldAcrossUpdatesReadsAsHeldUntilReleased) {
    PressLatch keys;
    keys.Set(KeyMouseLeft, true);
    for (int i = 0; i < 3; ++i) {
        keys.BeginUpdate();
        EXPECT_TRUE(keys.Held(KeyMouseLeft)) << "update " << i;
        keys.EndUpdate();
    }
    keys.Set(KeyMouseLeft, false);
    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held(KeyMouseLeft)) << "released before the update: up";
    keys.EndUpdate();

    // A repeat of an already-held key is not a new press.
    keys.Set('A', true);
    keys.BeginUpdate();
    keys.EndUpdate();
    keys.Set('A', true);
    keys.Set('A', false);
    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held('A'));
    keys.EndUpdate();

    EXPECT_FALSE(keys.Held(-1));
    EXPECT_FALSE(keys.Held(KeyCodeCount));
    keys.Set(KeyCodeCount, true);  // ignored, no crash
}

TEST(InputPixels, WindowUnitsScaleToFramebufferPixels) {
    EXPECT_FLOAT_EQ(WindowToPixels(100.5, 640, 640), 100.5f);
    EXPECT_FLOAT_EQ(WindowToPixels(100, 640, 1280), 200.0f);  // HiDPI, twice the pixels
    EXPECT_FLOAT_EQ(WindowToPixels(100, 0, 0), 100.0f);       // minimised: no division by zero
}

TEST(InputKeys, KeyNamesMapToTheGameCodes) {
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

TEST(InputKeys, BrowserKeepsShortcutsFunctionKeysAndUnknownKeys) {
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

TEST(InputGamepad, StandardLayoutGivesTheDesktopsGameButtons) {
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

TEST(InputPixels, SizeFollowsTheDevicePixelRatio) {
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

TEST(InputTouch, FingersKeepTheirSlotsAndFreedSlotsAreReused) {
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

TEST(InputState, ShiftAndControlAreHeldWhileEitherKeyOfThePairIs) {
    InputState input;
    input.Key(KeyShift, true, false);
    input.Key(KeyShift, true, true);
    input.Key(KeyShift, false, false);  // the left one lets go, the right still holds
    EXPECT_EQ(input.KeyDown(KeyShift), 1);
    input.Key(KeyShift, false, true);
    EXPECT_EQ(input.KeyDown(KeyShift), 0);

    input.Key(KeyControl, true, true);
    EXPECT_EQ(input.KeyDown(KeyControl), 1);
    EXPECT_EQ(input.KeyDown(KeyShift), 0) << "the pairs are apart";
}

TEST(InputState, TouchSlotZeroIsTheLeftMouseButton) {
    InputState input;
    input.Key(KeyMouseLeft, true);
    EXPECT_EQ(input.KeyDown(KeyTouch0), 1);
    EXPECT_EQ(input.KeyDown(KeyTouch0 + 1), 0);
}

TEST(InputState, TheStickPointsUpAndButtonsReachTheGameOnlyWhenTheyChange) {
    InputState input;
    std::array<bool, kJoyButtons> buttons{};
    buttons[0] = true;
    input.Joystick(2.0f, 0.5f, buttons);  // y down as the devices report it
    EXPECT_FLOAT_EQ(input.JoyX(0), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(input.JoyY(0), -0.5f) << "the game's y points up";
    EXPECT_FLOAT_EQ(input.JoyX(1), 0.0f) << "one joystick only";
    EXPECT_EQ(input.KeyDown(KeyJoy0Button0), 1);

    // A keyboard key with the same state is untouched by the next poll.
    input.Key('Z', true);
    input.Joystick(0, 0, buttons);
    EXPECT_EQ(input.KeyDown('Z'), 1);

    // Losing the window lets everything go; a button still held on the pad
    // is pressed again by the next poll.
    input.ReleaseAll();
    EXPECT_EQ(input.KeyDown(KeyJoy0Button0), 0);
    EXPECT_EQ(input.KeyDown('Z'), 0);
    input.Joystick(0, 0, buttons);
    EXPECT_EQ(input.KeyDown(KeyJoy0Button0), 1);
    buttons[0] = false;
    input.Joystick(0, 0, buttons);
    EXPECT_EQ(input.KeyDown(KeyJoy0Button0), 0);
}

}  // namespace
