// The tick: the pointer sample, both press latches, the back key
// that closes dialogs, the mode dispatch and its order, the loader override,
// the frame-rate counter and InGame. Other screens are never stubbed:
// their part in the dispatch is seen through Mode, OverTimer, Scores and the
// display list.
#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using ChannelOp = HeadlessPlatform::ChannelOp;
using Record = Harness::Record;

// A loaded game on an empty data folder (every slot empty, the font's metrics
// known), driven one OnUpdate at a time with the fit of a 640 by 480 window.
class Tick : public ::testing::Test {
protected:
    Tick() : h(SourcePath("tests/unit/no-data/")) {
        h.StartAndLoad();
        EXPECT_EQ(app.Loading, 0);
        EXPECT_EQ(app.ScaleX, 1);
    }

    void Update() { app.OnUpdate(); }
    void PressAt(float x, float y) {
        h.hl.mouseX = x;
        h.hl.mouseY = y;
        h.hl.SetKey(KeyMouseLeft, true);
    }
    void Hold(int code) { h.hl.SetKey(code, true); }
    void Let(int code) { h.hl.SetKey(code, false); }
    // Starts a game: the LoadGame tick, then the first game tick.
    void StartGame() {
        app.Mode = ModeLoadGame;
        Update();
        ASSERT_EQ(app.Mode, ModeGame);
        Update();
    }
    // Leaves a known picture in the list, as the last tick of a screen would.
    void Marker() {
        app.CLS2D(0, 0, 80, 1);
        app.SetCol(1, 2, 3, 0.25f);
        app.Rect(1, 2, 3, 4);
    }
    static bool IsMarker(const Record& r) {
        return r.kind == kRectKind && r.x == 1 && r.y == 2 && r.w == 3 && r.r == 1;
    }
    // Channel operations of the clicks since the log was cleared: each effect
    // is Stop, [Play,] Rate, Volume, Pan.
    struct Effect {
        float rate, volume;
    };
    std::vector<Effect> Effects() const {
        std::vector<Effect> out;
        const auto& log = h.hl.channelLog;
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].op == ChannelOp::Rate && i + 1 < log.size())
                out.push_back({log[i].value, log[i + 1].value});
        return out;
    }

    // The frame-rate counter: font glyphs centred half a line below
    // jscrh - 16, in white, size 1, unrotated.
    static bool IsCounterGlyph(const Record& r) {
        return r.kind == ImgFont && r.y == jscrh - 16 + 5 && r.w == 1 && r.rot == 0 &&
               r.r == 255 && r.b == 255 && r.alpha == 1;
    }
    void ExpectCounterLast(int value, std::size_t after = 0) {
        std::string digits = std::to_string(value);
        auto r = h.Records();
        ASSERT_GE(r.size(), digits.size() + after);
        std::size_t first = r.size() - after - digits.size();
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const auto& g = r[first + i];
            SCOPED_TRACE(testing::Message() << "counter glyph " << i << " of " << digits);
            EXPECT_TRUE(IsCounterGlyph(g)) << "kind " << g.kind << " at " << g.x << ", " << g.y;
            EXPECT_EQ(g.x, 16 + 7 * static_cast<float>(i));
            EXPECT_EQ(g.frame, digits[i] - 32);
        }
    }
    // Index of the first record that satisfies pred, or -1.
    template <class Pred>
    int Find(Pred pred) const {
        auto r = h.Records();
        for (std::size_t i = 0; i < r.size(); ++i)
            if (pred(r[i])) return static_cast<int>(i);
        return -1;
    }
    int FindRect(float r, float g, float b, float x, float y) const {
        return Find([=](const Record& rec) {
            return rec.kind == kRectKind && rec.r == r && rec.g == g && rec.b == b &&
                   rec.x == x && rec.y == y;
        });
    }

    Harness h;
    MyApp& app = *h.app;
};

// ---- Pointer sample ----

