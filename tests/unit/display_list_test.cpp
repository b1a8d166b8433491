// The display list: what a tick records, and how a frame replays it.
#include "harness.h"

namespace {

using Call = HeadlessPlatform::Call;

// Each test gets a fresh fixture, so drawing state and records never carry over from one test to
// the next.
class DisplayList : public ::testing::Test {
protected:
    DisplayList() : h(SourcePath("tests/unit/no-data/")) {}
    Harness h;
    // Bound from h, so it must stay declared after h: members initialise in declaration order.
    MyApp& app = *h.app;
};

TEST_F(DisplayList, RecordsCarryTheDrawingStateAtTheTimeOfRecording) {
    app.CLS2D(0, 0, 80, 1);
    app.SetSize(2, 0.5f);
    app.SetRot(30);
    app.SetCol(10, 20, 30, 0.25f);
    app.DrawImg(97, 100, 50, 3);
    app.SetCol(255, 0, 0);  // alpha omitted: kept
    app.Rect(1, 2, 3, 4);
    app.SetSize(3);  // second factor omitted: both
    app.Oval(5, 6, 7, 8);

    auto r = h.Records();
    ASSERT_EQ(r.size(), 3u);
    // For an image the kind is the slot number given to DrawImg; shapes use their own constants.
    EXPECT_EQ(r[0].kind, 97);
    EXPECT_EQ(r[0].x, 100);
    // Recording flips the sign of the angle: SetRot(30) is stored as -30.
    EXPECT_EQ(r[0].rot, -30);
    EXPECT_EQ(r[0].w, 2);
    EXPECT_EQ(r[0].h, 0.5f);
    EXPECT_EQ(r[0].frame, 3);
    EXPECT_EQ(r[0].alpha, 0.25f);
    EXPECT_EQ(r[0].r, 10);
    EXPECT_EQ(r[0].b, 30);
    EXPECT_EQ(r[1].kind, kRectKind);
    // For a shape, w is its own width. The size factor 2 set earlier is not applied to it.
    EXPECT_EQ(r[1].w, 3);
    EXPECT_EQ(r[1].alpha, 0.25f);
    EXPECT_EQ(r[1].r, 255);
    EXPECT_EQ(r[1].rot, -30);  // carried, though rectangles are drawn unrotated
    EXPECT_EQ(r[2].kind, kOvalKind);
    EXPECT_EQ(app.SizeX, 3);
    EXPECT_EQ(app.SizeY, 3);
}

TEST_F(DisplayList, KeepsAtMost2499RecordsPerTick) {
    app.CLS2D(0, 0, 0, 1);
    // The last call, with x = 2499, is dropped and the earlier records stay, so the newest kept x
    // is 2498. DrawLen counts array elements, 15 to a record.
    for (int i = 0; i < 2500; ++i) app.Rect(static_cast<float>(i), 0, 1, 1);
    EXPECT_EQ(app.DrawLen, 2499 * 15);
    EXPECT_EQ(h.Records().back().x, 2498);
    app.CLS2D(Omit, 0, 0, 0);
    EXPECT_EQ(app.DrawLen, 0);
}

TEST_F(DisplayList, ClsWithTheOmitMarkerKeepsTheClearColourButResetsState) {
    app.CLS2D(1, 2, 3, 1);
    app.SetCol(9, 9, 9, 0.1f);
    app.SetSize(4);
    app.Rect(0, 0, 1, 1);
    // The zeros after the marker are ignored too: green, blue and alpha keep their old values.
    app.CLS2D(Omit, 0, 0, 0);
    EXPECT_EQ(app.ClsR, 1);
    EXPECT_EQ(app.ClsB, 3);
    EXPECT_EQ(app.ClsA, 1);
    EXPECT_EQ(app.ColR, 255);
    EXPECT_EQ(app.ColA, 1);
    EXPECT_EQ(app.SizeX, 1);
    EXPECT_EQ(app.DrawLen, 0);
}

// A render pass on its own, with a window of the given size.
void RenderOnce(Harness& h, int w, int hgt) {
    h.hl.width = w;
    h.hl.height = hgt;
    h.hl.BeginFrame();
    h.app->OnRender();
}

TEST_F(DisplayList, ReplayScalesToTheWindowOverTheClearColour) {
    app.Img[97] = std::make_shared<Image>();
    app.HDScale = 0.5f;
    // Matches the window rendered below, so the pass sees no size change and Loading stays 0.
    app.DevW = 1280;
    app.DevH = 960;
    app.CLS2D(0, 0, 80, 1);
    app.SetCol(10, 20, 30, 0.5f);
    app.Rect(10, 20, 30, 40);
    app.Oval(5, 6, 7, 8);
    // Resets the state only; the rectangle and oval already recorded are still replayed.
    app.ResetDraw();
    app.SetSize(2, 3);
    app.SetRot(90);
    app.DrawImg(97, 100, 50, 2.9f);
    app.DrawImg(42, 1, 1, 0);  // empty slot: nothing

    RenderOnce(h, 1280, 960);
    const auto& d = h.hl.draws;
    // five calls for the clear, three per drawn record, two for the empty slot
    ASSERT_EQ(d.size(), 5u + 3 * 3 + 2);
    EXPECT_EQ(d[2].call, Call::DrawRect);  // the clear
    // The clear overshoots the 1280 wide window by one pixel on each side: from -1 to 1281.
    EXPECT_EQ(d[2].a, -1);
    EXPECT_EQ(d[2].c, 1282);
    EXPECT_EQ(d[2].bl, 80);
    // The clear takes calls 0 to 4 and each drawn record ends with its draw call, hence indices 7,
    // 10 and 13. At scale 2, x 10 becomes 20 and height 40 becomes 80.
    EXPECT_EQ(d[7].call, Call::DrawRect);
    EXPECT_EQ(d[7].a, 20);
    EXPECT_EQ(d[7].d, 80);
    EXPECT_EQ(d[7].r, 10);
    EXPECT_EQ(d[7].alpha, 0.5f);
    EXPECT_EQ(d[10].call, Call::DrawEllipse);
    EXPECT_EQ(d[10].c, 14);
    const auto& img = d[13];
    EXPECT_EQ(img.call, Call::DrawImage);
    EXPECT_EQ(img.a, 200);
    EXPECT_EQ(img.rotation, -90);
    EXPECT_EQ(img.scaleX, 2);  // size 2 x scale 2 x HDScale 0.5
    EXPECT_EQ(img.scaleY, 3);
    // The fractional frame 2.9 is truncated, not rounded.
    EXPECT_EQ(img.frame, 2);
    EXPECT_EQ(app.Loading, 0);
}

TEST_F(DisplayList, FitKeepsOneDesignDimension) {
    // The scale is the larger of w / 640 and h / 480, so the virtual screen never exceeds 640x480.
    // For 800x480 that is max(1.25, 1) = 1.25, giving 640x384.
    struct Case {
        int w, h;
        float scale, vw, vh;
        int landscape;
    } cases[] = {
        {640, 480, 1, 640, 480, 1},    {800, 480, 1.25f, 640, 384, 1},
        {640, 600, 1.25f, 512, 480, 1}, {1280, 960, 2, 640, 480, 1},
        {480, 640, 4.0f / 3, 360, 480, 0},
    };
    for (const auto& c : cases) {
        RenderOnce(h, c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_FLOAT_EQ(app.ScaleX, c.scale);
        EXPECT_EQ(app.ScaleY, app.ScaleX);
        EXPECT_FLOAT_EQ(jscrw, c.vw);
        EXPECT_FLOAT_EQ(jscrh, c.vh);
        EXPECT_EQ(app.Landscape, c.landscape);
    }
}

TEST_F(DisplayList, AWindowSizeChangeRestartsTheLoader) {
    // Preset so that the first render finds the size unchanged.
    app.DevW = 640;
    app.DevH = 480;
    RenderOnce(h, 640, 480);
    EXPECT_EQ(app.Loading, 0);
    RenderOnce(h, 641, 480);
    EXPECT_EQ(app.Loading, 1);
    EXPECT_EQ(app.DevW, 641);
}

TEST_F(DisplayList, FrameRateCounterSmoothsWithIntegerTruncation) {
    // Frames within one millisecond keep the last measured rate, so a fixed
    // clock replays a steady 60 fps.
    auto run = [&](int start, int frames) {
        app.RenderFpsAvg = start;
        app.RenderFps = 60;
        app.RenderMs = Millisecs();
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            app.OnRender();
            shown.push_back(app.RenderFpsAvg);
        }
        return shown;
    };
    auto up = run(0, 30);
    // The values follow (9 * average + rate) / 10 in integers: 0 gives 6, then 114 / 10 = 11, then
    // 159 / 10 = 15.
    EXPECT_EQ((std::vector<int>(up.begin(), up.begin() + 4)), (std::vector<int>{6, 11, 15, 19}));
    EXPECT_EQ(up[20], 50);
    // Truncation stalls the climb here: (9 * 51 + 60) / 10 is 51 again, so the average never
    // reaches 60 from below.
    EXPECT_EQ(up[21], 51);
    EXPECT_EQ(up[29], 51);
    auto down = run(100, 30);
    EXPECT_GT(down[18], 60);
    // From above it does arrive: (9 * 61 + 60) / 10 = 60, which then maps to itself.
    EXPECT_EQ(down[19], 60);
    EXPECT_EQ(down[29], 60);

    // A measured frame: 20 ms later gives 50 fps.
    app.RenderMs = Millisecs();
    h.hl.Advance(0.020);
    app.OnRender();
    EXPECT_EQ(app.RenderFps, 50);
}

}  // namespace
