// The desktop backend's display-free logic: key and gamepad mapping, the
// press latch, pointer scaling, sprite geometry, ellipse smoothness,
// batching, premultiplied alpha and the channel parameters.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/desktop_logic.h"

namespace {

// Left and right modifiers share one code, as do both Enter keys, so the game cannot tell them
// apart. Keys without a game meaning give 0.
TEST(DesktopKeys, GlfwKeysMapToTheGameCodes) {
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

TEST(DesktopKeys, GamepadButtonsMeanTheSameOnEveryPad) {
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
        // All other pad buttons start as released, so whatever comes out below is due to the one
        // pressed here.
        unsigned char pad[kGamepadButtons] = {};
        pad[c.pad] = GLFW_PRESS;
        std::array<bool, kJoyButtons> out;
        // Starting from all true proves that the mapping writes every entry; one it left alone
        // would read as a stuck button.
        out.fill(true);
        MapGamepadButtons(pad, out);
        for (int i = 0; i < kJoyButtons; ++i) {
            // Back is the row with two results, 6 and 7, so the expected state is looked up in a
            // list, not compared with a single index.
            bool expected = std::find(c.game.begin(), c.game.end(), i) != c.game.end();
            EXPECT_EQ(out[static_cast<std::size_t>(i)], expected)
                << "pad button " << c.pad << ", game button " << i;
        }
    }
}

TEST(DesktopKeys, ATapBetweenUpdatesIsHeldForTheWholeNextUpdate) {
    PressLatch keys;
    keys.Set('Z', true);
    keys.Set('Z', false);  // down and up again before the update
    // Outside an update the latch does not show the tap, which is kept for the next BeginUpdate.
    EXPECT_FALSE(keys.Held('Z')) << "not an update yet: the live state shows";

    keys.BeginUpdate();
    EXPECT_TRUE(keys.Held('Z'));
    EXPECT_TRUE(keys.Held('Z')) << "every read of the update agrees";
    keys.EndUpdate();

    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held('Z')) << "one tap holds for one update only";
    keys.EndUpdate();
}

TEST(DesktopKeys, AKeyHeldAcrossUpdatesReadsAsHeldUntilReleased) {
    PressLatch keys;
    keys.Set(KeyMouseLeft, true);
    for (int i = 0; i < 3; ++i) {
        keys.BeginUpdate();
        EXPECT_TRUE(keys.Held(KeyMouseLeft)) << "update " << i;
        keys.EndUpdate();
    }
    // Earlier updates have already seen this press, so the release takes effect at once. Only a
    // press that no update has seen is stretched into the next one.
    keys.Set(KeyMouseLeft, false);
    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held(KeyMouseLeft)) << "released before the update: up";
    keys.EndUpdate();

    // A repeat of an already-held key is not a new press.
    keys.Set('A', true);
    // This update uses up the first press of A, so nothing is pending when the repeat arrives.
    keys.BeginUpdate();
    keys.EndUpdate();
    // The key is still down here. If the repeat counted as a press, the release that follows would
    // leave a tap behind and the next update would wrongly read A as held.
    keys.Set('A', true);
    keys.Set('A', false);
    keys.BeginUpdate();
    EXPECT_FALSE(keys.Held('A'));
    keys.EndUpdate();

    // Valid codes run from 0 to KeyCodeCount - 1; reading outside them gives not held.
    EXPECT_FALSE(keys.Held(-1));
    EXPECT_FALSE(keys.Held(KeyCodeCount));
    keys.Set(KeyCodeCount, true);  // ignored, no crash
}

TEST(DesktopPointer, WindowUnitsScaleToFramebufferPixels) {
    EXPECT_FLOAT_EQ(WindowToPixels(100.5, 640, 640), 100.5f);
    // The position is multiplied by framebuffer size over window size: 100 * 1280 / 640 = 200.
    EXPECT_FLOAT_EQ(WindowToPixels(100, 640, 1280), 200.0f);  // HiDPI, twice the pixels
    EXPECT_FLOAT_EQ(WindowToPixels(100, 0, 0), 100.0f);       // minimised: no division by zero
}

// A 4-frame sheet of 10x20 frames, two per row.
Image Sheet(int flags) {
    Image image;
    image.width = 20;
    image.height = 40;
    image.frameWidth = 10;
    image.frameHeight = 20;
    image.frameCount = 4;
    // Value 1 puts the handle at the frame's centre and 0 at its top-left corner; the tests below
    // use both.
    image.flags = flags;
    // Pixel positions of each frame's top-left corner, row by row, so frame 3 starts at (10, 20).
    image.frames = {{0, 0}, {10, 0}, {0, 20}, {10, 20}};
    return image;
}

