// The game's picture, read from the display list: cards turning, the hint
// glow, the deck tints, the score line, the hearts and the sparks; and a
// paused game, which stands still while its sparks fly on.
#include <cmath>
#include <string>

#include "game_player.h"

namespace {

using board::Cell;
using Record = Harness::Record;

// The card record drawn at (x, y), if any.
const Record* CardAt(const std::vector<Record>& cards, float x, float y) {
    for (const auto& r : cards)
        if (r.x == x && r.y == y) return &r;
    return nullptr;
}

// The hint glows: parts frames drawn at size 4 (sparks are drawn at 1.5).
std::vector<Record> Glows(const Harness& h) {
    std::vector<Record> out;
    for (const auto& r : h.ImagesOf(ImgParts))
        if (r.w == 4) out.push_back(r);
    return out;
}

// The glyphs of one line of bitmap text, without the spaces (not drawn).
std::string LineAt(const Harness& h, float y) {
    std::string s;
    for (const auto& r : h.ImagesOf(ImgFont))
        if (r.y == y) s += static_cast<char>(static_cast<int>(r.frame) + 32);
    return s;
}

TEST(Picture, ACardRisesThenTurnsAboutItsUprightAxis) {
    // The first opening card, in cell (5, 2) at (320, 207), lands on tick 64.
    // The frame follows Flip before the tick's step, the width Flip after it.
    struct Row {
        long tick;
        float y;
        int frame;
        float width;
    } rows[] = {
        {1, 207 + 8 * 63, 23, 1},          // rising, face down
        {64, 207, 23, 0.98769f},           // landed: Flip -20 to -19
        {73, 207, 23, 0},                  // -11 to -10: edge-on
        {74, 207, 0, 0.15643f},            // -10 to -9: the face, value 1
        {83, 207, 0, 1},                   // face up
        {249, 207, 0, 0},                  // turning down: 9 to 10
        {250, 207, 0, 0.15643f},           // 10 to 11 still shows the face
        {251, 207, 23, 0.30902f},          // 11 to 12: the back
        {259, 207, 23, 1},                 // 19 to 20, which is -20 at once
    };
    Player p(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "tick " << row.tick);
        p.Steps(static_cast<int>(row.tick - p.tick));
        const auto cards = p.h.ImagesOf(ImgDeck);
        const Record* r = CardAt(cards, 320, row.y);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->frame, row.frame);
        EXPECT_NEAR(r->w, row.width, 1e-4);
        EXPECT_EQ(r->h, 1);
    }
    EXPECT_EQ(p.Flip(Cell(5, 2)), -20);
}

TEST(Picture, TheHintGlowPulsesOnBothCardsOfTheValueDueNext) {
    Player p(1);
    MyApp& app = p.app;
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    bool dark = false, bright = false;
    for (int round = 0; round < 2; ++round) {
        const int due = app.Sequence[app.PickCount + 1];
        for (int t = 0; t < 30; ++t) {
            p.Step();
            const float blink = Millisecs() % 800 < 400 ? 80.0f : 255.0f;
            (blink == 80 ? dark : bright) = true;
            const auto glows = Glows(p.h);
            ASSERT_EQ(glows.size(), 2u);
            for (const auto& g : glows) {
                EXPECT_EQ(g.frame, 1);
                EXPECT_EQ(g.r, 40);
                EXPECT_EQ(g.g, blink);
                EXPECT_EQ(g.alpha, 0.8f);
                // On a card of the due value, drawn right under it.
                const int c = Cell((static_cast<int>(g.x) - 70) / 50, (static_cast<int>(g.y) - 75) / 66);
                EXPECT_EQ(p.Value(c), due);
            }
            for (const auto& card : p.h.ImagesOf(ImgDeck)) EXPECT_EQ(card.g, 255);
        }
        p.Pick(p.FaceDown(due));
    }
    EXPECT_TRUE(dark && bright);

    // No glow once the hints have run out.
    app.Hints = 0;
    p.Step();
    EXPECT_TRUE(Glows(p.h).empty());
}

