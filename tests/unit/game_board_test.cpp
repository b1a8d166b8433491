// The board on its own, in small fixtures: the deal on screens of several
// sizes, which cells take a new card, and the searches on boards that the
// rules would never build (nearly full, repeated values, a shrunk screen),
// which must all end.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game_player.h"

namespace {

using board::Cell;

struct Card {
    int x, y, value;
};

// An app with the platform in place but nothing loaded and sound off.
class BoardFixture : public testing::Test {
protected:
    BoardFixture() : h(SourcePath("tests/unit/no-data/")), app(*h.app) {}
    ~BoardFixture() override { ResetGlobals(); }

    // An empty 11 by 6 board holding `cards`.
    void Lay(std::initializer_list<Card> cards) {
        app.Board.fill(0);
        for (int c = 0; c < 225; ++c) app.Board[PlaneFlip + c] = board::kFaceDown;
        for (const Card& k : cards) app.Board[PlaneValue + Cell(k.x, k.y)] = k.value;
        app.FitBoard();
    }
    // Every cell of the board holds `value` except the ones listed.
    void Fill(int value, std::initializer_list<Card> except) {
        Lay({});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) app.Board[PlaneValue + Cell(x, y)] = value;
        for (const Card& k : except) app.Board[PlaneValue + Cell(k.x, k.y)] = k.value;
    }
    int Value(int x, int y) const { return app.Board[PlaneValue + Cell(x, y)]; }

    Harness h;
    MyApp& app;
};

TEST_F(BoardFixture, TheOpeningBlockSitsInTheMiddleOfTheScreen) {
    struct Case {
        float w, h;
        int boardW, boardH, cx, cy, x0, y0;
    } cases[] = {
        {640, 480, 11, 6, 5, 2, 70, 75},
        {640, 384, 11, 4, 5, 1, 70, 93},
        {360, 480, 5, 6, 2, 2, 80, 75},
        {600, 480, 10, 6, 4, 2, 75, 75},  // an even width puts it left of the middle
        {100, 100, 2, 2, 0, 0, 25, 17},   // too small: still 2 by 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h);
        jscrw = c.w;
        jscrh = c.h;
        app.LoadGame();
        EXPECT_EQ(app.BoardW, c.boardW);
        EXPECT_EQ(app.BoardH, c.boardH);
        EXPECT_EQ(Value(c.cx, c.cy), 1);
        EXPECT_EQ(Value(c.cx + 1, c.cy), 2);
        EXPECT_EQ(Value(c.cx, c.cy + 1), 2);
        EXPECT_EQ(Value(c.cx + 1, c.cy + 1), 1);
        app.Game();
        // One tick in, the top-left card has risen by one step of 8.
        const float x = static_cast<float>(c.x0 + 50 * c.cx);
        const float y = static_cast<float>(c.y0 + 66 * c.cy + 8 * 63);
        int found = 0;
        for (const auto& r : h.ImagesOf(ImgDeck)) found += r.x == x && r.y == y;
        EXPECT_EQ(found, 1);
    }
}

TEST_F(BoardFixture, ANewGameClearsTheLastOneButNotTheShownScore) {
    app.Board.fill(7);
    app.Particles.fill(2);
    app.Score = 500;
    app.ShownScore = 480;
    app.GameEnded = 1;
    app.OverTimer = 90;
    app.Combo = 33;
    app.ComboGoal = 40;
    app.Level = 9;
    app.Progress = 3;
    app.Lives = 0;
    app.PairCount = app.RevealCount = 12;
    app.Phase = PhaseShuffle;
    app.Difficulty = 1;
    h.hl.SetNow(12.345);
    app.LoadGame();
    int cards = 0;
    for (int c = 0; c < 225; ++c) {
        cards += app.Board[PlaneValue + c] != 0;
        if (app.Board[PlaneValue + c] == 0) {
            EXPECT_EQ(app.Board[PlaneFlip + c], -20);
            EXPECT_EQ(app.Board[PlaneFlipStep + c], 0);
            EXPECT_EQ(app.Board[PlaneOffsetY + c], 0);
            EXPECT_EQ(app.Board[PlaneOffsetX + c], 0);
        }
    }
    EXPECT_EQ(cards, 4);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(app.Particles[10 * i], 0);
    EXPECT_EQ(app.Mode, ModeGame);
    EXPECT_EQ(app.Score, 0);
    EXPECT_EQ(app.ShownScore, 480);
    EXPECT_EQ(app.GameEnded, 0);
    EXPECT_EQ(app.OverTimer, 0);
    EXPECT_EQ(app.Combo, 0);
    EXPECT_EQ(app.ComboGoal, 10);
    EXPECT_EQ(app.Level, 1);
    EXPECT_EQ(app.Progress, 0);
    EXPECT_EQ(app.Lives, 3);
    EXPECT_EQ(app.PairCount, 2);
    EXPECT_EQ(app.RevealCount, 2);
    EXPECT_EQ(app.Phase, PhaseHold);
    EXPECT_EQ(app.PhaseTimer, 60);
    EXPECT_EQ(app.Hints, 6);
    EXPECT_EQ(Seed, 12345);
}