TEST(DesktopSprites, QuadPlacesTheFrameCentreOnThePointAndPicksTheFrame) {
    Image image = Sheet(1);
    Vertex q[4];
    ASSERT_TRUE(ImageQuad(image, 100, 50, 0, 1, 1, 3, Color{}, q));
    // Half a frame is taken off the point: 100 - 10 / 2 = 95 across and 50 - 20 / 2 = 40 down.
    // Corner 0 is the top left and corner 2 the bottom right.
    EXPECT_FLOAT_EQ(q[0].x, 95);
    EXPECT_FLOAT_EQ(q[0].y, 40);
    EXPECT_FLOAT_EQ(q[2].x, 105);
    EXPECT_FLOAT_EQ(q[2].y, 60);
    // Frame 3 is the bottom-right quarter of the sheet.
    EXPECT_FLOAT_EQ(q[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q[0].v, 0.5f);
    EXPECT_FLOAT_EQ(q[2].u, 1.0f);
    EXPECT_FLOAT_EQ(q[2].v, 1.0f);
    // Filtering stays half a texel inside the frame.
    EXPECT_FLOAT_EQ(q[0].u0, 10.5f / 20);
    EXPECT_FLOAT_EQ(q[0].v1, 39.5f / 40);

    // Without the centre flag the handle is the top-left corner.
    Image corner = Sheet(0);
    ASSERT_TRUE(ImageQuad(corner, 100, 50, 0, 2, 3, 0, Color{}, q));
    EXPECT_FLOAT_EQ(q[0].x, 100);
    EXPECT_FLOAT_EQ(q[0].y, 50);
    EXPECT_FLOAT_EQ(q[2].x, 120);
    // The vertical scale is 3, so the 20-pixel height reaches from 50 to 110.
    EXPECT_FLOAT_EQ(q[2].y, 110);

    // Four frames make 3 the last valid index; one past it and a negative one are refused instead
    // of reading outside the list.
    EXPECT_FALSE(ImageQuad(image, 0, 0, 0, 1, 1, 4, Color{}, q));
    EXPECT_FALSE(ImageQuad(image, 0, 0, 0, 1, 1, -1, Color{}, q));
}

TEST(DesktopSprites, PositiveRotationTurnsCounterClockwiseOnScreen) {
    Image image = Sheet(1);
    Vertex q[4];
    // The top-right corner sits right of and above the centre; a quarter
    // turn counter-clockwise on a y-down screen brings it left of and above.
    ASSERT_TRUE(ImageQuad(image, 0, 0, 90, 1, 1, 0, Color{}, q));
    // The corner starts at (5, -10) from the centre, and the quarter turn takes (x, y) to (y, -x),
    // giving (-10, -5). The tolerance absorbs the rounding of sine and cosine.
    EXPECT_NEAR(q[1].x, -10, 1e-4);
    EXPECT_NEAR(q[1].y, -5, 1e-4);
    // Scale applies along the frame's own axes before turning.
    ASSERT_TRUE(ImageQuad(image, 0, 0, 90, 2, 1, 0, Color{}, q));
    EXPECT_NEAR(q[1].x, -10, 1e-4);
    // Doubling the width first moves the corner to (10, -10), which turns into (-10, -10). Scaling
    // after the turn would give (-20, -5) instead.
    EXPECT_NEAR(q[1].y, -10, 1e-4);
}

TEST(DesktopSprites, ColourIsPremultipliedByAlpha) {
    Image image = Sheet(1);
    Vertex q[4];
    // Each colour channel is multiplied by alpha and alpha itself stays, so green becomes 0.5 *
    // 0.5 = 0.25.
    ASSERT_TRUE(ImageQuad(image, 0, 0, 0, 1, 1, 0, Color{1.0f, 0.5f, 0.0f, 0.5f}, q));
    EXPECT_FLOAT_EQ(q[0].r, 0.5f);
    EXPECT_FLOAT_EQ(q[0].g, 0.25f);
    EXPECT_FLOAT_EQ(q[0].b, 0.0f);
    EXPECT_FLOAT_EQ(q[0].a, 0.5f);

    // Three RGBA pixels: half, fully and not at all transparent. In the first, 128 * 128 / 255 is
    // about 64.25 and is stored as 64; the second loses its colour entirely, and the opaque one
    // must not change.
    std::vector<std::uint8_t> px = {255, 128, 0, 128, 200, 200, 200, 0, 9, 9, 9, 255};
    PremultiplyAlpha(px);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 9, 9, 9, 255}));
}