TEST(Picture, TheDeckSetsTheTintOverTheBackground) {
    struct Tint {
        int deck;
        float r, g, b, a;
    } tints[] = {{1, 0, 0, 80, 0.6f},    {2, 140, 0, 0, 0.6f},    {3, 140, 80, 0, 0.6f},
                 {4, 80, 0, 80, 0.6f},   {5, 140, 140, 20, 0.4f}, {6, 0, 80, 0, 0.8f},
                 {7, 0, 0, 0, 1.0f},     {8, 140, 120, 100, 0.5f}, {9, 0, 0, 80, 0.6f}};
    Player p(3);
    for (const Tint& t : tints) {
        SCOPED_TRACE(testing::Message() << "deck " << t.deck);
        p.app.Deck = t.deck;
        p.Step();
        const auto rec = p.h.Records();
        ASSERT_GE(rec.size(), 2u);
        EXPECT_EQ(rec[0].kind, ImgBackground);
        EXPECT_EQ(rec[0].x, 320);
        EXPECT_EQ(rec[0].y, 240);
        EXPECT_EQ(rec[0].w, 5);
        EXPECT_EQ(rec[1].kind, kRectKind);
        EXPECT_EQ(rec[1].x, -1);
        EXPECT_EQ(rec[1].w, 642);
        EXPECT_EQ(rec[1].h, 482);
        EXPECT_EQ(rec[1].r, t.r);
        EXPECT_EQ(rec[1].g, t.g);
        EXPECT_EQ(rec[1].b, t.b);
        EXPECT_EQ(rec[1].alpha, t.a);
        EXPECT_EQ(rec[2].r, 255) << "the tint does not spill onto the cards";
    }
}

TEST(Picture, TheShownScoreEasesDownAndTheLineShowsItWithTheCombo) {
    Player p(3);
    p.app.ShownScore = 100;
    const int expected[] = {84, 70, 59, 50, 42, 35, 30, 25, 21, 18, 15, 13, 11, 10, 9, 8, 7, 6, 0, 0};
    std::vector<int> shown;
    for (int i = 0; i < 20; ++i) {
        p.Step();
        shown.push_back(p.app.ShownScore);
        if (i == 0) {
            EXPECT_EQ(LineAt(p.h, 16), "Score00000084");
        }
    }
    EXPECT_EQ(shown, std::vector<int>(std::begin(expected), std::end(expected)));

    // Easing upward too; the combo keeps its last three digits.
    p.app.Score = 42;
    p.app.Combo = 1007;
    p.Step();
    EXPECT_EQ(p.app.ShownScore, 7);
    EXPECT_EQ(LineAt(p.h, 48), "007Combo");
    const auto glyphs = p.h.ImagesOf(ImgFont);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].g, 255);
    EXPECT_EQ(glyphs[0].r, 100);
    EXPECT_EQ(glyphs[0].alpha, 0.8f);
    EXPECT_EQ(glyphs[0].w, 2);
}

TEST(Picture, HeartsSitInARowJustRightOfTheMiddle) {
    struct Case {
        int lives;
        std::vector<float> xs;
    } cases[] = {{3, {304, 336, 368}}, {2, {320, 352}}, {1, {336}}, {0, {}}};
    Player p(3);
    for (const Case& c : cases) {
        p.app.Lives = c.lives;
        p.Step();
        std::vector<float> xs;
        for (const auto& r : p.h.ImagesOf(ImgHeart)) {
            xs.push_back(r.x);
            EXPECT_EQ(r.y, 464);
        }
        EXPECT_EQ(xs, c.xs) << c.lives << " lives";
    }
}

TEST(Paused, TheBoardStandsStillWhileSparksFlyOn) {
    Player p(1);
    MyApp& app = p.app;
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    const int c = p.FaceDown(p.Value(p.shown[0]));
    p.h.MoveTo(p.ScreenX(c), p.ScreenY(c));
    p.h.Press();
    p.Step();
    p.h.Release();
    p.h.Click(16, 16);  // the pause button
    ASSERT_EQ(app.Paused, 1);

    const auto board = app.Board;
    const int timer = app.PhaseTimer, phase = app.Phase;
    const auto sparks = app.Particles;
    p.Steps(10);
    EXPECT_EQ(app.Board, board);
    EXPECT_EQ(app.PhaseTimer, timer);
    EXPECT_EQ(app.Phase, phase);
    EXPECT_NE(app.Particles, sparks);
    for (const auto& r : p.h.ImagesOf(ImgDeck)) EXPECT_EQ(r.w, 1) << "full width while paused";
    EXPECT_EQ(Glows(p.h).size(), 2u) << "the hint still shows";

    app.Paused = 0;
    p.Step();
    EXPECT_NE(app.Board, board);
}