TEST_F(BoardFixture, ANewCardGoesNextToACardAndTheLastNeighbourLookedAtDecides) {
    // Neighbours are looked at below, above, right, left; v is 5.
    struct Case {
        const char* what;
        std::initializer_list<Card> cards;
        int x, y, accepted;
    } cases[] = {
        {"next to another value", {{5, 2, 3}}, 4, 2, 1},
        {"next to the same value", {{5, 2, 5}}, 4, 2, 0},
        {"left beats below", {{4, 3, 5}, {3, 2, 3}}, 4, 2, 1},
        {"left of the same value", {{4, 3, 3}, {3, 2, 5}}, 4, 2, 0},
        {"above beats below", {{4, 3, 5}, {4, 1, 3}}, 4, 2, 1},
        {"above the same value", {{4, 3, 3}, {4, 1, 5}}, 4, 2, 0},
        {"right beats above", {{4, 1, 5}, {5, 2, 3}}, 4, 2, 1},
        {"right of the same value", {{4, 1, 3}, {5, 2, 5}}, 4, 2, 0},
        {"the cell is taken", {{4, 2, 3}, {5, 2, 1}}, 4, 2, 0},
        {"nothing next to it", {{8, 4, 3}}, 4, 2, 0},
        {"corner, card to the left", {{9, 5, 3}}, 10, 5, 1},
    };
    for (const auto& c : cases) {
        Lay(c.cards);
        EXPECT_EQ(app.AcceptsNewCard(c.x, c.y, 5), c.accepted) << c.what;
    }

    // Past the last column or row is off the board, whatever lies there.
    Lay({});
    app.Board[PlaneValue + Cell(11, 2)] = 3;
    app.Board[PlaneValue + Cell(4, 6)] = 3;
    EXPECT_EQ(app.AcceptsNewCard(10, 2, 5), 0);
    EXPECT_EQ(app.AcceptsNewCard(4, 5, 5), 0);
}

TEST_F(BoardFixture, NoSearchRunsForEverOnABoardTheRulesWouldNotBuild) {
    // A level-up on a board whose two empty cells only touch the new value
    // (11, pair 31): no pair is added.
    Fill(11, {{0, 0, 0}, {10, 5, 0}});
    app.PairCount = app.RevealCount = 30;
    app.AddPair();
    EXPECT_EQ(app.PairCount, 30);
    EXPECT_EQ(app.RevealCount, 30);
    EXPECT_EQ(Value(0, 0), 0);
    EXPECT_EQ(Value(10, 5), 0);
    EXPECT_EQ(app.Phase, PhaseHold);
    EXPECT_EQ(app.PhaseTimer, 60);

    // Room for the first card only: it is taken back.
    Fill(11, {{0, 0, 0}, {1, 0, 3}, {10, 5, 0}});
    app.PairCount = app.RevealCount = 30;
    app.AddPair();
    EXPECT_EQ(app.PairCount, 30);
    EXPECT_EQ(Value(0, 0), 0);
    EXPECT_EQ(Value(10, 5), 0);

    // Room for both: the pair is added.
    Fill(11, {{0, 0, 0}, {1, 0, 3}, {9, 5, 0}, {8, 5, 4}, {10, 5, 2}});
    app.PairCount = app.RevealCount = 30;
    app.AddPair();
    EXPECT_EQ(app.PairCount, 31);
    EXPECT_EQ(Value(0, 0), 11);
    EXPECT_EQ(Value(9, 5), 11);

    // Fewer than two empty cells: the level-up adds nothing.
    Fill(11, {{0, 0, 0}});
    app.PairCount = app.RevealCount = 32;
    app.AddPair();
    EXPECT_EQ(app.PairCount, 32);

    // A reveal with no face-down card of the value moves on.
    Lay({{5, 2, 1}, {6, 2, 1}});
    app.Phase = PhaseReveal;
    app.PhaseTimer = 1;
    app.ShownCount = 0;
    app.RevealCount = 2;
    app.Sequence[1] = 7;
    app.RunPhase(1);
    EXPECT_EQ(app.ShownCount, 1);
    EXPECT_EQ(app.PhaseTimer, 8);
    EXPECT_EQ(app.Board[PlaneFlipStep + Cell(5, 2)] + app.Board[PlaneFlipStep + Cell(6, 2)], 0);

    // A shuffle with no two different neighbours ends without a swap.
    Lay({{5, 2, 1}, {6, 2, 1}, {9, 0, 2}});
    app.Phase = PhaseShuffle;
    app.PhaseTimer = 1;
    app.SwapCount = 0;
    app.PairCount = 1;
    app.RunPhase(1);
    EXPECT_EQ(Value(5, 2), 1);
    EXPECT_EQ(Value(9, 0), 2);
    EXPECT_EQ(app.Board[PlaneOffsetX + Cell(5, 2)], 0);
    EXPECT_EQ(app.Phase, PhaseHold);
    EXPECT_EQ(app.SwapCount, 0);
}