TEST_F(Tick, PointerAndTouchesAreScaledAndTruncatedTowardZero) {
    app.Mode = 0;  // no screen runs: only the sample, latches and overlays
    app.ScaleX = app.ScaleY = 1.25f;
    h.hl.mouseX = 101;  // 80.8
    h.hl.mouseY = -3;   // -2.4
    h.hl.touchDown[2] = true;
    h.hl.touchX[2] = 50;
    h.hl.touchY[2] = 26;  // 20.8
    Update();
    EXPECT_EQ(app.MX, 80);
    EXPECT_EQ(app.MY, -2);
    EXPECT_EQ(app.TDown[2], 1);
    EXPECT_EQ(app.TX[2], 40);
    EXPECT_EQ(app.TY[2], 20);
    EXPECT_EQ(app.MDown, 1);  // a touch alone holds MDown
    EXPECT_EQ(app.WasDown, 0);
    for (int i : {0, 1, 3, 9}) {
        EXPECT_EQ(app.TDown[i], 0) << i;
        EXPECT_EQ(app.TX[i], kUpSlot) << i;
        EXPECT_EQ(app.TY[i], kUpSlot) << i;
    }

    // On the desktop slot 0 is the left button at the mouse position.
    h.hl.touchDown[2] = false;
    PressAt(101, 51);
    Update();
    EXPECT_EQ(app.MDown, 1);
    EXPECT_EQ(app.TDown[0], 1);
    EXPECT_EQ(app.TX[0], 80);
    EXPECT_EQ(app.TY[0], 40);
    EXPECT_EQ(app.TX[2], kUpSlot);
    EXPECT_EQ(app.WasDown, 1);
}

TEST_F(Tick, ADragStartsWithAZeroStep) {
    app.Mode = 0;
    h.hl.mouseX = 10;
    h.hl.mouseY = 10;
    Update();
    PressAt(20, 30);  // moved and pressed between two ticks
    Update();
    EXPECT_EQ(app.MX, 20);
    EXPECT_EQ(app.OldMX, 20);
    EXPECT_EQ(app.OldMY, 30);
    h.hl.mouseX = 25;
    h.hl.mouseY = 42;
    Update();
    EXPECT_EQ(app.OldMX, 20);
    EXPECT_EQ(app.OldMY, 30);
    EXPECT_EQ(app.MY, 42);
    h.hl.SetKey(KeyMouseLeft, false);
    h.hl.mouseY = 50;
    Update();
    EXPECT_EQ(app.OldMY, 42);  // not down: the previous tick's position
    EXPECT_EQ(app.MDown, 0);
    EXPECT_EQ(app.WasDown, 0);
}

// ---- Latches ----

TEST_F(Tick, ClickLatchFallsOnlyOnATickWithNothingDown) {
    app.Mode = 0;
    app.ClickLatch = 1;
    PressAt(5, 5);
    Update();
    EXPECT_EQ(app.ClickLatch, 1);
    h.hl.SetKey(KeyMouseLeft, false);
    h.hl.touchDown[7] = true;  // another finger still down
    Update();
    EXPECT_EQ(app.ClickLatch, 1);
    h.hl.touchDown[7] = false;
    Update();
    EXPECT_EQ(app.ClickLatch, 0);
}