TEST(Sparks, EachBurstDrawsItsRandomValuesInOrderIntoTheHighestFreeSlots) {
    Harness h(SourcePath("tests/unit/no-data/"));
    MyApp& app = *h.app;
    struct Case {
        int burst, count;
        float kindTop, vyLow, vyHigh;
        bool paleRed;
    } cases[] = {{board::kBurstRight, 8, 4.9f, -8, 2, true},
                 {board::kBurstWrong, 8, 2.9f, -2, 8, false},
                 {board::kBurstHeart, 16, 2.9f, -8, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "burst " << c.burst);
        app.Particles.fill(0);
        Seed = 99;
        app.Burst(c.burst, 100, 200);
        Seed = 99;
        for (int n = 0; n < c.count; ++n) {
            const float* q = &app.Particles[10 * (49 - n)];
            EXPECT_EQ(q[0], std::floor(Rnd(1, c.kindTop)));
            EXPECT_EQ(q[1], 100);
            EXPECT_EQ(q[2], 200);
            EXPECT_EQ(q[3], Rnd(-8, 8));
            EXPECT_EQ(q[4], Rnd(c.vyLow, c.vyHigh));
            EXPECT_EQ(q[5], Rnd(0, 360));
            EXPECT_EQ(q[6], c.paleRed ? std::floor(Rnd(5, 8)) * 30 : 255);
            EXPECT_EQ(q[7], std::floor(Rnd(5, 8)) * 30);
            EXPECT_EQ(q[8], std::floor(Rnd(5, 8)) * 30);
        }
        EXPECT_EQ(app.Particles[10 * (49 - c.count)], 0);
    }

    // A nearly full pool spawns what fits and draws nothing for the rest.
    for (int i = 0; i < 50; ++i) app.Particles[10 * i] = i == 7 || i == 20 ? 0 : 1;
    Seed = 5;
    app.Burst(board::kBurstWrong, 0, 0);
    EXPECT_NE(app.Particles[70], 0);
    EXPECT_NE(app.Particles[200], 0);
    const int after = Seed;
    Seed = 5;
    for (int i = 0; i < 2 * 6; ++i) Rnd();  // six values for each spark spawned
    EXPECT_EQ(after, Seed);
}

TEST(Sparks, ASparkFallsSpinsAndIsFreedAfterLeavingTheScreen) {
    Harness h(SourcePath("tests/unit/no-data/"));
    MyApp& app = *h.app;
    const float start[10] = {3, 600, 100, 20, -1, 10, 150, 180, 210, 0};
    std::copy(start, start + 10, &app.Particles[0]);
    app.CLS2D(0, 0, 0, 1);
    app.StepParticles();
    const float* q = &app.Particles[0];
    EXPECT_EQ(q[1], 620);
    EXPECT_EQ(q[2], 99);
    EXPECT_FLOAT_EQ(q[4], -0.85f);
    EXPECT_EQ(q[5], 12);
    auto rec = h.Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, ImgParts);
    EXPECT_EQ(rec[0].frame, 2);
    EXPECT_EQ(rec[0].rot, -12);
    EXPECT_EQ(rec[0].w, 1.5f);
    EXPECT_EQ(rec[0].r, 150);
    EXPECT_EQ(rec[0].b, 210);
    EXPECT_EQ(app.SizeX, 1) << "drawing state reset afterwards";
    // Freed once beyond 32 units past the edge (640 + 32), after being drawn.
    for (float x : {640.0f, 660.0f}) {
        app.StepParticles();
        EXPECT_EQ(q[1], x);
        EXPECT_EQ(q[0], 3);
    }
    app.CLS2D(0, 0, 0, 1);
    app.StepParticles();
    EXPECT_EQ(q[1], 680);
    EXPECT_EQ(h.Records().size(), 1u);
    EXPECT_EQ(q[0], 0);
    app.CLS2D(0, 0, 0, 1);
    app.StepParticles();
    EXPECT_TRUE(h.Records().empty());
}

}  // namespace