TEST(DesktopShapes, EllipsesStayRoundAtEverySize) {
    EXPECT_EQ(EllipseSegments(0, 0), 0);
    EXPECT_EQ(EllipseSegments(1, 1), 12) << "a dot still gets a few segments";
    for (float r : {5.0f, 40.0f, 300.0f, 2000.0f}) {
        int n = EllipseSegments(r, r * 0.5f);
        // The widest space between the true arc and the straight edge replacing it, at the middle
        // of a segment. Twelve segments at radius 5 would leave about 0.17 pixels, so bigger
        // shapes need more segments to stay under the limit.
        double gap = r * (1 - std::cos(3.14159265358979 / n));
        EXPECT_LT(gap, 0.3) << "radius " << r << " with " << n << " segments";
    }
    EXPECT_EQ(EllipseSegments(-50, 10), EllipseSegments(50, 10));
}

TEST(DesktopBatch, OneDrawPerRunOfTheSameTexture) {
    struct Draw {
        unsigned texture;
        std::size_t vertices;
    };
    std::vector<Draw> draws;
    // The callback keeps just the texture and the count, which is enough to see where one run ends
    // and the next begins.
    TriangleBatch batch([&](unsigned t, const Vertex*, std::size_t n) { draws.push_back({t, n}); });
    Vertex q[4] = {};
    batch.Quad(1, q);  // a rectangle on the white texture
    batch.Ellipse(1, 50, 50, 10, 10, Color{});
    batch.Quad(1, q);
    batch.Quad(7, q);  // a sprite
    batch.Quad(7, q);
    batch.Quad(1, q);
    // A run is sent when the texture changes, so the last one needs Finish to be drawn at all.
    batch.Finish();
    batch.Finish();  // nothing left: no empty draw

    int fan = EllipseSegments(10, 10);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, 1u);
    // Two quads of two triangles give 12 vertices, and the ellipse adds one triangle per segment.
    EXPECT_EQ(draws[0].vertices, static_cast<std::size_t>(12 + 3 * fan));
    EXPECT_EQ(draws[1].texture, 7u);
    EXPECT_EQ(draws[1].vertices, 12u);
    // The closing quad shares its texture with the first run but must not join it, or it would be
    // drawn beneath the sprites.
    EXPECT_EQ(draws[2].texture, 1u);
}

TEST(DesktopBatch, AFullBufferFlushesWithoutLosingTriangles) {
    std::size_t total = 0, biggest = 0;
    TriangleBatch batch([&](unsigned, const Vertex*, std::size_t n) {
        total += n;
        biggest = std::max(biggest, n);
    });
    Vertex q[4] = {};
    // Enough quads for three full buffers and one more. The texture stays the same throughout, so
    // only a full buffer can force the early draws.
    const std::size_t quads = TriangleBatch::kMaxVertices / 6 * 3 + 1;
    for (std::size_t i = 0; i < quads; ++i) batch.Quad(1, q);
    batch.Finish();
    // Six vertices per quad must all arrive, so a flush may neither drop nor repeat a triangle at
    // the boundary.
    EXPECT_EQ(total, quads * 6);
    EXPECT_LE(biggest, TriangleBatch::kMaxVertices);
}

TEST(DesktopSound, PanIsALeftRightPositionAtConstantDistance) {
    struct Case {
        float pan, x;
    } cases[] = {{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {1, 1}, {3, 1}, {-7, -1}, {NAN, 0}};
    // Pan is limited to -1 to 1, and NaN counts as the middle.
    for (const Case& c : cases) {
        PanPosition p = PanToPosition(c.pan);
        EXPECT_FLOAT_EQ(p.x, c.x) << "pan " << c.pan;
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_LE(p.z, 0.0f) << "in front of the listener";
        // Sideways and forward parts form a unit circle, so distance does not change the loudness
        // as a sound pans. A pan of -0.5 needs z near -0.866, as 0.25 + 0.75 = 1.
        EXPECT_NEAR(p.x * p.x + p.z * p.z, 1.0, 1e-6) << "pan " << c.pan;
    }
}

TEST(DesktopSound, RateAndVolumeStayInTheMixersRange) {
    EXPECT_FLOAT_EQ(ClampPitch(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClampPitch(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(ClampPitch(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampPitch(1e9f), 255.0f);
    // NaN slips through ordinary comparisons, so it has its own answers: normal speed for pitch,
    // and silence for gain below.
    EXPECT_FLOAT_EQ(ClampPitch(NAN), 1.0f);
    EXPECT_FLOAT_EQ(ClampGain(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ClampGain(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClampGain(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampGain(NAN), 0.0f);
}

}  // namespace
