// Start-up, the random generator, suspension and the loop semantics.
#include "harness.h"

namespace {

TEST(Random, KnownSequenceFromTheStartSeed) {
    // The seed is a global that other tests also move, so the sequence below holds only from a
    // reset.
    ResetGlobals();
    EXPECT_EQ(Seed, 1234);
    EXPECT_FLOAT_EQ(Rnd(), 0.7143076658248901f);
    // The fraction is the new seed read as unsigned over 2^32: -1227039223 is 3067928073, and
    // divided by 4294967296 that gives about 0.71431. Each call moves the seed once, whichever
    // form of Rnd is used.
    EXPECT_EQ(Seed, -1227039223);
    EXPECT_FLOAT_EQ(Rnd(10), 2.070130705833435f);
    EXPECT_FLOAT_EQ(Rnd(1, 3), 1 + 2 * 0.7495418190956116f);
    EXPECT_EQ(Seed, -1075709661);
}

TEST(Start, FreshObjectIsZeroExceptDeck) {
    ResetGlobals();
    MyApp app;
    EXPECT_EQ(app.Deck, 1);
    EXPECT_EQ(app.Mode, 0);
    EXPECT_EQ(app.Settings[5], 0);
    EXPECT_FALSE(app.Img[93]);
    EXPECT_EQ(app.DrawList[100], 0);
}

TEST(Start, FirstRunValuesAfterCreate) {
    Harness h(SourcePath("tests/unit/no-data/"));
    h.loop->Create();
    MyApp& app = *h.app;
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.Difficulty, 2);
    EXPECT_EQ(app.MenuSlide, -32);
    EXPECT_EQ(app.PauseDir, -1);
    EXPECT_EQ(app.PauseY, -64);
    EXPECT_EQ(app.Loading, 1);
    EXPECT_EQ(app.DevW, 640);
    EXPECT_EQ(app.Chans[32], 32);
    EXPECT_EQ(UpdateRate(), 60);
}

TEST(Start, ResolutionLevelFollowsTheWindow) {
    // The last three rows pin the lower edge: 630 x 630 stays at level 1, and one pixel more on
    // either side gives level 2. The scale is one over the level.
    struct Case {
        int w, h, level;
        float scale;
    } cases[] = {{640, 480, 2, 0.5f}, {800, 600, 2, 0.5f}, {1280, 720, 4, 0.25f},
                 {631, 480, 2, 0.5f}, {480, 631, 2, 0.5f}, {630, 630, 1, 1}};
    for (const auto& c : cases) {
        Harness h(SourcePath("tests/unit/no-data/"));
        h.hl.width = c.w;
        h.hl.height = c.h;
        h.app->Reload();
        EXPECT_EQ(h.app->HDLevel, c.level) << c.w << "x" << c.h;
        EXPECT_EQ(h.app->HDScale, c.scale) << c.w << "x" << c.h;
    }
}

TEST(Start, FirstFrameIsOnlyTheBlackClear) {
    Harness h(SourcePath("tests/unit/no-data/"));
    h.Start();
    // The first pass renders before any update has run, so what it draws cannot depend on
    // OnUpdate.
    EXPECT_EQ(h.loop->Updates(), 0);
    EXPECT_EQ(h.loop->Renders(), 1);
    // clear colour, clear alpha, clear rect, then white and alpha 1
    ASSERT_EQ(h.hl.draws.size(), 5u);
    EXPECT_EQ(h.hl.draws[2].call, HeadlessPlatform::Call::DrawRect);
    EXPECT_EQ(h.hl.draws[2].r, 0);
    EXPECT_EQ(h.hl.draws[2].alpha, 1);
}

// Counts callbacks and records their order.
class Probe : public App {
public:
    std::string log;
    // Assignment binds tighter than the comma, so this appends the letter and then returns 0.
    int OnCreate() override { return log += 'C', 0; }
    int OnUpdate() override { return log += 'u', 0; }
    int OnRender() override { return log += 'r', 0; }
    int OnSuspend() override {
        // A rate other than the tests' 60, so that resumedAt can show which rate the loop brought
        // back.
        SetUpdateRate(5);
        return log += 'S', 0;
    }
    int OnResume() override {
        resumedAt = UpdateRate();
        SetUpdateRate(60);
        return log += 'R', 0;
    }
    int resumedAt = 0;
};

TEST(Loop, RendersFirstThenOneUpdatePerFrameAtFullSpeed) {
    HeadlessPlatform hl;
    SetPlatform(&hl);
    SetUpdateRate(60);
    Probe app;
    Loop loop(hl, app);
    loop.Create();
    for (int i = 0; i < 4; ++i) loop.Pass();
    // C from Create, r from the first pass, then ur from each of the other three: 4 renders and 3
    // updates.
    EXPECT_EQ(app.log, "Crururur");
    // The global platform pointer must not outlive hl, which is destroyed at the end of the test.
    SetPlatform(nullptr);
}

TEST(Loop, FallingBehindRunsAtMostSevenUpdatesThenDropsTheBacklog) {
    HeadlessPlatform hl;
    SetPlatform(&hl);
    SetUpdateRate(60);
    Probe app;
    Loop loop(hl, app);
    loop.Create();
    // This pass only renders, as the test above shows; the log is cleared after it to keep just
    // the callbacks of the stall.
    loop.Pass();
    app.log.clear();
    hl.Advance(1.0);  // a one-second stall: 60 updates are owed
    loop.Pass();
    EXPECT_EQ(app.log, "uuuuuuur");
    app.log.clear();
    loop.Pass();  // the backlog is gone: back to one per frame
    EXPECT_EQ(app.log, "ur");
    SetPlatform(nullptr);
}

TEST(Loop, MinimisingSuspendsUntilRestoredAndRestoresTheRate) {
    HeadlessPlatform hl;
    SetPlatform(&hl);
    SetUpdateRate(60);
    Probe app;
    Loop loop(hl, app);
    loop.Create();
    loop.Pass();
    app.log.clear();
    hl.minimized = true;
    // Five minimised passes give a single OnSuspend and no updates or renders, and Pass still
    // returns true, since the game has not ended.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(loop.Pass());
    EXPECT_EQ(app.log, "S");
    EXPECT_TRUE(hl.audioPaused);
    // Even at the suspended rate of 5 a second, 30 seconds would owe 150 updates; the check for
    // "uuu" below allows two in a row at most.
    hl.Advance(30.0);
    hl.minimized = false;
    loop.Pass();
    // The rate in force after OnSuspend is back before OnResume runs.
    EXPECT_EQ(app.resumedAt, 5);
    EXPECT_FALSE(hl.audioPaused);
    EXPECT_EQ(app.log.substr(0, 2), "SR");
    EXPECT_EQ(app.log.find("uuu"), std::string::npos);  // no backlog from the pause
    SetPlatform(nullptr);
}

TEST(Loop, ClosingEndsWithoutAnyCallback) {
    HeadlessPlatform hl;
    SetPlatform(&hl);
    Probe app;
    Loop loop(hl, app);
    loop.Create();
    loop.Pass();
    app.log.clear();
    hl.closeRequested = true;
    EXPECT_FALSE(loop.Pass());
    EXPECT_EQ(app.log, "");
    SetPlatform(nullptr);
}

}  // namespace
