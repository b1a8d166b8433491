// The first round of a game, played through the pointer: the deal, the
// sounds of landing and turning, the hold, the board turning face down, the
// reveal, the picks and their score.
#include <algorithm>
#include <cmath>
#include <set>

#include "game_player.h"

namespace {

using board::Cell;

// Ticks counted from the tick that deals the board. The opening cards rise
// from 64, 96, 128 and 160 steps below; each is heard 10 ticks before it
// lands and turns face up over the 20 ticks from its landing, heard when
// edge-on 8 ticks in.
constexpr long kLandCues[] = {54, 86, 118, 150};
constexpr long kTurnCues[] = {72, 104, 136, 168};
constexpr long kLastFaceUp = 179;
constexpr long kBoardTurns = 239;   // 60 settled ticks, 180 to 239
constexpr long kFaceDownAll = 259;  // 20 ticks of turning, silent
constexpr long kFirstReveal = 289;  // 29 settled ticks after 260
constexpr long kSecondReveal = 317; // the first turn (20) and 8 more

TEST(FirstRound, DealHoldRevealAndAWonRoundAtEachDifficulty) {
    struct Case {
        int difficulty, hints, hintsAfter, phaseAfter;
    } cases[] = {{1, 6, 4, PhaseHold}, {2, 2, 0, PhaseHold}, {3, 0, 0, PhaseShuffle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        Player p(c.difficulty);
        MyApp& app = p.app;

        // The deal: 11 by 6 on the default screen, the block in columns 5
        // and 6, rows 2 and 3, all below their cells and face down.
        EXPECT_EQ(app.Mode, ModeGame);
        EXPECT_EQ(app.BoardW, 11);
        EXPECT_EQ(app.BoardH, 6);
        const int block[] = {Cell(5, 2), Cell(6, 2), Cell(5, 3), Cell(6, 3)};
        const int values[] = {1, 2, 2, 1}, rises[] = {64, 96, 128, 160};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.Value(block[i]), values[i]);
            EXPECT_EQ(p.OffsetY(block[i]), rises[i]);
            EXPECT_EQ(p.Flip(block[i]), -20);
        }
        EXPECT_EQ(app.Hints, c.hints);
        EXPECT_EQ(app.Lives, 3);
        EXPECT_EQ(app.PairCount, 2);
        EXPECT_EQ(app.Phase, PhaseHold);

        p.Steps(static_cast<int>(kLastFaceUp));
        for (int cell : block) EXPECT_EQ(p.Flip(cell), 0);
        ASSERT_EQ(p.SoundsOf(SfxLand).size(), 4u);
        std::vector<long> turns;
        for (const auto& s : p.sounds)
            if (Player::IsTurnSound(s.slot)) turns.push_back(s.tick);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.SoundsOf(SfxLand)[i].tick, kLandCues[i]);
        EXPECT_EQ(turns, std::vector<long>(std::begin(kTurnCues), std::end(kTurnCues)));

        // The hold, then the whole board turns over with one sound of its own.
        p.Steps(static_cast<int>(kBoardTurns - kLastFaceUp - 1));
        EXPECT_EQ(app.Phase, PhaseHold);
        p.Step();
        EXPECT_EQ(app.Phase, PhaseSequence);
        ASSERT_EQ(p.SoundsOf(SfxBoardTurn).size(), 1u);
        EXPECT_EQ(p.SoundsOf(SfxBoardTurn)[0].tick, kBoardTurns);
        p.Steps(static_cast<int>(kFaceDownAll - kBoardTurns));
        for (int cell : block) EXPECT_EQ(p.Flip(cell), -20);
        EXPECT_EQ(p.sounds.back().slot, SfxBoardTurn) << "the board turns silently";

        // The reveal: the sequence is a permutation, shown in its order.
        p.Steps(static_cast<int>(kFirstReveal - kFaceDownAll - 1));
        EXPECT_TRUE(p.shown.empty());
        p.Step();
        ASSERT_EQ(p.shown.size(), 1u);
        p.Steps(static_cast<int>(kSecondReveal - kFirstReveal - 1));
        EXPECT_EQ(app.Phase, PhaseReveal);
        p.Step();
        EXPECT_EQ(app.Phase, PhasePick);
        ASSERT_EQ(p.shown.size(), 2u);
        EXPECT_EQ(std::set<int>({app.Sequence[1], app.Sequence[2]}), std::set<int>({1, 2}));
        EXPECT_EQ(p.Value(p.shown[0]), app.Sequence[1]);
        EXPECT_EQ(p.Value(p.shown[1]), app.Sequence[2]);
        p.Steps(20);
        std::vector<long> revealTurns;
        for (const auto& s : p.sounds)
            if (Player::IsTurnSound(s.slot) && s.tick > kBoardTurns) revealTurns.push_back(s.tick);
        EXPECT_EQ(revealTurns, (std::vector<long>{kFirstReveal + 9, kSecondReveal + 9}));