TEST_F(Tick, KeyLatchFallsOnlyWhenNoGameKeyIsHeld) {
    app.Mode = 0;
    struct Case {
        const char* name;
        int key;
        float joyX, joyY;
        int keepsLatch;
    } cases[] = {
        {"Up", KeyArrowUp, 0, 0, 1},      {"A", 'A', 0, 0, 1},
        {"Right", KeyArrowRight, 0, 0, 1}, {"S", 'S', 0, 0, 1},
        {"Space", KeySpace, 0, 0, 1},     {"X", 'X', 0, 0, 1},
        {"Shift", KeyShift, 0, 0, 1},     {"V", 'V', 0, 0, 1},
        {"Escape", KeyEscape, 0, 0, 1},   {"joy 7", KeyJoy0Button0 + 7, 0, 0, 1},
        {"stick left", 0, -0.5f, 0, 1},   {"stick down", 0, 0, -0.5f, 1},
        {"stick at 0.4", 0, 0.4f, 0.4f, 0}, {"Q", 'Q', 0, 0, 0},
        {"joy 4", KeyJoy0Button0 + 4, 0, 0, 0}, {"mouse", KeyMouseLeft, 0, 0, 0},
        {"nothing", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        h.hl.ReleaseAll();
        if (c.key) Hold(c.key);
        h.hl.joyX = c.joyX;
        h.hl.joyY = c.joyY;
        app.KeyLatch = 1;
        Update();
        EXPECT_EQ(app.KeyLatch, c.keepsLatch) << "holding " << c.name;
    }
}

TEST_F(Tick, OnePressFiresThePauseButtonOnce) {
    StartGame();
    app.Settings[5] = 1;
    h.hl.channelLog.clear();
    PressAt(16, 16);
    Update();
    EXPECT_EQ(app.Paused, 1);
    EXPECT_EQ(app.PauseDir, 1);
    EXPECT_EQ(app.ClickLatch, 1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0].rate, 1.0f);
    EXPECT_EQ(Effects()[0].volume, 0.5f);

    // Resumed while the pointer is still held: the same press does nothing.
    for (int i = 0; i < 3; ++i) {
        app.Paused = 0;
        Update();
        EXPECT_EQ(app.Paused, 0) << "held tick " << i;
    }
    EXPECT_EQ(Effects().size(), 1u);

    // Released for one tick, a new press pauses again.
    h.hl.SetKey(KeyMouseLeft, false);
    Update();
    EXPECT_EQ(app.ClickLatch, 0);
    PressAt(16, 16);
    Update();
    EXPECT_EQ(app.Paused, 1);
    EXPECT_EQ(Effects().size(), 2u);
}

TEST_F(Tick, AHeldBackKeyClosesOneDialogAndMustBeReleased) {
    app.Mode = ModeMenu;
    app.CreditsOpen = 1;
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.CreditsOpen, 0);
    EXPECT_EQ(app.KeyLatch, 1);
    EXPECT_EQ(app.ClickLatch, 1);

    // Another box opened while the key is still held stays open.
    app.BadgesOpen = 1;
    Update();
    Update();
    EXPECT_EQ(app.BadgesOpen, 1);
    EXPECT_EQ(app.KeyLatch, 1);
    EXPECT_EQ(app.ClickLatch, 0);  // the pointer is up

    Let(KeyEscape);
    Update();
    EXPECT_EQ(app.KeyLatch, 0);
    EXPECT_EQ(app.BadgesOpen, 1);
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.BadgesOpen, 0);
}

TEST_F(Tick, BackClosesAllThreeBoxesAtOnce) {
    app.Mode = ModeMenu;
    app.CreditsOpen = app.BadgesOpen = app.DeckOpen = 1;
    Hold(KeyBackspace);
    Update();
    EXPECT_EQ(app.CreditsOpen + app.BadgesOpen + app.DeckOpen, 0);
}

TEST_F(Tick, BackClosesBoxesOnlyInTheMenuWithBothLatchesFree) {
    struct Case {
        const char* name;
        int mode, keyLatch, clickLatch, closes;
    } cases[] = {
        {"menu, latches free", ModeMenu, 0, 0, 1},
        {"menu, key latched", ModeMenu, 1, 0, 0},
        {"menu, press latched", ModeMenu, 0, 1, 0},
        {"game", ModeGame, 0, 0, 0},
        {"recording a score", ModeLoadMenu, 0, 0, 0},
    };
    for (const auto& c : cases) {
        h.hl.ReleaseAll();
        app.Mode = c.mode;
        app.Paused = 1;  // a game here is paused: its back key does nothing more
        app.PauseDir = -1;
        app.PauseY = -100;
        app.DeckOpen = 1;
        app.KeyLatch = c.keyLatch;
        app.ClickLatch = c.clickLatch;
        if (c.clickLatch) PressAt(630, 470);  // held, so the latch stays
        Hold(KeyDelete);
        Update();
        EXPECT_EQ(app.DeckOpen, c.closes ? 0 : 1) << c.name;
        app.DeckOpen = 0;
        app.ClickLatch = 1;  // the deck box may have used the press
    }
}

