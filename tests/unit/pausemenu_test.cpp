// The pause panel, driven through the real tick of a running game on the
// headless backend with no assets: slide in and out, layout by orientation,
// the keyboard moves, the pointer entries and their guards, suspension.
#include "harness.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using Record = Harness::Record;

// A game in progress (no assets, so nothing but the layout is drawn).
struct RunningGame {
    // The harness must be declared before app, because members are built in this order and app is
    // bound to the harness's own object.
    Harness h{SourcePath("tests/unit/no-data/")};
    MyApp& app = *h.app;

    // The window size is set before loading so that the layout is worked out for it from the
    // start. The last Step runs one tick in game mode before a test acts.
    explicit RunningGame(int width = 640, int height = 480) {
        h.hl.width = width;
        h.hl.height = height;
        h.StartAndLoad();
        app.LoadGame();
        app.Mode = ModeGame;
        Step();
    }
    // One tick; the list is emptied first so it shows that tick alone,
    // whatever the board code records.
    void Step(int n = 1) {
        // After several ticks the list holds the draws of the last one, so a test that looks at a
        // picture sees the latest state.
        for (int i = 0; i < n; ++i) {
            app.DrawLen = 0;
            h.Tick();
        }
    }
    // The key goes up after the last tick, so the app has not yet seen the release when this
    // returns. Tests use it to look at the very tick of the press.
    void Hold(int code, int ticks = 1) {
        h.hl.SetKey(code, true);
        Step(ticks);
        h.hl.SetKey(code, false);
    }
    // The extra tick lets the app see the release, so a tap takes two ticks: after Escape the
    // panel stands at -16, not -40.
    void TapKey(int code) {
        Hold(code);
        Step();
    }
    void ClickAt(float x, float y) {
        h.MoveTo(x, y);
        h.Press();
        Step();
        h.Release();
        Step();
    }
    // Escape, then wait until the panel rests.
    void OpenAndRest() {
        // The tap leaves the panel at -16. Eleven steps of 24 bring it to 248, and the twelfth
        // tick is spent at rest, which also lets the drawing catch up.
        TapKey(KeyEscape);
        Step(12);
    }
    std::vector<Record> RectsColoured(float r, float g, float b) const {
        std::vector<Record> out;
        for (const auto& rec : h.Records())
            if (rec.kind == kRectKind && rec.r == r && rec.g == g && rec.b == b) out.push_back(rec);
        return out;
    }
    // The veil is told from other black rectangles by its corner at 0, 0. An empty result means
    // that it was not drawn in the last tick.
    std::optional<Record> Veil() const {
        for (const auto& rec : RectsColoured(0, 0, 0))
            if (rec.x == 0 && rec.y == 0) return rec;
        return std::nullopt;
    }
    std::optional<Record> Icon(int frame) const {
        for (const auto& rec : h.ImagesOf(ImgIcons))
            if (rec.frame == static_cast<float>(frame)) return rec;
        return std::nullopt;
    }
    // (rate, volume) of every effect requested since the log was cleared.
    std::vector<std::pair<float, float>> Effects() const {
        std::vector<std::pair<float, float>> out;
        // A rate entry is remembered until a volume entry completes the effect, so the log must
        // hold the rate first. Clear channelLog before the action under test, or earlier sounds
        // are counted too.
        float rate = 0;
        for (const auto& c : h.hl.channelLog) {
            if (c.op == HeadlessPlatform::ChannelOp::Rate) rate = c.value;
            if (c.op == HeadlessPlatform::ChannelOp::Volume) out.push_back({rate, c.value});
        }
        return out;
    }
};

using Effects = std::vector<std::pair<float, float>>;
const Effects kNone{};
const std::pair<float, float> kClick{1.0f, 0.5f};

constexpr int kFrameQuit = 1, kFrameResume = 3, kFrameSoundOn = 4, kFrameSoundOff = 5,
              kFrameRing = 6;