        // Two right picks and the round bonus: 1 + 2 + 5.
        p.sounds.clear();
        ASSERT_TRUE(p.PlayRound());
        ASSERT_TRUE(p.AwaitJudging());
        EXPECT_EQ(app.Score, 8);
        EXPECT_EQ(app.Combo, 2);
        EXPECT_EQ(app.Lives, 3);
        EXPECT_EQ(app.Progress, 1);
        EXPECT_EQ(app.Hints, c.hintsAfter);
        EXPECT_EQ(app.Phase, c.phaseAfter);
        std::vector<int> slots;
        for (const auto& s : p.sounds)
            if (!Player::IsTurnSound(s.slot)) slots.push_back(s.slot);
        EXPECT_EQ(slots, (std::vector<int>{SfxCorrect, SfxCorrect, SfxRoundWon}));
        // Judged on the first settled tick: after the last picked card's turn.
        ASSERT_EQ(p.SoundsOf(SfxRoundWon).size(), 1u);
        EXPECT_EQ(p.SoundsOf(SfxRoundWon)[0].tick, p.SoundsOf(SfxCorrect)[1].tick + 21);
    }
}

TEST(FirstRound, AWrongPickLosesTheRoundAndAHeart) {
    Player p(2);
    ASSERT_TRUE(p.PlayRound({1}));
    EXPECT_EQ(p.app.Combo, 0);
    EXPECT_EQ(p.app.Hints, 0) << "wrong picks use up hints too";
    p.app.Particles.fill(0);
    ASSERT_TRUE(p.AwaitJudging());
    // The lost heart bursts from the row of hearts (and has moved once).
    int sparks = 0;
    for (int i = 0; i < 50; ++i) {
        const float* q = &p.app.Particles[10 * i];
        if (q[0] == 0) continue;
        ++sparks;
        EXPECT_LE(std::abs(q[1] - 320), 8);
        EXPECT_LE(q[2], 466);
        EXPECT_GE(q[2], 456);
        EXPECT_EQ(q[6], 255);
    }
    EXPECT_EQ(sparks, 16);
    EXPECT_EQ(p.app.Score, 0);
    EXPECT_EQ(p.app.Lives, 2);
    EXPECT_EQ(p.app.Progress, 0);
    EXPECT_EQ(p.app.ComboGoal, 10);
    std::vector<int> slots;
    for (const auto& s : p.sounds)
        if (s.slot == SfxWrong || s.slot == SfxCorrect || s.slot == SfxRoundLost)
            slots.push_back(s.slot);
    EXPECT_EQ(slots, (std::vector<int>{SfxWrong, SfxWrong, SfxRoundLost}));
}

TEST(FirstRound, AHeldPointerDraggedAcrossTheBoardPicksEachCard) {
    Player p(3);
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    const int first = p.FaceDown(p.Value(p.shown[0]));
    const int second = p.FaceDown(p.Value(p.shown[1]));
    p.h.MoveTo(p.ScreenX(first), p.ScreenY(first));
    p.h.Press();
    p.Step();
    EXPECT_EQ(p.app.PickCount, 1);
    p.h.MoveTo(p.ScreenX(second), p.ScreenY(second));
    p.Step();
    EXPECT_EQ(p.app.PickCount, 2);
    p.h.Release();
    ASSERT_TRUE(p.AwaitJudging());
    EXPECT_EQ(p.app.Score, 8);
}

TEST(FirstRound, NoPickOutsideTheCardWhileThePressIsUsedOrOnceTheGameEnded) {
    Player p(3);
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    const int c = p.FaceDown(p.Value(p.shown[0]));
    // The pick box is 44 by 60 around the cell centre, edges excluded.
    p.h.MoveTo(p.ScreenX(c) + 22, p.ScreenY(c));
    p.h.Press();
    p.Step();
    p.h.MoveTo(p.ScreenX(c), p.ScreenY(c) - 30);
    p.Step();
    EXPECT_EQ(p.app.PickCount, 0);
    // A press already used by a button picks nothing.
    p.app.ClickLatch = 1;
    p.h.MoveTo(p.ScreenX(c), p.ScreenY(c));
    p.Step();
    EXPECT_EQ(p.app.PickCount, 0);
    p.h.Release();
    p.Step();
    // Nor once the game has ended (the pause panel's quit).
    p.app.GameEnded = 1;
    p.Pick(c);
    EXPECT_EQ(p.app.PickCount, 0);
    p.app.GameEnded = 0;
    p.Pick(c);
    EXPECT_EQ(p.app.PickCount, 1);

    // The last pick on an otherwise still board: judged only once it has turned.
    ASSERT_TRUE(p.StepUntil([&] { return p.Still(); }));
    const int last = p.FaceDown(p.Value(p.shown[1]));
    p.h.MoveTo(p.ScreenX(last), p.ScreenY(last));
    p.h.Press();
    p.Step();
    EXPECT_EQ(p.app.PickCount, 2);
    EXPECT_EQ(p.app.Phase, PhasePick);
    p.h.Release();
    p.Steps(20);
    EXPECT_EQ(p.app.Phase, PhasePick);
    p.Step();
    EXPECT_NE(p.app.Phase, PhasePick);
}

}  // namespace