TEST_F(Tick, ThePressHeldWhenBackClosesABoxStartsNothing) {
    // Difficulty button 2 of the landscape menu at rest is at (0.4W, 0.7H).
    app.Mode = ModeMenu;
    app.MenuSlide = 0;
    app.CreditsOpen = 1;
    Hold(KeyEscape);
    PressAt(256, 336);
    Update();
    EXPECT_EQ(app.CreditsOpen, 0);
    EXPECT_EQ(app.Mode, ModeMenu);

    // Without the back key the same fresh press starts a game.
    h.hl.ReleaseAll();
    Update();
    PressAt(256, 336);
    Update();
    EXPECT_EQ(app.Mode, ModeLoadGame);
}

// ---- Dispatch ----

TEST_F(Tick, TheScoreTickKeepsTheLastPictureAndReturnsToTheMenu) {
    app.Difficulty = 2;
    app.Score = 123;
    app.Scores[40] = 55;
    app.Mode = ModeLoadMenu;
    app.OverTimer = 0;
    app.RenderFpsAvg = 60;
    Marker();
    Update();
    EXPECT_EQ(app.Mode, ModeMenu);
    auto r = h.Records();
    ASSERT_EQ(r.size(), 3u);  // the marker, then "60": no new list
    EXPECT_TRUE(IsMarker(r[0]));
    ExpectCounterLast(60);
    EXPECT_EQ(app.Scores[40], 123);  // LoadMenu ran exactly once
    EXPECT_EQ(app.Scores[41], 55);
    Update();  // the next tick is the menu, with a list of its own
    EXPECT_FALSE(IsMarker(h.Records()[0]));
    EXPECT_EQ(app.MenuSlide, -31);
}

TEST_F(Tick, TheDealTickAppendsOnlyTheCounter) {
    app.Mode = ModeLoadGame;
    app.RenderFpsAvg = 7;
    Marker();
    Update();
    EXPECT_EQ(app.Mode, ModeGame);
    auto r = h.Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(IsMarker(r[0]));
    ExpectCounterLast(7);
}

TEST_F(Tick, GameOverRunsTwiceInTheTickThatEndsTheGame) {
    StartGame();
    app.Difficulty = 1;
    app.Score = 321;
    app.GameEnded = 1;
    app.OverTimer = 88;
    Update();
    EXPECT_EQ(app.Mode, ModeGame);
    EXPECT_EQ(app.OverTimer, 89);

    Update();  // G reaches 90: ModeLoadMenu at 73, drawn again, then 71
    EXPECT_EQ(app.Mode, ModeLoadMenu);
    EXPECT_EQ(app.OverTimer, 71);
    // Two banners in the list: the "G" of "GAME" at size 4, once per call.
    int gs = 0;
    for (const auto& r : h.Records())
        if (r.kind == ImgFont && r.frame == 'G' - 32 && r.w == 4) ++gs;
    EXPECT_EQ(gs, 2);

    Update();  // LoadMenu, then the banner fades over the menu
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.OverTimer, 69);
    EXPECT_EQ(app.Scores[30], 321);
    EXPECT_EQ(app.Scores[31], 0);
    Update();
    EXPECT_EQ(app.OverTimer, 67);
}

TEST_F(Tick, GameOverRunsInTheMenuAndInAGameOnlyOnceItEnded) {
    StartGame();
    app.GameEnded = 0;
    app.OverTimer = 5;
    Update();
    EXPECT_EQ(app.OverTimer, 5);  // not called in a game still running

    app.Mode = ModeMenu;
    app.OverTimer = 11;
    Update();
    EXPECT_EQ(app.OverTimer, 9);  // called once per menu tick
    app.OverTimer = 1;
    Update();
    EXPECT_EQ(app.OverTimer, 0);
}

