// The end-of-game overlay and the rank of a score: the overlay's picture at
// chosen moments, its counter in each mode, and a real game lost through the
// loop until its score is in the saved file and the next run reads it.
#include <fstream>

#include "framework/files/state_file.h"
#include "game_player.h"
#include "harness.h"

namespace {

using Record = Harness::Record;
const std::string kNoData = SourcePath("tests/unit/no-data/");

// The characters drawn with the font, in order.
std::string Glyphs(const std::vector<Record>& rs) {
    std::string s;
    for (const Record& r : rs)
        if (r.kind == ImgFont) s += static_cast<char>(r.frame + 32);
    return s;
}

std::vector<Record> Rects(const std::vector<Record>& rs) {
    std::vector<Record> out;
    for (const Record& r : rs)
        if (r.kind == kRectKind) out.push_back(r);
    return out;
}

// The darkening rectangle covers the whole screen and one unit beyond.
std::vector<Record> Darkenings(const std::vector<Record>& rs) {
    std::vector<Record> out;
    for (const Record& r : Rects(rs))
        if (r.x == -1 && r.y == -1 && r.w == jscrw + 2 && r.r == 0 && r.g == 0 && r.b == 0)
            out.push_back(r);
    return out;
}

// Direct calls on a 640 by 480 screen with the font's metrics in place.
class Overlay : public ::testing::Test {
protected:
    Overlay() : h(kNoData) {
        app.LoadFont(ImgFont, "fonts/editundo", 7, 10);
        app.Difficulty = 2;
        app.Mode = ModeGame;
    }
    std::vector<Record> Draw(int g) {
        app.OverTimer = g;
        app.CLS2D(0, 0, 80, 1);
        app.GameOver();
        return h.Records();
    }
    Harness h;
    MyApp& app = *h.app;
};

TEST_F(Overlay, RankWordsCountTiesAsTheHigherPlace) {
    const char* words[] = {"1st!", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};
    // Another difficulty's table must not count: make the others unbeatable.
    for (int d : {1, 3}) {
        app.Scores.fill(1000000);
        app.Difficulty = d;
        int base = 10 * (d - 1);
        for (int i = 0; i < 10; ++i) app.Scores[base + i] = 100 - 10 * i;  // 100, 90, ..., 10
        for (int rank = 1; rank <= 10; ++rank) {
            app.Score = 100 - 10 * (rank - 1);  // equal to the entry at that rank
            EXPECT_EQ(app.MyNth(), words[rank - 1]) << "score " << app.Score;
            EXPECT_EQ(app.Count, rank);
            app.Score += 5;  // between that entry and the one above
            EXPECT_EQ(app.MyNth(), words[rank - 1]) << "score " << app.Score;
        }
        app.Score = 9;
        EXPECT_EQ(app.MyNth(), "");
        EXPECT_EQ(app.Count, 0);
    }
    app.Scores.fill(0);
    app.Score = 0;
    EXPECT_EQ(app.MyNth(), "1st!");  // a list of zeros
    EXPECT_EQ(app.Count, 1);
}

TEST_F(Overlay, DarkensAndSlidesTheWordsUntilTheyMeet) {
    struct Case {
        int g;
        float alpha;
        int b;  // how far the words have come
    } cases[] = {{1, 0.025f, 12}, {10, 0.25f, 120}, {17, 0.425f, 204}, {18, 0.45f, 216},
                 {28, 0.7f, 216}, {29, 0.7f, 216},  {73, 0.7f, 216}};
    app.Score = -1;  // below a list of zeros: no highscore box
    for (const Case& c : cases) {
        SCOPED_TRACE("G = " + std::to_string(c.g));
        auto rs = Draw(c.g);
        auto rects = Rects(rs);
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_FLOAT_EQ(rects[0].alpha, c.alpha);
        EXPECT_EQ(Darkenings(rs).size(), 1u);
        // yellow bar from the left at 45 %, orange from the right at 55 %
        EXPECT_EQ(rects[1].x, -1);
        EXPECT_EQ(rects[1].y, 208);
        EXPECT_EQ(rects[1].w, 2 * c.b);
        EXPECT_EQ(rects[1].g, 255);
        EXPECT_EQ(rects[2].x, 640 - 2 * c.b);
        EXPECT_EQ(rects[2].y, 256);
        EXPECT_EQ(rects[2].w, 2 * c.b + 1);
        EXPECT_EQ(rects[2].g, 128);

        ASSERT_EQ(Glyphs(rs), "GAMEOVER");
        auto glyphs = h.ImagesOf(ImgFont);
        EXPECT_EQ(glyphs[0].y, c.b);
        EXPECT_EQ(glyphs[4].y, 480 - c.b);
        EXPECT_EQ(glyphs[0].x, 224 - 1.5f * 28);  // "GAME" centred on 35 % at size 4
        EXPECT_EQ(glyphs[0].w, 4);
        EXPECT_EQ(app.OverTimer, c.g + 1);
    }
}

TEST_F(Overlay, AnnouncesANewHighscoreWithItsRank) {
    app.Scores[10] = 100;
    app.Scores[11] = 90;
    for (int i = 12; i < 20; ++i) app.Scores[i] = 50;
    app.Score = 85;
    auto rs = Draw(18);  // the words have met: B = 216

    auto rects = Rects(rs);
    ASSERT_EQ(rects.size(), 4u);
    const Record& box = rects[3];
    EXPECT_EQ(box.x, 224);
    EXPECT_EQ(box.y, 480 - 216 / 1.5f - 16);
    EXPECT_EQ(box.w, 192);
    EXPECT_EQ(box.h, 32);
    EXPECT_EQ(box.b, 255);

    EXPECT_EQ(Glyphs(rs), "GAMEOVERNewHighscore3rd");
    auto glyphs = h.ImagesOf(ImgFont);
    const Record& n = glyphs[8];
    const Record& three = glyphs[20];
    // The rank word sits on the second line, eleven advances in, at size 2.
    EXPECT_EQ(three.x - n.x, 11 * 7 * 2);
    EXPECT_EQ(three.y - n.y, 10 * 2);
    EXPECT_EQ(n.w, 2);
    EXPECT_EQ(n.g, 255);
    // The 29 characters are aligned as one block, half of it left of centre.
    EXPECT_EQ(n.x, 320 - 0.25f * 28 * 14);
    EXPECT_EQ(n.y, 480 - 216 / 1.5f - 10);

    app.Score = 5;  // below the whole list
    EXPECT_EQ(Glyphs(Draw(18)), "GAMEOVER");
}

TEST_F(Overlay, CounterRisesInTheGameAndFallsInTheMenu) {
    struct Case {
        int mode, before, after, modeAfter;
        bool draws;
    } cases[] = {
        {ModeGame, 0, 1, ModeGame, false},
        {ModeGame, 1, 2, ModeGame, true},
        {ModeGame, 89, 73, ModeLoadMenu, true},
        {ModeLoadMenu, 73, 71, ModeLoadMenu, true},
        {ModeMenu, 71, 69, ModeMenu, true},
        {ModeMenu, 1, 0, ModeMenu, true},
        {ModeMenu, 0, 0, ModeMenu, false},
        {ModeLoadGame, 5, 5, ModeLoadGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", G = " + std::to_string(c.before));
        app.Mode = c.mode;
        app.Count = -7;
        auto rs = Draw(c.before);
        EXPECT_EQ(app.OverTimer, c.after);
        EXPECT_EQ(app.Mode, c.modeAfter);
        EXPECT_EQ(!rs.empty(), c.draws);
        if (!c.draws) {
            EXPECT_EQ(app.Count, -7);  // the rank is not even asked for
        }
    }
}

TEST(FinishedGame, OverlayHandsOverToTheMenuAndTheScoreIsSaved) {
    // A real game at difficulty 2: one clean round to score, then a wrong
    // first pick in each round until the last heart is gone.
    Player p(2);
    MyApp& app = p.app;
    ASSERT_TRUE(p.PlayRound());
    ASSERT_TRUE(p.AwaitJudging());
    const int score = app.Score;
    ASSERT_GT(score, 0);
    const int top[] = {score + 100, score, score, 1};
    for (int i = 0; i < 4; ++i) app.Scores[10 + i] = top[i];
    app.Scores[40] = 77;
    for (int heart = 1; heart <= 2; ++heart) {
        ASSERT_TRUE(p.PlayRound({1}));
        ASSERT_TRUE(p.AwaitJudging());
    }
    ASSERT_TRUE(p.PlayRound({1}));
    auto tick = [&] {
        p.Step();
        return p.h.Records();
    };
    // The tick in which the game ended: counted, not yet drawn.
    std::vector<Record> rs;
    for (int i = 0; i < 200 && app.GameEnded == 0; ++i) rs = tick();
    ASSERT_GT(app.GameEnded, 0);
    EXPECT_TRUE(Darkenings(rs).empty());
    EXPECT_EQ(app.OverTimer, 1);
    EXPECT_EQ(app.Score, score);

    // Drawn over the board while it is still shown.
    for (int t = 2; t <= 89; ++t) {
        rs = tick();
        ASSERT_EQ(Darkenings(rs).size(), 1u) << "tick " << t;
    }
    EXPECT_FALSE(p.h.ImagesOf(ImgDeck).empty());
    EXPECT_EQ(app.Mode, ModeGame);
    EXPECT_EQ(app.OverTimer, 89);

    // Tick 90: over to the menu, and drawn a second time in the same tick.
    EXPECT_EQ(Darkenings(tick()).size(), 2u);
    EXPECT_EQ(app.Mode, ModeLoadMenu);
    EXPECT_EQ(app.OverTimer, 71);
    EXPECT_EQ(app.Scores[40], 77);  // nothing recorded yet

    // Next tick: the score is entered below its equals and saved.
    testing::internal::CaptureStdout();
    rs = tick();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.OverTimer, 69);
    const int expectedTop[] = {score + 100, score, score, score, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(app.Scores[10 + i], expectedTop[i]) << "rank " << i;
    EXPECT_EQ(app.Scores[40], score);
    EXPECT_EQ(app.Scores[41], 77);

    // Nothing clears the list in this tick, so the overlay lands on top of
    // the last one, its box ranked on the new table.
    ASSERT_EQ(Darkenings(rs).size(), 3u);
    EXPECT_FLOAT_EQ(Darkenings(rs).back().alpha, 0.7f);
    EXPECT_EQ(app.Count, 2);
    EXPECT_NE(Glyphs(rs).find("NewHighscore2nd"), std::string::npos);
    int shown = 1;
    while (shown < 100 && !Darkenings(tick()).empty()) ++shown;
    EXPECT_EQ(shown, 36);  // G = 71, 69, ..., 1
    EXPECT_EQ(app.OverTimer, 0);
    EXPECT_EQ(app.Mode, ModeMenu);

    // The file holds what was printed, and the next run starts with it.
    const std::string file = ReadStateFile(p.h.dir / ".velkinstate");
    EXPECT_EQ(printed, file + "\n");
    Harness next(kNoData);
    std::ofstream(next.dir / ".velkinstate", std::ios::binary) << file;
    testing::internal::CaptureStdout();
    next.loop->Create();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(next.app->Scores, app.Scores);
    EXPECT_EQ(next.app->Settings, app.Settings);
}

}  // namespace
