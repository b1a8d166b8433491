// Whole games played through the pointer: how won and lost rounds lead to
// shuffles and new pairs at each difficulty, a long perfect streak with its
// milestones and badges, and the end of the game after three lost rounds.
#include <set>
#include <string>

#include "game_player.h"

namespace {

using board::Cell;

// A board cell holding a card, and a neighbour on the board also holding one.
bool NextToACard(const Player& p, int c) {
    const int x = c % 15, y = c / 15;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const int nx = x + dx[i], ny = y + dy[i];
        if (nx >= 0 && ny >= 0 && nx < p.app.BoardW && ny < p.app.BoardH &&
            p.Value(Cell(nx, ny)) != 0)
            return true;
    }
    return false;
}

// Follows a shuffle to its end: PairCount swaps of two neighbouring cards
// on the board with different values, the first 7 settled ticks after the
// judging and each next one 15 settled ticks after the previous slide (6
// ticks across, 8 down).
void CheckShuffle(Player& p) {
    const long judged = p.tick;
    std::vector<long> at;
    std::vector<int> slide;
    while (p.app.Phase == PhaseShuffle && p.tick < judged + 2000) {
        const size_t before = p.SoundsOf(SfxSwap).size();
        p.Step();
        if (p.SoundsOf(SfxSwap).size() == before) continue;
        at.push_back(p.tick);
        int across = 0, down = 0;
        for (int c = 0; c < 225; ++c) {
            if (p.OffsetX(c) == 6) {
                ++across;
                EXPECT_EQ(p.OffsetX(c + 1), -6);
                EXPECT_LT(c % 15 + 1, p.app.BoardW) << "swapped across the edge";
                EXPECT_NE(p.Value(c), p.Value(c + 1));
            }
            if (p.OffsetY(c) == 8) {
                ++down;
                EXPECT_EQ(p.OffsetY(c + 15), -8);
                EXPECT_LT(c / 15 + 1, p.app.BoardH) << "swapped across the edge";
                EXPECT_NE(p.Value(c), p.Value(c + 15));
            }
        }
        ASSERT_EQ(across + down, 1);
        slide.push_back(across ? 6 : 8);
    }
    EXPECT_EQ(p.app.Phase, PhaseHold);
    EXPECT_EQ(p.app.PhaseTimer, 60);
    ASSERT_EQ(static_cast<int>(at.size()), p.app.PairCount);
    EXPECT_EQ(at[0], judged + 7);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], slide[i - 1] + 15);
}

TEST(Progress, ShufflesAndNewPairsFollowWonAndLostRoundsByDifficulty) {
    // One letter per round: W won, L lost; then what follows the round:
    // '-' the hold, 'S' a shuffle, 'P' a new pair.
    struct Case {
        int difficulty;
        std::string rounds, follows;
    } cases[] = {
        {1, "WWWWLWWW", "--S-S--P"},  // a lost round from 4 lands on 3
        {2, "WWWWLW", "-SSP--"},      // Progress never drops below 0
        {3, "WWLW", "SP-S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        Player p(c.difficulty);
        MyApp& app = p.app;
        std::string follows;
        for (size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "round " << r + 1);
            const int pairs = app.PairCount, level = app.Level;
            ASSERT_TRUE(p.PlayRound(c.rounds[r] == 'W' ? std::vector<int>{} : std::vector<int>{1}));
            ASSERT_TRUE(p.AwaitJudging());
            EXPECT_EQ(app.Hints, std::max(0, p.startHints - p.picks)) << "one hint per pick";
            if (app.Phase == PhaseShuffle) {
                follows += 'S';
                CheckShuffle(p);
            } else if (app.PairCount == pairs + 1) {
                follows += 'P';
                EXPECT_EQ(app.Level, level + 1);
                EXPECT_EQ(app.Progress, 0);
                EXPECT_EQ(app.RevealCount, app.PairCount);
                EXPECT_EQ(app.Phase, PhaseHold);
                EXPECT_EQ(app.PhaseTimer, 60);
                // The new pair rises from below into two cells next to cards.
                std::set<int> rises;
                for (int cell = 0; cell < 225; ++cell) {
                    if (p.Value(cell) != board::PairValue(app.PairCount) || p.OffsetY(cell) == 0)
                        continue;
                    rises.insert(p.OffsetY(cell));
                    EXPECT_LT(cell % 15, app.BoardW);
                    EXPECT_LT(cell / 15, app.BoardH);
                    EXPECT_TRUE(NextToACard(p, cell)) << "cell " << cell;
                }
                EXPECT_EQ(rises, (std::set<int>{64, 96}));
            } else {
                follows += '-';
                EXPECT_EQ(app.Phase, PhaseHold);
                EXPECT_EQ(app.PhaseTimer, 30);
            }
        }
        EXPECT_EQ(follows, c.follows);
        EXPECT_EQ(app.Lives, 3 - static_cast<int>(std::count(c.rounds.begin(), c.rounds.end(), 'L')));
    }
}

