// The staged asset loader and its loading screen: the 33 ticks,
// the files opened at each resolution level, the spinning picture, a restart
// when the window changes size mid-load, and missing files.
#include <cmath>
#include <string>
#include <vector>

#include "harness.h"
#include "loader_data.h"

namespace {

// The files the loader opens, stage by stage, for a resolution level and deck
// (relative to the data folder).
std::vector<std::string> StageFiles(int level, int deck = 1) {
    auto img = [&](const std::string& name) { return LevelFile(name, level); };
    std::string deckName = std::string("Deck_0") + std::to_string(deck);
    return {img("common/icons"), img("common/Buttons"), img("common/dpad"),
            img("common/icade"), img("common/TamselLogo"), img("fonts/editundo"),
            SoundFile(1),        SoundFile(95),        SoundFile(98),
            SoundFile(99),       img("menu"),          img("logo"),
            img("parts"),        img("BadgesA"),       img(deckName),
            img("heart"),        SoundFile(2),         SoundFile(3),
            SoundFile(4),        SoundFile(5),         SoundFile(6),
            SoundFile(7),        SoundFile(10),        SoundFile(11),
            SoundFile(12),       SoundFile(13),        SoundFile(14),
            SoundFile(15),       SoundFile(16),        SoundFile(17),
            img("Pick"),         img("BG_01")};
}

std::vector<std::string> Prefixed(const std::string& root, const std::vector<std::string>& rel) {
    std::vector<std::string> out;
    for (const auto& r : rel) out.push_back(root + r);
    return out;
}

// Ticks until the loader has finished; returns how many ticks it ran in.
int TicksWhileLoading(Harness& h) {
    int n = 0;
    while (h.app->Loading > 0 && n < 200) {
        h.Tick();
        ++n;
    }
    return n;
}

// Image slots of the loader's table with their nominal frames.
struct SlotFrame {
    int slot, w, h, frames;
};
const SlotFrame kSlots[] = {
    {ImgDeck, 48, 64, 25},   {ImgHeart, 32, 32, 1},     {ImgPick, 48, 64, 8},
    {ImgBackground, 128, 128, 1}, {ImgBadges, 64, 64, 64}, {ImgIcade, 64, 64, 2},
    {ImgStudioLogo, 256, 256, 1}, {ImgDpad, 32, 32, 16}, {ImgButtons, 64, 64, 16},
    {ImgParts, 8, 8, 16},    {ImgIcons, 32, 32, 16},    {ImgLogo, 256, 128, 1},
    {ImgMenu, 256, 256, 4},
};

TEST(Loader, AFullLoadTakes33TicksAndFillsEverySlot) {
    TempDir data;
    const std::string root = data.path() + "/";
    WriteDataFolder(root, 2);  // the start window of 640 by 480 is level 2
    Harness h(root);
    MyApp& app = *h.app;
    h.Start();
    ASSERT_EQ(app.Loading, 1);
    // The logo is there before stage 1, so the first loading screen shows it.
    EXPECT_TRUE(app.Img[ImgStudioLogo]);

    for (int tick = 1; tick <= 33; ++tick) {
        ASSERT_GT(app.Loading, 0) << "tick " << tick;
        h.Tick();
        EXPECT_EQ(app.Loading, tick == 33 ? 0 : tick + 1) << "after tick " << tick;
        EXPECT_EQ(app.ClsB, 80);  // the loading screen's clear colour, 40 40 80
        EXPECT_EQ(app.ClsR, 40);
    }
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.HDLevel, 2);
    EXPECT_EQ(app.HDScale, 0.5f);

    for (const auto& s : kSlots) {
        SCOPED_TRACE(testing::Message() << "image slot " << s.slot);
        ASSERT_TRUE(app.Img[s.slot]);
        EXPECT_EQ(app.Img[s.slot]->frameWidth, s.w * 2);
        EXPECT_EQ(app.Img[s.slot]->frameCount, s.frames);
        EXPECT_EQ(app.Img[s.slot]->flags, 1);
        EXPECT_EQ(app.ImgInfo[3 * s.slot], s.w * 2);
        EXPECT_EQ(app.ImgInfo[3 * s.slot + 1], s.h * 2);
        EXPECT_EQ(app.ImgInfo[3 * s.slot + 2], s.frames);
    }
    ASSERT_TRUE(app.Img[ImgFont]);
    EXPECT_EQ(app.FontImg, ImgFont);
    EXPECT_EQ(app.ImgInfo[3 * ImgFont], 7);
    EXPECT_EQ(app.ImgInfo[3 * ImgFont + 1], 10);
    for (int n : LoaderSounds()) EXPECT_TRUE(app.Sfx[n]) << "sound " << n;
    // Slots outside the tables stay empty.
    EXPECT_FALSE(app.Img[3]);
    EXPECT_FALSE(app.Img[0]);
    EXPECT_FALSE(app.Sfx[8]);

    // Reload's logo, then one file per stage, in stage order.
    auto expected = Prefixed(root, StageFiles(2));
    expected.insert(expected.begin(), root + LevelFile("common/TamselLogo", 2));
    EXPECT_EQ(h.hl.opened, expected);
}