TEST_F(Tick, MenuLayersBottomToTop) {
    const float W = jscrw, H = jscrh;
    app.Mode = ModeMenu;
    app.OverTimer = 20;
    app.CreditsOpen = app.BadgesOpen = app.DeckOpen = 1;
    app.ToastTime[0] = 100;
    app.RenderFpsAvg = 42;
    Update();
    auto r = h.Records();
    ASSERT_FALSE(r.empty());
    int menu = Find([](const Record& x) { return x.kind == ImgMenu && x.frame == 0; });
    int banner = FindRect(0, 0, 0, -1, -1);
    int credits = FindRect(255, 125, 0, 0.1f * W, 0.2f * H);
    int badges = FindRect(255, 125, 0, 0.1f * W, -1);
    int deck = FindRect(0, 0, 0, W - 256, 0);
    int counter = Find([](const Record& x) { return IsCounterGlyph(x); });
    int toast = FindRect(0, 0, 80, 0, H - 34);
    EXPECT_EQ(menu, 0);
    std::vector<int> order = {menu, banner, credits, badges, deck, counter, toast};
    for (int i : order) EXPECT_GE(i, 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()))
        << menu << " " << banner << " " << credits << " " << badges << " " << deck << " "
        << counter << " " << toast;
    // The counter is the layer right under the notices.
    EXPECT_EQ(counter + 2, toast);
}

TEST_F(Tick, GameLayersBottomToTopAndNoMenuBoxes) {
    const float W = jscrw, H = jscrh;
    StartGame();
    app.Paused = 1;
    app.PauseDir = 1;
    app.PauseY = 100;
    app.DeckOpen = 1;
    app.CreditsOpen = 1;  // not a game's box: never run in ModeGame
    app.BadgesOpen = 1;
    app.GameEnded = 1;
    app.OverTimer = 5;
    app.ToastTime[0] = 100;
    app.RenderFpsAvg = 9;
    Update();
    int pause = Find([](const Record& x) {
        return x.kind == ImgIcons && x.x == 16 && x.y == 16 && x.frame == 0;
    });
    int panel = FindRect(0, 0, 0, 0, 0);
    int banner = FindRect(0, 0, 0, -1, -1);
    int deck = FindRect(0, 0, 0, W - 256, 0);
    int counter = Find([](const Record& x) { return IsCounterGlyph(x); });
    int toast = FindRect(0, 0, 80, 0, H - 34);
    std::vector<int> order = {pause, panel, banner, deck, counter, toast};
    for (int i : order) EXPECT_GT(i, 0);  // the board is at the bottom
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()))
        << pause << " " << panel << " " << banner << " " << deck << " " << counter << " "
        << toast;
    EXPECT_EQ(FindRect(255, 125, 0, 0.1f * W, 0.2f * H), -1);
    EXPECT_EQ(FindRect(255, 125, 0, 0.1f * W, -1), -1);
    EXPECT_EQ(counter + 1, toast);
    EXPECT_EQ(app.CreditsOpen, 1);
    EXPECT_EQ(app.DeckOpen, 1);
}

// ---- The loader override ----

TEST_F(Tick, TheLoaderReplacesTheWholeDispatch) {
    app.Mode = ModeMenu;
    app.MenuSlide = -20;
    app.OverTimer = 10;
    app.CreditsOpen = app.DeckOpen = 1;
    app.Loading = 1;
    app.RenderFpsAvg = 33;
    Update();
    EXPECT_EQ(app.Loading, 2);
    EXPECT_EQ(app.MenuSlide, -20);  // no menu tick
    EXPECT_EQ(app.OverTimer, 10);   // no banner tick
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(h.Records().size(), 25u + 2);  // the loading screen, then "33"
    EXPECT_EQ(app.ClsR, 40);
    ExpectCounterLast(33);

    // Score and deal ticks wait for the loader too.
    for (int mode : {ModeLoadMenu, ModeLoadGame}) {
        app.Mode = mode;
        app.Loading = 5;
        Update();
        EXPECT_EQ(app.Mode, mode);
    }
}