TEST_F(BoardFixture, ARoundOfRepeatedValuesIsAPermutationOfThePairs) {
    Lay({});
    app.PairCount = 25;
    app.Phase = PhaseSequence;
    Seed = 4321;
    app.RunPhase(1);
    std::vector<int> seq(app.Sequence.begin() + 1, app.Sequence.begin() + 26), pairs;
    for (int k = 1; k <= 25; ++k) pairs.push_back(board::PairValue(k));
    EXPECT_NE(seq, pairs);
    std::sort(seq.begin(), seq.end());
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(seq, pairs);
    EXPECT_EQ(app.Phase, PhaseReveal);
    EXPECT_EQ(app.PhaseTimer, 29);
}

TEST_F(BoardFixture, TheRoundDrawsItsRandomNumbersInTheirOrder) {
    Lay({{5, 2, 1}, {6, 2, 2}, {5, 3, 2}, {6, 3, 1}});
    app.PairCount = app.RevealCount = 2;

    // The sequence: entry k trades places with entry trunc(Rnd(1, n + 1)).
    int order[3] = {0, 1, 2};
    Seed = 31;
    for (int k = 1; k <= 2; ++k) std::swap(order[k], order[static_cast<int>(Rnd(1, 3))]);
    Seed = 31;
    app.Phase = PhaseSequence;
    app.RunPhase(1);
    EXPECT_EQ(app.Sequence[1], order[1]);
    EXPECT_EQ(app.Sequence[2], order[2]);

    // The reveal: a column, then a row, until a face-down card of the value.
    int seed = Seed, want = -1;
    while (want < 0) {
        const int x = static_cast<int>(Rnd(11)), y = static_cast<int>(Rnd(6));
        if (Value(x, y) == app.Sequence[1]) want = Cell(x, y);
    }
    int after = Seed;
    Seed = seed;
    app.PhaseTimer = 1;
    app.RunPhase(1);
    EXPECT_EQ(app.Board[PlaneFlipStep + want], 1);
    EXPECT_EQ(Seed, after);

    // A swap: a column, a row and a direction per try, then the sound's rate.
    seed = Seed;
    int sx = -1, sy = -1, sd = -1;
    while (sd < 0) {
        const int x = static_cast<int>(Rnd(11)), y = static_cast<int>(Rnd(6));
        const int d = static_cast<int>(Rnd(2));
        const int px = d == 0 ? x + 1 : x, py = d == 0 ? y : y + 1;
        if (px < 11 && py < 6 && Value(x, y) != 0 && Value(px, py) != 0 &&
            Value(x, y) != Value(px, py)) {
            sx = x, sy = y, sd = d;
        }
    }
    Rnd();
    after = Seed;
    Seed = seed;
    const int before = Value(sx, sy);
    app.Phase = PhaseShuffle;
    app.PhaseTimer = 1;
    app.SwapCount = 0;
    app.RunPhase(1);
    EXPECT_EQ(Seed, after);
    EXPECT_NE(Value(sx, sy), before);
    EXPECT_EQ(app.Board[(sd == 0 ? PlaneOffsetX : PlaneOffsetY) + Cell(sx, sy)], sd == 0 ? 6 : 8);
    EXPECT_EQ(app.SwapCount, 1);
    EXPECT_EQ(app.PhaseTimer, 15);
}