TEST(Loader, OpensTheFilesOfTheResolutionLevelOfTheWindow) {
    // The rule as written: wider or taller than 630 is level 2, than 1230
    // level 4. So the 640 by 480 start window is level 2.
    struct Case {
        int w, h, level;
    } cases[] = {{600, 450, 1}, {630, 630, 1}, {640, 480, 2}, {631, 480, 2}, {480, 631, 2},
                 {800, 600, 2}, {1230, 1230, 2}, {1280, 720, 4}, {1231, 400, 4}, {400, 1231, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Harness h(SourcePath("tests/unit/no-data/"));
        h.hl.width = c.w;
        h.hl.height = c.h;
        h.Start();
        h.hl.opened.clear();
        EXPECT_EQ(TicksWhileLoading(h), 33);
        EXPECT_EQ(h.app->HDLevel, c.level);
        EXPECT_EQ(h.app->HDScale, 1.0f / c.level);
        EXPECT_EQ(h.hl.opened, Prefixed(h.hl.dataRoot, StageFiles(c.level)));
        // ImgInfo holds the requested frame at the level, though every file is
        // missing, so hit areas survive.
        EXPECT_EQ(h.app->ImgInfo[3 * ImgButtons], 64 * c.level);
        EXPECT_FALSE(h.app->Img[ImgButtons]);
    }
}

TEST(Loader, LoadsTheCurrentDeck) {
    for (int deck : {1, 5, 8}) {
        Harness h(SourcePath("tests/unit/no-data/"));
        h.Start();
        h.app->Deck = deck;
        h.hl.opened.clear();
        TicksWhileLoading(h);
        ASSERT_EQ(h.hl.opened.size(), 32u);
        EXPECT_EQ(h.hl.opened[14], h.hl.dataRoot + "Deck_0" + std::to_string(deck) + "-hd.png");
    }
}

TEST(Loader, AMissingFileLeavesOnlyItsSlotEmpty) {
    TempDir data;
    const std::string root = data.path() + "/";
    WriteDataFolder(root, 2, {"heart-hd.png", "sfx/017.wav"});
    Harness h(root);
    h.Start();
    EXPECT_EQ(TicksWhileLoading(h), 33);
    MyApp& app = *h.app;
    EXPECT_FALSE(app.Img[ImgHeart]);
    EXPECT_EQ(app.ImgInfo[3 * ImgHeart], 64);
    EXPECT_FALSE(app.Sfx[SfxWrong]);
    for (const auto& s : kSlots) {
        if (s.slot != ImgHeart) {
            EXPECT_TRUE(app.Img[s.slot]) << "image slot " << s.slot;
        }
    }
    for (int n : LoaderSounds()) {
        if (n != SfxWrong) {
            EXPECT_TRUE(app.Sfx[n]) << "sound " << n;
        }
    }
    EXPECT_EQ(app.Mode, ModeMenu);
}

TEST(Loader, AFailedReloadEmptiesASlotThatHeldAnImage) {
    // A slot that held an image is emptied when its reload fails.
    TempDir data;
    const std::string root = data.path() + "/";
    WriteDataFolder(root, 1);
    Harness h(root);
    h.hl.width = 600;  // level 1
    h.hl.height = 450;
    h.Start();
    TicksWhileLoading(h);
    ASSERT_TRUE(h.app->Img[ImgHeart]);
    std::filesystem::remove(root + "heart.png");
    h.app->Loading = 1;
    EXPECT_EQ(TicksWhileLoading(h), 33);
    EXPECT_FALSE(h.app->Img[ImgHeart]);
    EXPECT_TRUE(h.app->Img[ImgBackground]);
}

TEST(Loader, AWindowSizeChangeMidLoadRestartsAtTheNewLevel) {
    Harness h(SourcePath("tests/unit/no-data/"));
    MyApp& app = *h.app;
    h.Start();
    h.hl.opened.clear();
    h.Tick(10);
    ASSERT_EQ(app.Loading, 11);
    h.hl.width = 1280;
    h.hl.height = 720;
    // This tick still performs stage 11, already at the new window's level;
    // its render sees the new size and starts the loader over.
    h.Tick();
    EXPECT_EQ(app.Loading, 1);
    EXPECT_EQ(app.DevW, 1280);
    EXPECT_EQ(TicksWhileLoading(h), 33);
    EXPECT_EQ(app.HDLevel, 4);

    auto level2 = Prefixed(h.hl.dataRoot, StageFiles(2));
    auto level4 = Prefixed(h.hl.dataRoot, StageFiles(4));
    std::vector<std::string> expected(level2.begin(), level2.begin() + 10);
    expected.push_back(level4[10]);
    expected.insert(expected.end(), level4.begin(), level4.end());
    EXPECT_EQ(h.hl.opened, expected);
    EXPECT_EQ(app.Mode, ModeMenu);
}

TEST(Loader, AResizeInTheMenuRunsTheWholeLoaderAgain) {
    Harness h(SourcePath("tests/unit/no-data/"));
    h.StartAndLoad();
    h.Tick(5);
    ASSERT_EQ(h.app->Loading, 0);
    h.hl.width = 800;
    h.hl.height = 600;
    h.hl.opened.clear();
    h.Tick();  // the render notices the new size
    EXPECT_EQ(h.app->Loading, 1);
    EXPECT_EQ(TicksWhileLoading(h), 33);
    EXPECT_EQ(h.hl.opened, Prefixed(h.hl.dataRoot, StageFiles(2)));
    EXPECT_EQ(h.app->Mode, ModeMenu);
}

// The loading screen as WaitStart records it, computed independently.
struct Expected {
    float kind, x, y, w, h, alpha, r, g, b;
};

std::vector<Expected> LoadingScreen(int spin, float vw, float vh) {
    const double pi = 3.14159265358979323846;
    int size = static_cast<int>(vw < vh ? vw : vh);
    std::vector<Expected> out;
    auto ring = [&](float shade, int offset) {
        for (int i = 0; i <= 10; ++i) {
            double a = (spin + 16 * i + offset) * pi / 180.0;
            out.push_back({kOvalKind, static_cast<float>(vw * 0.5 + size * std::sin(a) * 0.25),
                           static_cast<float>(vh * 0.5 - size * std::cos(a) * 0.25), 8, 8,
                           i / 10.0f, shade, shade, shade});
        }
    };
    ring(250, 180);
    out.push_back({kOvalKind, vw * 0.5f, vh * 0.5f, static_cast<float>(size * 0.3),
                   static_cast<float>(size * 0.3), 0.8f, 255, 255, 0});
    out.push_back({kRectKind, 0, static_cast<float>(vh * 0.4), vw, static_cast<float>(vh * 0.2),
                   0.7f, 250, 160, 60});
    out.push_back({static_cast<float>(ImgStudioLogo), vw * 0.5f, static_cast<float>(vh * 0.48), 1,
                   1, 1, 255, 255, 255});
    ring(50, 0);
    return out;
}

void ExpectLoadingScreen(const Harness& h, int spin, float vw, float vh) {
    auto got = h.Records();
    auto want = LoadingScreen(spin, vw, vh);
    ASSERT_GE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i << ", spin " << spin);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
        EXPECT_FLOAT_EQ(got[i].w, want[i].w);
        EXPECT_FLOAT_EQ(got[i].h, want[i].h);
        EXPECT_FLOAT_EQ(got[i].alpha, want[i].alpha);
        EXPECT_EQ(got[i].r, want[i].r);
        EXPECT_EQ(got[i].g, want[i].g);
        EXPECT_EQ(got[i].b, want[i].b);
        EXPECT_EQ(got[i].rot, 0);
    }
}