TEST(PausePanel, SlidesDownFromTheTopRestsAndSlidesBackOut) {
    RunningGame g;
    g.h.hl.channelLog.clear();
    g.Hold(KeyEscape);
    // The opening tick already moves the panel; the veil follows a tick behind.
    EXPECT_EQ(g.app.Paused, 1);
    // One step of 24 from -64, the place where the panel is parked off screen.
    EXPECT_EQ(g.app.PauseY, -40);
    ASSERT_TRUE(g.Veil());
    // The 64 matches the parked -64 without its sign, the position before this tick. At rest the
    // same division gives 248 / 384.
    EXPECT_FLOAT_EQ(g.Veil()->alpha, 64.0f / 384.0f);
    EXPECT_EQ(g.Effects(), Effects{kClick});
    std::vector<int> ys;
    for (int i = 0; i < 14; ++i) {
        g.Step();
        ys.push_back(g.app.PauseY);
    }
    // It stops at the first centre not above half the height: 248 at H 480.
    EXPECT_EQ(ys, (std::vector<int>{-16, 8, 32, 56, 80, 104, 128, 152, 176, 200, 224, 248, 248,
                                    248}));
    ASSERT_TRUE(g.Veil());
    EXPECT_FLOAT_EQ(g.Veil()->alpha, 248.0f / 384.0f);
    auto body = g.RectsColoured(255, 150, 10);
    ASSERT_EQ(body.size(), 1u);
    // The body is 104 high in this orientation, so 52 above the centre is its top edge.
    EXPECT_EQ(body[0].y, 248 - 52);

    // The back key again slides it out; it is gone once the centre passes -32.
    g.Hold(KeyEscape);
    EXPECT_EQ(g.app.PauseDir, -1);
    std::vector<std::pair<int, int>> out;  // (PauseY, Paused)
    // From 248 the eleventh step reaches -16, still above -32, and the twelfth reaches -40, where
    // Paused falls to 0.
    for (int i = 0; i < 12; ++i) {
        g.Step();
        out.push_back({g.app.PauseY, g.app.Paused});
    }
    EXPECT_EQ(out.front(), std::make_pair(224, 1));
    EXPECT_EQ(out[10], std::make_pair(-16, 1));
    EXPECT_EQ(out[11], std::make_pair(-40, 0));
    // Drawing trails the state by a tick, so the screen is checked one tick after Paused has
    // cleared.
    g.Step();
    EXPECT_FALSE(g.Veil());
    EXPECT_TRUE(g.RectsColoured(255, 150, 10).empty());
}

TEST(PausePanel, ResumeDuringTheSlideInReversesItAndReopeningStartsFromThere) {
    RunningGame g;
    g.TapKey(KeyEscape);  // -40, then -16
    g.Hold(KeySpace);     // resume: moves down once more, then turns
    EXPECT_EQ(g.app.PauseY, 8);
    EXPECT_EQ(g.app.PauseDir, -1);
    g.Step();
    EXPECT_EQ(g.app.PauseY, -16);
    EXPECT_EQ(g.app.Paused, 1);
    g.Step();
    EXPECT_EQ(g.app.PauseY, -40);
    EXPECT_EQ(g.app.Paused, 0);
    g.Hold(KeyEscape);
    // The slide starts from the -40 where the panel left off. A restart from -64 would give -40
    // here.
    EXPECT_EQ(g.app.PauseY, -16);
    EXPECT_EQ(g.app.PauseSel, 0);
}