TEST_F(BoardFixture, CardsStayOnTheBoardWhenTheScreenShrinksMidGame) {
    app.LoadGame();  // cards in columns 5 and 6, rows 2 and 3
    jscrw = 300;
    jscrh = 200;
    app.FitBoard();
    EXPECT_EQ(app.BoardW, 7);
    EXPECT_EQ(app.BoardH, 4);
    // So the one face-down 1, in the far corner, can still be revealed.
    app.Board[PlaneFlip + Cell(5, 2)] = 0;
    EXPECT_EQ(app.RevealCell(1), Cell(6, 3));
}

// A card's step, with the sound files loaded so each effect is heard by name.
TEST(CardStep, SlidesTurnsAndSoundsEachInTurn) {
    struct Case {
        const char* what;
        int offY, offX, flip, flipStep, phase;
        int wantOffY, wantOffX, wantFlip, wantFlipStep, moving, sound;  // 0: none, -1: a turn
    } cases[] = {
        {"rising", 40, 0, -20, 1, PhaseHold, 39, 0, -20, 1, 1, 0},
        {"heard 10 before landing", 11, 0, -20, 1, PhaseHold, 10, 0, -20, 1, 1, SfxLand},
        {"lands and starts to turn", 1, 0, -20, 1, PhaseHold, 0, 0, -19, 1, 1, 0},
        {"from above, silently", -8, 0, -20, 1, PhaseHold, -7, 0, -20, 1, 1, 0},
        {"sliding across", 0, 6, 0, 0, PhaseShuffle, 0, 5, 0, 0, 1, 0},
        {"edge-on, face coming", 0, 0, -12, 1, PhaseReveal, 0, 0, -11, 1, 1, -1},
        {"edge-on, going down", 0, 0, 8, 1, PhaseHold, 0, 0, 9, 1, 1, -1},
        {"the whole board turns", 0, 0, 8, 1, PhaseSequence, 0, 0, 9, 1, 1, 0},
        {"comes to rest face up", 0, 0, -1, 1, PhaseReveal, 0, 0, 0, 0, 1, 0},
        {"comes to rest face down", 0, 0, 19, 1, PhaseSequence, 0, 0, -20, 0, 1, 0},
        {"at rest", 0, 0, -20, 0, PhasePick, 0, 0, -20, 0, 0, 0},
    };
    Harness h(GameData());
    h.StartAndLoad();
    MyApp& app = *h.app;
    const int c = Cell(3, 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        app.Board[PlaneOffsetY + c] = k.offY;
        app.Board[PlaneOffsetX + c] = k.offX;
        app.Board[PlaneFlip + c] = k.flip;
        app.Board[PlaneFlipStep + c] = k.flipStep;
        app.Phase = k.phase;
        Seed = 777;
        // The rate is drawn first, then (for a turn) the variant.
        const float rate = Rnd(0.8f, 1.2f);
        const int variant = static_cast<int>(std::floor(Rnd(11.0f, 16.9f)));
        Seed = 777;
        h.hl.channelLog.clear();
        EXPECT_EQ(app.StepCard(c), k.moving);
        EXPECT_EQ(app.Board[PlaneOffsetY + c], k.wantOffY);
        EXPECT_EQ(app.Board[PlaneOffsetX + c], k.wantOffX);
        EXPECT_EQ(app.Board[PlaneFlip + c], k.wantFlip);
        EXPECT_EQ(app.Board[PlaneFlipStep + c], k.wantFlipStep);
        const auto played = h.Played();
        if (k.sound == 0) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(Seed, 777);
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        const int slot = k.sound == SfxLand ? SfxLand : variant;
        EXPECT_EQ(played[0], GameData() + SoundFile(slot));
        float heardRate = 0;
        for (const auto& op : h.hl.channelLog)
            if (op.op == HeadlessPlatform::ChannelOp::Rate) heardRate = op.value;
        EXPECT_EQ(heardRate, rate);
    }
}

}  // namespace
