// A deck of two faces a pair: each pair on the board shows face A on one
// card and face B on the other, from the deal through every swap and every
// pair added; a card of face B is drawn from the B sheet, and a deck
// without one draws exactly as before.
#include <map>
#include <vector>

#include "game_player.h"

namespace {

// Each value on the board once as A and once as B, and the cards that show B.
void ExpectOneFaceOfEach(const Player& p) {
    std::map<int, std::vector<bool>> faces;
    for (int c = 0; c < 225; ++c)
        if (p.Value(c) != 0) faces[p.Value(c)].push_back(p.app.Faces.ShowsB(c));
    for (const auto& [value, shown] : faces) {
        SCOPED_TRACE(value);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0], shown[1]);
    }
}

TEST(CardFaces, EachPairShowsBothFacesThroughSwapsAndNewPairs) {
    Player p(3);  // Hard: swaps from the second round on
    int checked = 0;
    p.afterTick = [&] {
        ExpectOneFaceOfEach(p);
        ++checked;
    };
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(p.PlayRound()) << "round " << round;
        ASSERT_TRUE(p.AwaitJudging());
    }
    EXPECT_GE(p.app.PairCount, 5);
    EXPECT_GT(p.app.Level, 1);
    EXPECT_GT(checked, 100);
}

TEST(CardFaces, AFaceBCardIsDrawnFromTheBSheetAndNoneWithoutOne) {
    Player p(1);
    ASSERT_TRUE(p.StepUntil([&] { return p.ReadyToPick(); }));
    p.Step();
    EXPECT_TRUE(p.h.ImagesOf(ImgDeckB).empty());

    // The same board with a B sheet in its slot (the deck's own sheet will do).
    p.app.LoadImg(ImgDeckB, GameData() + "Deck_0" + std::to_string(p.app.Deck), 48, 64, 25, 1);
    ASSERT_TRUE(p.app.Img[ImgDeckB]);
    int faceB = 0;
    for (int c = 0; c < 225; ++c) faceB += p.Value(c) != 0 && p.app.Faces.ShowsB(c) && p.Flip(c) == board::kFaceDown;
    p.Step();
    // Face down, every card shows the one back, from the deck's sheet.
    EXPECT_TRUE(p.h.ImagesOf(ImgDeckB).empty());
    EXPECT_GT(faceB, 0);

    // Face up (a round's end shows the board), B cards come from slot 3.
    p.app.Phase = PhaseHold;
    for (int c = 0; c < 225; ++c)
        if (p.Value(c) != 0) p.app.Board[PlaneFlip + c] = 0;
    p.Step();
    int up = 0;
    for (int c = 0; c < 225; ++c) up += p.Value(c) != 0 && p.app.Faces.ShowsB(c);
    EXPECT_EQ(static_cast<int>(p.h.ImagesOf(ImgDeckB).size()), up);
    EXPECT_EQ(static_cast<int>(p.h.ImagesOf(ImgDeck).size()) + up, p.app.PairCount * 2);
}

}  // namespace