TEST(PausePanel, LayoutFollowsTheOrientation) {
    struct Rect4 {
        float x, y, w, h;
    };
    // Expected places follow from the middle of the screen. At W 501 the middle is 250.5: the
    // body, 280 wide, starts at 110.5, and the side entries, 140 to each side, snap from 110.5 and
    // 390.5 to 110 and 390. In portrait W is 481 * 480 / 640 = 360.75, and the entries sit 96 to
    // each side instead. The deck button is 38 from the right edge in both.
    struct Case {
        int width, height;  // window; the virtual screen is W by 480
        Rect4 top, body, bottom;
        float quitX, soundX, sideY, resumeX, deckX;
    } cases[] = {
        // W 501: the side entries snap to whole units.
        {501, 480, {122.5f, 184, 256, 8}, {110.5f, 196, 280, 104}, {122.5f, 304, 256, 8},
         110, 390, 184, 250.5f, 463},
        // Portrait, W 360.75.
        {481, 640, {84.375f, 156, 192, 8}, {52.375f, 168, 256, 160}, {84.375f, 332, 192, 8},
         84, 276, 152, 180.375f, 322.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        RunningGame g(c.width, c.height);
        g.OpenAndRest();
        ASSERT_EQ(g.app.PauseY, 248);
        auto check = [](const Record& r, const Rect4& want) {
            EXPECT_NEAR(r.x, want.x, 1e-3);
            EXPECT_NEAR(r.y, want.y, 1e-3);
            EXPECT_EQ(r.w, want.w);
            EXPECT_EQ(r.h, want.h);
        };
        auto top = g.RectsColoured(255, 255, 10);
        auto body = g.RectsColoured(255, 150, 10);
        auto bottom = g.RectsColoured(10, 150, 255);
        ASSERT_EQ(top.size(), 1u);
        ASSERT_EQ(body.size(), 1u);
        ASSERT_EQ(bottom.size(), 1u);
        check(top[0], c.top);
        check(body[0], c.body);
        check(bottom[0], c.bottom);

        auto quit = g.Icon(kFrameQuit), resume = g.Icon(kFrameResume), sound = g.Icon(kFrameSoundOn);
        // Reading an empty optional is undefined, so a missing icon must end the test here.
        ASSERT_TRUE(quit && resume && sound);
        // The side entries are compared exactly because they are whole numbers; resume keeps the
        // fraction of the middle and gets a tolerance.
        EXPECT_EQ(quit->x, c.quitX);
        EXPECT_EQ(quit->y, c.sideY);
        EXPECT_EQ(sound->x, c.soundX);
        EXPECT_EQ(sound->y, c.sideY);
        EXPECT_NEAR(resume->x, c.resumeX, 1e-3);
        EXPECT_EQ(resume->y, 248);
        for (const auto* e : {&*quit, &*resume, &*sound}) EXPECT_EQ(e->w, 2);
        EXPECT_EQ(std::make_tuple(quit->r, quit->g, quit->b), std::make_tuple(255.f, 50.f, 50.f));
        EXPECT_EQ(std::make_tuple(resume->r, resume->g, resume->b), std::make_tuple(50.f, 50.f, 250.f));
        EXPECT_EQ(std::make_tuple(sound->r, sound->g, sound->b), std::make_tuple(50.f, 250.f, 50.f));

        // The deck button comes after the cards, which share its sheet.
        auto deck = g.h.ImagesOf(ImgDeck);
        ASSERT_FALSE(deck.empty());
        EXPECT_NEAR(deck.back().x, c.deckX, 1e-3);
        EXPECT_EQ(deck.back().y, 38);
        EXPECT_EQ(deck.back().w, 1);
        EXPECT_EQ(deck.back().frame, 0);
    }
}

enum class Outcome { None, Resume, Quit, SoundOff };

TEST(PausePanel, KeyboardMovesBetweenTheEntries) {
    // The selection runs from -1 to 1, left to right, so adding 1 gives the index into the ring
    // tables below.
    constexpr int kQuit = -1, kResume = 0, kSound = 1;
    struct Case {
        int sel, key, wantSel;
        Outcome outcome;
        Effects effects;
    } cases[] = {
        {kQuit, KeySpace, kQuit, Outcome::Quit, {{0.5f, 0.5f}}},
        {kQuit, KeyArrowLeft, kQuit, Outcome::None, kNone},
        {kQuit, KeyArrowUp, kQuit, Outcome::None, kNone},
        {kQuit, KeyArrowRight, kResume, Outcome::None, {{0.8f, 0.5f}}},
        {kQuit, KeyArrowDown, kResume, Outcome::None, {{0.8f, 0.5f}}},
        {kResume, KeySpace, kResume, Outcome::Resume, {kClick}},
        {kResume, KeyArrowLeft, kQuit, Outcome::None, {{0.8f, 0.5f}}},
        {kResume, KeyArrowUp, kQuit, Outcome::None, {{0.8f, 0.5f}}},
        {kResume, KeyArrowRight, kSound, Outcome::None, {{1.2f, 0.5f}}},
        {kResume, KeyArrowDown, kResume, Outcome::None, kNone},
        // Switching effects off is silent.
        {kSound, KeySpace, kSound, Outcome::SoundOff, kNone},
        {kSound, KeyArrowLeft, kResume, Outcome::None, {{0.8f, 0.5f}}},
        {kSound, KeyArrowUp, kSound, Outcome::None, kNone},
        {kSound, KeyArrowRight, kSound, Outcome::None, kNone},
        {kSound, KeyArrowDown, kResume, Outcome::None, {{0.8f, 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.sel << ", key " << c.key);
        RunningGame g;
        g.OpenAndRest();
        // The selection is set directly, so each row tests one key from one entry. The log is
        // cleared after the opening click for the same reason.
        g.app.PauseSel = c.sel;
        g.h.hl.channelLog.clear();
        g.Hold(c.key);
        EXPECT_EQ(g.app.PauseSel, c.wantSel);
        EXPECT_EQ(g.Effects(), c.effects);
        EXPECT_EQ(g.app.GameEnded, c.outcome == Outcome::Quit ? 1 : 0);
        EXPECT_EQ(g.app.Settings[5], c.outcome == Outcome::SoundOff ? 0 : 1);
        // Quitting parks the panel at -64 in the same tick instead of sliding it out, so there is
        // no ring left to look for.
        if (c.outcome == Outcome::Quit) {
            EXPECT_EQ(g.app.Paused, 0);
            EXPECT_EQ(g.app.PauseY, -64);
            continue;
        }
        EXPECT_EQ(g.app.PauseDir, c.outcome == Outcome::Resume ? -1 : 1);
        // From the next tick the ring marks the selected entry alone.
        g.Step();
        // The middle is 320, 248; the side entries are 140 to each side and 64 higher.
        const float ringX[] = {180, 320, 460}, ringY[] = {184, 248, 184};
        std::vector<Record> rings;
        for (const auto& r : g.h.ImagesOf(ImgIcons))
            if (r.frame == kFrameRing) rings.push_back(r);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0].w, 2.5f);
        EXPECT_EQ(rings[0].x, ringX[c.wantSel + 1]);
        // After a resume the panel is already sliding up, so the ring's height has changed and its
        // x alone is compared.
        if (c.outcome != Outcome::Resume) {
            EXPECT_EQ(rings[0].y, ringY[c.wantSel + 1]);
        }
    }
}

TEST(PausePanel, AHeldKeyActsOnceAndTheNextPressActsAgain) {
    RunningGame g;
    // The press that opens the panel does not also close it.
    g.Hold(KeyEscape, 5);
    EXPECT_EQ(g.app.PauseDir, 1);
    g.Step(12);
    g.app.PauseSel = 1;
    // A key that acted on each tick would run on from 1 past 0 to -1, so stopping at 0 shows that
    // the hold counts once.
    g.Hold(KeyArrowLeft, 5);
    EXPECT_EQ(g.app.PauseSel, 0);
    // A tick with the key up is needed between the presses, or the second would look like the same
    // hold.
    g.Step();
    g.Hold(KeyArrowLeft);
    EXPECT_EQ(g.app.PauseSel, -1);
}

TEST(PausePanel, QuitEntryEndsTheGameAndRemovesThePanelAtOnce) {
    RunningGame g;
    g.OpenAndRest();
    g.h.hl.channelLog.clear();
    g.h.MoveTo(180, 184);
    g.h.Press();
    // The button is still down here, so the checks below show that the press acts without waiting
    // for the release.
    g.Step();
    EXPECT_EQ(g.app.GameEnded, 1);
    EXPECT_EQ(g.app.Paused, 0);
    EXPECT_EQ(g.app.PauseDir, -1);
    EXPECT_EQ(g.app.PauseY, -64);
    EXPECT_EQ(g.app.ClickLatch, 1);
    EXPECT_EQ(g.Effects(), (Effects{{0.5f, 0.5f}}));
    g.h.Release();
    g.Step();
    EXPECT_FALSE(g.Veil());
    EXPECT_TRUE(g.RectsColoured(255, 150, 10).empty());
}

TEST(PausePanel, SoundEntrySwitchesEffectsOncePerPress) {
    RunningGame g;
    g.OpenAndRest();
    g.h.hl.channelLog.clear();
    g.h.MoveTo(460, 184);
    g.h.Press();
    g.Step(3);  // held: one switch only
    g.h.Release();
    g.Step();
    EXPECT_EQ(g.app.Settings[5], 0);
    // Three switches would also end at 0, so the setting alone proves little. Switching effects
    // back on clicks, as the second press shows, and a silent log therefore rules out a switch on
    // each held tick.
    EXPECT_EQ(g.Effects(), kNone);
    EXPECT_TRUE(g.Icon(kFrameSoundOff));
    EXPECT_FALSE(g.Icon(kFrameSoundOn));

    g.ClickAt(460, 184);
    EXPECT_EQ(g.app.Settings[5], 1);
    EXPECT_EQ(g.Effects(), Effects{kClick});
    EXPECT_TRUE(g.Icon(kFrameSoundOn));
    // The panel stays open and the selection is untouched.
    EXPECT_EQ(g.app.PauseDir, 1);
    EXPECT_EQ(g.app.PauseSel, 0);
}

TEST(PausePanel, WithTheDeckBoxOpenOnlyResumeAnswersThePointer) {
    RunningGame g;
    g.OpenAndRest();
    g.h.hl.channelLog.clear();
    g.ClickAt(640 - 38, 38);
    EXPECT_EQ(g.app.DeckOpen, 1);
    // The deck button sounds at full volume, unlike the 0.5 of the panel's entries.
    EXPECT_EQ(g.Effects(), (Effects{{1.0f, 1.0f}}));
    // The deck box is drawn over the panel.
    auto records = g.h.Records();
    auto at = [&](auto pred) { return std::find_if(records.begin(), records.end(), pred); };
    auto body = at([](const Record& r) { return r.kind == kRectKind && r.r == 255 && r.g == 150; });
    auto box = at([](const Record& r) { return r.kind == kRectKind && r.x == 640 - 256 && r.w == 256; });
    ASSERT_NE(body, records.end());
    ASSERT_NE(box, records.end());
    // Records stand in drawing order, so the later one covers the earlier.
    EXPECT_LT(body, box);

    // These are the places of quit and sound, which answered in the tests above; with the box open
    // neither may change anything.
    g.ClickAt(180, 184);
    EXPECT_EQ(g.app.GameEnded, 0);
    g.ClickAt(460, 184);
    EXPECT_EQ(g.app.Settings[5], 1);
    EXPECT_EQ(g.app.PauseDir, 1);
    g.ClickAt(320, 248);
    EXPECT_EQ(g.app.PauseDir, -1);
    EXPECT_EQ(g.app.DeckOpen, 1);
}

TEST(PausePanel, TheDeckBoxOutlivesThePanelUntilADeckIsChosen) {
    RunningGame g;
    g.OpenAndRest();
    g.ClickAt(640 - 38, 38);
    g.TapKey(KeyEscape);  // resumes; in a game the back key leaves the box open
    // The tap leaves the panel at 224, and eleven more steps take it to -40, so it is gone within
    // these twelve.
    g.Step(12);
    EXPECT_EQ(g.app.Paused, 0);
    EXPECT_EQ(g.app.DeckOpen, 1);
    EXPECT_FALSE(g.h.ImagesOf(ImgPick).empty());

    g.OpenAndRest();
    EXPECT_EQ(g.app.DeckOpen, 1);
    g.ClickAt(640 - 224 + 128, 36);  // the third deck
    EXPECT_EQ(g.app.DeckOpen, 0);
    EXPECT_EQ(g.app.Deck, 3);
    // Choosing a deck opens its sheet at once, so its path is the last one requested, even though
    // the data folder has no assets.
    EXPECT_TRUE(g.h.hl.opened.back().ends_with("Deck_03-hd.png")) << g.h.hl.opened.back();
    EXPECT_EQ(g.app.Paused, 1);  // the press went to the deck box alone
    EXPECT_EQ(g.app.PauseDir, 1);
}

TEST(PausePanel, SuspendingAGameOpensThePanelFullyAtOnce) {
    RunningGame g;
    g.h.hl.minimized = true;
    // One minimized tick is enough. The window is restored before the checks, so they see the
    // panel on the first tick back.
    g.Step();
    g.h.hl.minimized = false;
    g.Step();
    EXPECT_EQ(g.app.Paused, 1);
    EXPECT_EQ(g.app.PauseDir, 1);
    // Exactly half of 480, set directly: steps of 24 from -64 would stop at 248 instead.
    EXPECT_EQ(g.app.PauseY, 240);
    auto body = g.RectsColoured(255, 150, 10);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].y, 240 - 52);
    EXPECT_FLOAT_EQ(g.Veil()->alpha, 240.0f / 384.0f);
    g.Step(3);
    // 240 already counts as the resting place, so later ticks must not push the panel on to 264.
    EXPECT_EQ(g.app.PauseY, 240);
}

}  // namespace