TEST(LoadingScreen, TwoRingsTurnClockwise16DegreesPerTick) {
    Harness h(SourcePath("tests/unit/no-data/"));
    h.Start();
    for (int tick = 1; tick <= 33; ++tick) {
        h.Tick();
        EXPECT_EQ(h.app->Spin, 16 * tick);
        ExpectLoadingScreen(h, 16 * tick, 640, 480);
    }
    // The first light dot of Spin 16: 196 degrees, below-left of the centre.
    auto first = LoadingScreen(16, 640, 480)[0];
    EXPECT_LT(first.x, 320);
    EXPECT_GT(first.y, 240);
    // A tick later each dot stands where its neighbour stood: the angle grows,
    // which is clockwise on a y-down screen.
    auto a = LoadingScreen(16, 640, 480), b = LoadingScreen(32, 640, 480);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(b[i].x, a[i + 1].x, 1e-3);
        EXPECT_NEAR(b[i].y, a[i + 1].y, 1e-3);
    }
}

TEST(LoadingScreen, SpinIsNeverResetAndTheCounterIsOnTop) {
    Harness h(SourcePath("tests/unit/no-data/"));
    h.StartAndLoad();
    EXPECT_EQ(h.app->Spin, 33 * 16);
    h.app->Loading = 1;
    h.app->RenderFpsAvg = 42;
    h.app->OnUpdate();
    EXPECT_EQ(h.app->Spin, 34 * 16);
    ExpectLoadingScreen(h, 34 * 16, 640, 480);
    auto r = h.Records();
    ASSERT_EQ(r.size(), 25u + 2);  // the screen, then "42"
    EXPECT_EQ(r[25].kind, ImgFont);
    EXPECT_EQ(r[25].frame, '4' - 32);
    EXPECT_EQ(r[26].frame, '2' - 32);
}

TEST(LoadingScreen, UsesTheShorterSideOfAPortraitScreen) {
    Harness h(SourcePath("tests/unit/no-data/"));
    jscrw = 360;
    jscrh = 480;
    h.app->WaitStart(1);
    EXPECT_EQ(h.app->ClsR, 40);
    EXPECT_EQ(h.app->ClsG, 40);
    EXPECT_EQ(h.app->ClsB, 80);
    EXPECT_EQ(h.app->ClsA, 1);
    ExpectLoadingScreen(h, 16, 360, 480);
    EXPECT_EQ(h.Records()[11].w, 108);  // the disc: 0.3 of 360
    EXPECT_EQ(h.Records().size(), 25u);
}

}  // namespace