TEST(LongGame, AStreakOfAHundredEarnsEachBadgeOnceThenThreeLostRoundsEndTheGame) {
    Player p(3);
    MyApp& app = p.app;
    // What the badge notices hold in the tick each badge sound plays.
    std::vector<std::pair<int, std::set<int>>> notices;  // combo, badges on show
    p.afterTick = [&] {
        if (p.sounds.empty() || p.sounds.back().tick != p.tick) return;
        for (const auto& s : p.sounds)
            if (s.tick == p.tick && s.slot == SfxBadge) {
                std::set<int> onShow;
                for (int k = 0; k < 13; ++k)
                    if (app.ToastTime[k] > 0) onShow.insert(app.ToastBadge[k]);
                notices.push_back({app.Combo, onShow});
            }
    };
    for (int round = 0; app.Combo < 100; ++round) {
        ASSERT_LT(round, 40);
        ASSERT_TRUE(p.PlayRound());
        ASSERT_TRUE(p.AwaitJudging());
    }
    EXPECT_EQ(app.Lives, 3);

    // Milestones every 10, badges at 10, 20, 50 and 100, each in its own tick.
    auto streakAt = [&](int slot) {
        std::vector<int> combos;
        int right = 0;
        for (const auto& s : p.sounds) {
            if (s.slot == SfxCorrect) ++right;
            if (s.slot == slot) combos.push_back(right + 1);  // sounded just before its pick
        }
        return combos;
    };
    EXPECT_EQ(streakAt(SfxComboGoal), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(streakAt(SfxBadge), (std::vector<int>{10, 20, 50, 100}));
    ASSERT_EQ(notices.size(), 4u);
    const int badgeAt[] = {10, 20, 50, 100};
    for (int b = 0; b < 4; ++b) {
        EXPECT_TRUE(app.Badges[b]);
        EXPECT_EQ(notices[b].first, badgeAt[b]);
        EXPECT_TRUE(notices[b].second.count(b)) << "no notice for badge " << b;
    }
    std::set<long> ticks;
    for (const auto& s : p.SoundsOf(SfxBadge)) ticks.insert(s.tick);
    EXPECT_EQ(ticks.size(), 4u);

    // A wrong first pick (which leaves the last pick wrong too): the streak
    // and the milestone start again, the next right pick scores 1, and the
    // round costs a heart.
    p.sounds.clear();
    const int score = app.Score, pairs = app.PairCount;
    ASSERT_TRUE(p.PlayRound({1}));
    EXPECT_EQ(app.Combo, 0);
    EXPECT_EQ(app.ComboGoal, 10);
    ASSERT_TRUE(p.AwaitJudging());
    EXPECT_EQ(app.Score, score + (pairs - 2) * (pairs - 1) / 2);
    EXPECT_EQ(app.Lives, 2);
    EXPECT_EQ(p.SoundsOf(SfxWrong).size(), 2u);
    EXPECT_EQ(p.SoundsOf(SfxRoundLost).size(), 1u);
    EXPECT_EQ(p.SoundsOf(SfxComboGoal).size(), 0u);
    p.sounds.clear();

    // A new streak past 10 sounds its milestone but earns nothing new.
    while (app.Combo < 10) {
        ASSERT_TRUE(p.PlayRound());
        ASSERT_TRUE(p.AwaitJudging());
    }
    EXPECT_EQ(streakAt(SfxComboGoal), std::vector<int>{10});
    EXPECT_TRUE(p.SoundsOf(SfxBadge).empty());

    // Two more lost rounds end the game; its score stays.
    ASSERT_TRUE(p.PlayRound({1}));
    ASSERT_TRUE(p.AwaitJudging());
    EXPECT_EQ(app.GameEnded, 0);
    ASSERT_TRUE(p.PlayRound({1}));
    ASSERT_TRUE(p.AwaitJudging());
    EXPECT_EQ(app.Lives, 0);
    EXPECT_EQ(app.GameEnded, 1);
    const int final = app.Score;
    p.Steps(60);
    EXPECT_EQ(app.Score, final);
}

}  // namespace