TEST_F(Tick, LoadingAbandonsARunningGameWithoutAScore) {
    StartGame();
    app.Difficulty = 3;
    app.Score = 999;
    app.Paused = 1;
    app.Loading = 1;
    Update();
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.Paused, 1);  // kept: the next game starts paused
    for (int i = 0; i < 32; ++i) Update();
    EXPECT_EQ(app.Loading, 0);
    Update();  // the main menu follows the loading screen
    EXPECT_EQ(app.Mode, ModeMenu);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(app.Scores[i], 0) << "Scores[" << i << "]";
    EXPECT_EQ(app.ClsB, 80);
}

// ---- The frame-rate counter ----

TEST_F(Tick, TheCounterIsDrawnEveryTickInWhiteWhateverTheStateLeft) {
    app.Mode = 0;
    for (int value : {0, 57, 120}) {
        app.DrawLen = 0;
        app.SetCol(1, 2, 3, 0.5f);
        app.SetSize(3);
        app.SetRot(45);
        app.RenderFpsAvg = value;
        Update();
        EXPECT_EQ(h.Records().size(), std::to_string(value).size()) << value;
        ExpectCounterLast(value);
    }
    // On an 800 by 480 window the screen is 384 high.
    h.hl.width = 800;
    h.Tick();  // the render refits; the loader starts over
    EXPECT_FLOAT_EQ(jscrh, 384);
    app.RenderFpsAvg = 5;
    Update();
    ExpectCounterLast(5);
    EXPECT_EQ(h.Records().back().y, 373);
}

// ---- InGame ----

TEST_F(Tick, InGameDrawsThePauseButtonAndHoldsTheMenuSlide) {
    StartGame();
    app.MenuSlide = -5;
    app.RenderFpsAvg = 12;
    Update();
    EXPECT_EQ(app.MenuSlide, -32);
    auto r = h.Records();
    ASSERT_GE(r.size(), 3u);
    const Record& b = r[r.size() - 3];  // under the counter
    EXPECT_EQ(b.kind, ImgIcons);
    EXPECT_EQ(b.x, 16);
    EXPECT_EQ(b.y, 16);
    EXPECT_EQ(b.frame, 0);
    EXPECT_EQ(b.w, 1);
    EXPECT_EQ(b.rot, 0);
    EXPECT_EQ(b.alpha, 1);
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 255);
    ExpectCounterLast(12);
}

TEST_F(Tick, TheBackKeyPausesOncePerPress) {
    StartGame();
    app.Settings[5] = 1;
    app.PauseSel = -1;
    h.hl.channelLog.clear();
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.Paused, 1);
    EXPECT_EQ(app.PauseDir, 1);
    EXPECT_EQ(app.PauseSel, 0);
    EXPECT_EQ(app.KeyLatch, 1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0].rate, 1.0f);
    EXPECT_EQ(Effects()[0].volume, 0.5f);
    Update();  // still held: nothing more
    EXPECT_EQ(app.Paused, 1);
    EXPECT_EQ(app.PauseDir, 1);
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(Tick, TheBackKeyThatClosedABoxMustBeReleasedBeforeItPauses) {
    StartGame();
    app.KeyLatch = 1;
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.Paused, 0);
    Let(KeyEscape);
    Update();
    EXPECT_EQ(app.KeyLatch, 0);
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.Paused, 1);
}

TEST_F(Tick, ThePauseButtonNeedsAFreshPressAndARunningGame) {
    StartGame();
    // A press already used elsewhere.
    app.ClickLatch = 1;
    PressAt(16, 16);
    Update();
    EXPECT_EQ(app.Paused, 0);
    // Outside the 32 by 32 icon.
    h.hl.ReleaseAll();
    Update();
    PressAt(32, 16);
    Update();
    EXPECT_EQ(app.Paused, 0);
    EXPECT_EQ(app.ClickLatch, 0);
}

TEST_F(Tick, PauseMenuRunsOnTheTickThePauseBegins) {
    StartGame();
    app.PauseY = -64;
    Hold(KeyEscape);
    Update();
    EXPECT_EQ(app.PauseY, -40);  // the panel made its first move
    EXPECT_GE(FindRect(0, 0, 0, 0, 0), 0);
}

}  // namespace
