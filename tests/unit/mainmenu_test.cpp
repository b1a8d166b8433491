// The main menu: its layout and entrance, every button and key with its
// guards, the sound switch, the score lists on tall and short screens, and
// the recording of a finished game's score.
#include <algorithm>

#include "game_player.h"
#include "harness.h"

namespace {

using Record = Harness::Record;

// Rebuilds the drawn text from the font images in record order. A glyph's frame is its character
// code less 32, so frame 52 reads back as 'T' (84).
std::string Glyphs(const std::vector<Record>& rs) {
    std::string s;
    for (const Record& r : rs)
        if (r.kind == ImgFont) s += static_cast<char>(r.frame + 32);
    return s;
}

// The menu on the default screen, loaded and slid fully in.
class MainMenu : public ::testing::Test {
protected:
    // Every asset the loader asks for, so sounds are heard by file name.
    MainMenu() : h(GameData()) {
        h.StartAndLoad();
        // Each tick raises MenuSlide by one until it reaches 0, so 40 ticks outlast an entrance
        // that starts 31 steps out. Tests that click at fixed spots need the buttons at rest.
        h.Tick(40);
    }
    // One direct menu tick with the pointer held at (x, y), or released.
    void MenuWithPointer(float x, float y) {
        // Calls Menu directly instead of ticking the game, so exactly one pass sees the press. The
        // log is cleared just before it, which lets Heard report on this pass alone.
        app.MDown = 1;
        app.TX[0] = static_cast<int>(x);
        app.TY[0] = static_cast<int>(y);
        h.hl.channelLog.clear();
        app.Menu();
    }
    // Moves the pointer to kUpSlot as well as lifting it, so no position from an earlier press is
    // left over for the pass to see.
    void MenuReleased() {
        app.MDown = 0;
        app.TX[0] = app.TY[0] = kUpSlot;
        h.hl.channelLog.clear();
        app.Menu();
    }
    // The sound slot heard since the log was cleared: 98, 99, or 0 for none.
    int Heard() const {
        // Reads the slot from the three characters that start seven from the end of the file name:
        // 098 followed by a four-character extension gives 98. A second sound fails the check, but
        // the first is still returned.
        auto played = h.Played();
        if (played.empty()) return 0;
        EXPECT_EQ(played.size(), 1u);
        return std::stoi(played[0].substr(played[0].size() - 7, 3));
    }
    // Returns the first playback rate set since the log was cleared. 0 stands for no sound, as in
    // the rate column of the key table.
    float Rate() const {
        for (const auto& op : h.hl.channelLog)
            if (op.op == HeadlessPlatform::ChannelOp::Rate) return op.value;
        return 0;
    }
    Harness h;
    // Bound to the game inside h, so h has to stay declared above it: members are initialised in
    // the order of declaration.
    MyApp& app = *h.app;
};

// Presses each button once under different open boxes and compares the whole menu state
// afterwards, so a blocked press must leave everything as it was.
TEST_F(MainMenu, ButtonsFireOnlyWhenTheirGuardsAllow) {
    struct Case {
        const char* what;
        float x, y;
        int credits, badges, deck;  // open before the press
        int mode, difficulty, creditsAfter, badgesAfter, deckAfter, sound;
    } cases[] = {
        {"difficulty 1", 128, 336, 0, 0, 0, ModeLoadGame, 1, 0, 0, 0, SfxClick},
        {"difficulty 3, deck box open", 384, 336, 0, 0, 1, ModeLoadGame, 3, 0, 0, 1, SfxClick},
        {"difficulty 1, credits open", 128, 336, 1, 0, 0, ModeMenu, 2, 1, 0, 0, 0},
        {"difficulty 3, badge list open", 384, 336, 0, 1, 0, ModeMenu, 2, 0, 1, 0, 0},
        {"badge list", 32, 32, 0, 0, 0, ModeMenu, 2, 0, 1, 0, SfxDialog},
        {"badge list again", 32, 32, 0, 1, 0, ModeMenu, 2, 0, 0, 0, SfxDialog},
        {"badge list, credits open", 32, 32, 1, 0, 0, ModeMenu, 2, 1, 1, 0, SfxDialog},
        {"badge list, deck box open", 32, 32, 0, 0, 1, ModeMenu, 2, 0, 0, 1, 0},
        {"deck", 602, 38, 0, 0, 0, ModeMenu, 2, 0, 0, 1, SfxDialog},
        {"deck, credits open", 602, 38, 1, 0, 0, ModeMenu, 2, 1, 0, 1, SfxDialog},
        {"deck, badge list open", 602, 38, 0, 1, 0, ModeMenu, 2, 0, 1, 0, 0},
        {"deck, deck box open", 602, 38, 0, 0, 1, ModeMenu, 2, 0, 0, 1, 0},
        {"credits", 570, 440, 0, 0, 0, ModeMenu, 2, 1, 0, 0, SfxDialog},
        {"credits, credits open", 570, 440, 1, 0, 0, ModeMenu, 2, 1, 0, 0, 0},
        {"credits, badge list open", 570, 440, 0, 1, 0, ModeMenu, 2, 0, 1, 0, 0},
        {"credits, deck box open", 570, 440, 0, 0, 1, ModeMenu, 2, 1, 0, 1, SfxDialog},
        {"empty spot", 200, 150, 0, 0, 0, ModeMenu, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Mode = ModeMenu;
        // Neither difficulty button in the table chooses 2, so a press that gets through always
        // shows as a change to 1 or 3.
        app.Difficulty = 2;
        // A fired row leaves the latches set, and a set ClickLatch would block the press of the
        // next row.
        app.ClickLatch = app.KeyLatch = 0;
        app.CreditsOpen = c.credits;
        app.BadgesOpen = c.badges;
        app.DeckOpen = c.deck;
        // Two different non-zero marks: opening the badge list must bring both to 0, while closing
        // it or pressing anything else must leave 5 and 7.
        app.BadgeScroll = 5;
        app.BadgeScrollTo = 7;
        MenuWithPointer(c.x, c.y);

        EXPECT_EQ(app.Mode, c.mode);
        EXPECT_EQ(app.Difficulty, c.difficulty);
        EXPECT_EQ(app.CreditsOpen, c.creditsAfter);
        EXPECT_EQ(app.BadgesOpen, c.badgesAfter);
        EXPECT_EQ(app.DeckOpen, c.deckAfter);
        EXPECT_EQ(Heard(), c.sound);
        EXPECT_EQ(app.ClickLatch, c.sound != 0 ? 1 : 0);  // a fired button uses the press
        // Starting a game uses up the key press too, though it was the pointer that fired; opening
        // a box leaves KeyLatch alone.
        EXPECT_EQ(app.KeyLatch, c.mode == ModeLoadGame ? 1 : 0);
        // Only the change from closed to open counts. In "badge list again" the flag goes from 1
        // to 0, so the scroll marks must survive.
        const bool opened = c.badges == 0 && c.badgesAfter == 1;
        EXPECT_EQ(app.BadgeScroll, opened ? 0 : 5);
        EXPECT_EQ(app.BadgeScrollTo, opened ? 0 : 7);
    }

    // A press already used fires nothing more.
    app.Mode = ModeMenu;
    app.CreditsOpen = app.BadgesOpen = app.DeckOpen = 0;
    app.ClickLatch = 1;
    // The spots are difficulty 1 at y 336, then the badge list, the deck and the sound switch at y
    // 36. The checks below cover what each of them would have changed.
    for (float x : {128.0f, 32.0f, 602.0f, 320.0f}) {
        MenuWithPointer(x, x == 128 ? 336 : 36);
        EXPECT_EQ(Heard(), 0) << x;
    }
    EXPECT_EQ(app.Mode, ModeMenu);
    EXPECT_EQ(app.BadgesOpen + app.DeckOpen, 0);
    EXPECT_EQ(app.Settings[5], 1);
}

TEST_F(MainMenu, SoundSwitchesOffSilentlyAndOnWithTheClick) {
    // The sound switch is the first ImgIcons image drawn: frame 4 while sound is on, frame 5 while
    // it is off.
    auto soundIcon = [&] { return h.ImagesOf(ImgIcons).at(0).frame; };
    EXPECT_EQ(soundIcon(), 4);

    h.hl.channelLog.clear();
    h.Click(320, 32);
    EXPECT_EQ(app.Settings[5], 0);
    EXPECT_TRUE(h.hl.channelLog.empty());
    EXPECT_EQ(soundIcon(), 5);

    // The setting is already on again when the click is played, so switching on is heard.
    // Switching off left the log empty, so Heard finds this one sound.
    h.Click(320, 32);
    EXPECT_EQ(app.Settings[5], 1);
    EXPECT_EQ(Heard(), SfxClick);
    EXPECT_EQ(soundIcon(), 4);

    // Any switch from on goes to 0: a value of 2 is not counted down to 1.
    app.Settings[5] = 2;  // also on
    h.hl.channelLog.clear();
    h.Click(320, 32);
    EXPECT_EQ(app.Settings[5], 0);
    EXPECT_TRUE(h.hl.channelLog.empty());
}

// Holds the keys of each row for a single menu pass. Up, Left and A lower the difficulty, Down,
// Right-hand D and S raise it, and the start keys load a game unless credits or badges are open.
TEST_F(MainMenu, KeysChooseAndStartUnlessABoxIsInTheWay) {
    struct Case {
        std::vector<int> keys;
        int difficulty, credits, badges, deck, keyLatch;
        int difficultyAfter, modeAfter;
        // Lowering the difficulty plays the click at 0.8, raising it at 1.2 and starting at 1. At
        // either end of the range the key changes nothing and stays silent.
        float rate;  // of the click, 0 when silent
    } cases[] = {
        {{KeyArrowUp}, 2, 0, 0, 0, 0, 1, ModeMenu, 0.8f},
        {{'A'}, 2, 0, 0, 0, 0, 1, ModeMenu, 0.8f},
        {{KeyArrowLeft}, 1, 0, 0, 0, 0, 1, ModeMenu, 0},
        {{KeyArrowDown}, 2, 0, 0, 0, 0, 3, ModeMenu, 1.2f},
        {{'D'}, 2, 0, 0, 0, 0, 3, ModeMenu, 1.2f},
        {{'S'}, 3, 0, 0, 0, 0, 3, ModeMenu, 0},
        {{KeyArrowUp, KeyArrowDown}, 2, 0, 0, 0, 0, 1, ModeMenu, 0.8f},  // up is tested first
        {{KeyEnter}, 2, 0, 0, 0, 0, 2, ModeLoadGame, 1},
        {{'V'}, 3, 0, 0, 0, 0, 3, ModeLoadGame, 1},
        {{KeyShift}, 1, 0, 0, 0, 0, 1, ModeLoadGame, 1},
        {{KeyEnter}, 2, 0, 0, 1, 0, 2, ModeLoadGame, 1},  // the deck box does not stop it
        {{KeyEnter}, 2, 1, 0, 0, 0, 2, ModeMenu, 0},
        {{KeyEnter}, 2, 0, 1, 0, 0, 2, ModeMenu, 0},
        {{KeyArrowUp}, 2, 1, 0, 0, 0, 2, ModeMenu, 0},
        {{KeyArrowDown}, 2, 0, 1, 0, 0, 2, ModeMenu, 0},
        {{KeyEnter}, 2, 0, 0, 0, 1, 2, ModeMenu, 0},  // the key press is used up
        {{KeyArrowUp}, 2, 0, 0, 0, 1, 2, ModeMenu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keys[0]) + " at difficulty " +
                     std::to_string(c.difficulty));
        app.Mode = ModeMenu;
        app.Difficulty = c.difficulty;
        app.CreditsOpen = c.credits;
        app.BadgesOpen = c.badges;
        app.DeckOpen = c.deck;
        app.KeyLatch = c.keyLatch;
        app.ClickLatch = 0;
        for (int k : c.keys) h.hl.SetKey(k, true);
        MenuReleased();
        // Released again at once, or the keys of this row would still be down in the next one.
        for (int k : c.keys) h.hl.SetKey(k, false);

        EXPECT_EQ(app.Difficulty, c.difficultyAfter);
        EXPECT_EQ(app.Mode, c.modeAfter);
        EXPECT_FLOAT_EQ(Rate(), c.rate);
        EXPECT_EQ(Heard(), c.rate != 0 ? SfxClick : 0);
        // The latch ends up set if the key did something or if it was set before. A key without
        // effect, such as Left at difficulty 1, does not use up the press.
        EXPECT_EQ(app.KeyLatch, c.rate != 0 || c.keyLatch ? 1 : 0);
        // Starting by key also uses up the pointer press, the counterpart of KeyLatch in the
        // button test.
        EXPECT_EQ(app.ClickLatch, c.modeAfter == ModeLoadGame ? 1 : 0);
    }
}

TEST_F(MainMenu, DifficultyKeysSwitchTheScoreLists) {
    for (int i = 0; i < 30; ++i) {
        // Scores holds the top tens in 0 to 29 and the last tens in 30 to 59, ten per difficulty.
        // For i = 11 this gives 2001 at index 11 and 201 at index 41, both for difficulty 2.
        app.Scores[i] = 1000 * (i / 10 + 1) + i % 10;  // top ten: 1000s, 2000s, 3000s
        app.Scores[30 + i] = 100 * (i / 10 + 1) + i % 10;
    }
    h.Tick();
    // The header "Top10" runs straight into the first two scores, 2000 and 2001, because Glyphs
    // puts nothing between the rows.
    EXPECT_NE(Glyphs(h.Records()).find("Top1020002001"), std::string::npos);
    EXPECT_NE(Glyphs(h.Records()).find("Last10200201"), std::string::npos);

    h.Tap(KeyArrowDown);
    EXPECT_EQ(app.Difficulty, 3);
    EXPECT_NE(Glyphs(h.Records()).find("Top1030003001"), std::string::npos);
    EXPECT_NE(Glyphs(h.Records()).find("Last10300301"), std::string::npos);

    // One tap moves one step, so two are needed to get from 3 to 1.
    h.Tap(KeyArrowUp);
    h.Tap(KeyArrowUp);
    EXPECT_EQ(app.Difficulty, 1);
    EXPECT_NE(Glyphs(h.Records()).find("Top1010001001"), std::string::npos);
    EXPECT_EQ(app.Mode, ModeMenu);
}

TEST_F(MainMenu, ScorePanelFitsItsRowsToTheScreenHeight) {
    // Fills the lists of difficulty 2, the one selected here. All numbers have three digits, so
    // every row ends in the same column.
    for (int k = 0; k < 10; ++k) {
        app.Scores[10 + k] = 100 + k;
        app.Scores[40 + k] = 200 + k;
    }
    struct Case {
        float height;
        // The counts agree with the 15-high lines that fit between 60 and half the height, less
        // two, and at least 1. For 384 that is 132 / 15, so 8 lines and 6 rows; 210 gives exactly
        // 1, and 209 would give 0 but still shows 1.
        int rows;
    } cases[] = {{480, 10}, {384, 6}, {300, 4}, {209, 1}, {210, 1}, {200, 1}, {100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        jscrh = c.height;
        MenuReleased();

        // With a single row the header changes its wording and carries no number.
        std::string top = c.rows == 1 ? "Highscore" : "Top" + std::to_string(c.rows);
        std::string last = c.rows == 1 ? "Last" : "Last" + std::to_string(c.rows);
        for (int k = 0; k < c.rows; ++k) top += std::to_string(100 + k);
        for (int k = 0; k < c.rows; ++k) last += std::to_string(200 + k);
        EXPECT_EQ(Glyphs(h.Records()), top + last);

        // The first header glyph sits at the panel's inner edge; each row's
        // number ends in the eighth column, one line lower than the last.
        auto glyphs = h.ImagesOf(ImgFont);
        EXPECT_EQ(glyphs[0].x, 640 - 140 + 20);
        EXPECT_EQ(glyphs[0].y, 60 + 7.5f);
        // Works as an index because the font images match the expected text one for one, as
        // checked above. It is the last digit of the lowest top score.
        const std::size_t lastDigit = top.size() - 1;
        EXPECT_EQ(glyphs[lastDigit].x, 520 + 7 * 10.5f);
        EXPECT_EQ(glyphs[lastDigit].y, 60 + 7.5f + 15 * c.rows);
        // The second list starts at half the screen height, so its header is at 247.5 when the
        // height is 480.
        EXPECT_EQ(glyphs[top.size()].y, c.height / 2 + 7.5f);
    }
}

TEST_F(MainMenu, ScoreListsHideWhileCreditsOrBadgesAreOpen) {
    struct Case {
        int credits, badges, deck;
        bool shown;
    } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, true}};
    for (const Case& c : cases) {
        app.CreditsOpen = c.credits;
        app.BadgesOpen = c.badges;
        app.DeckOpen = c.deck;
        MenuReleased();
        // With credits or badges open the pass draws no font glyph at all, so empty text is enough
        // to show that both lists are hidden. The deck box leaves them visible.
        EXPECT_EQ(!Glyphs(h.Records()).empty(), c.shown)
            << c.credits << c.badges << c.deck;
    }
}

TEST_F(MainMenu, LayoutFollowsTheOrientationAndSlidesIn) {
    struct Case {
        int landscape;
        float w, h;
        // At -31 the parts are still 31 steps away, at 8, 10 or 12 units a step: 31 * 12 = 372 for
        // the logo, 31 * 8 = 248 for the first button.
        int slide;  // MenuSlide during the tick
        float logoX, logoY;
        float button[3][2];
    } cases[] = {
        {1, 640, 480, 0, 256, 96, {{128, 336}, {256, 336}, {384, 336}}},
        {1, 640, 480, -31, 256, 96 - 372, {{128, 336 + 248}, {256, 336 + 372}, {384, 336 + 310}}},
        {0, 360, 480, 0, 108, 96, {{108, 216}, {108, 312}, {108, 408}}},
        {0, 360, 480, -31, 108, 96 - 372, {{108 + 248, 216}, {108, 312 + 372}, {108 - 248, 408}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("landscape " + std::to_string(c.landscape) + ", slide " +
                     std::to_string(c.slide));
        app.Landscape = c.landscape;
        jscrw = c.w;
        jscrh = c.h;
        app.MenuSlide = c.slide - 1;  // raised by one as the tick starts
        MenuReleased();
        EXPECT_EQ(app.MenuSlide, c.slide);

        auto logo = h.ImagesOf(ImgLogo);
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_FLOAT_EQ(logo[0].x, c.logoX);
        EXPECT_FLOAT_EQ(logo[0].y, c.logoY);

        // Difficulty buttons are frames 0 to 2, each at size 1.5; the mark
        // (frame 15) sits over the selected one, difficulty 2.
        std::vector<Record> buttons, marks;
        // The mark shares its image sheet with the buttons, so it is sorted out by frame before
        // the buttons are counted and indexed.
        for (const Record& r : h.ImagesOf(ImgButtons))
            (r.frame == 15 ? marks : buttons).push_back(r);
        ASSERT_EQ(buttons.size(), 4u);  // the badge list button first
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(buttons[k + 1].x, c.button[k][0]) << "button " << k + 1;
            EXPECT_FLOAT_EQ(buttons[k + 1].y, c.button[k][1]) << "button " << k + 1;
            EXPECT_EQ(buttons[k + 1].frame, k);
            EXPECT_EQ(buttons[k + 1].w, 1.5f);
        }
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_FLOAT_EQ(marks[0].x, c.button[1][0]);
        EXPECT_FLOAT_EQ(marks[0].y, c.button[1][1]);
        EXPECT_EQ(marks[0].alpha, 0.75f);
    }
    app.MenuSlide = 0;
    MenuReleased();
    EXPECT_EQ(app.MenuSlide, 0);  // in place, it stays there
}

TEST_F(MainMenu, ClickingADifficultyStartsAGameThere) {
    // The same spot as difficulty 1 in the button table, but pressed through the harness, so the
    // game runs on past the menu pass.
    h.Click(128, 336);
    EXPECT_EQ(app.Difficulty, 1);
    EXPECT_NE(app.Mode, ModeMenu);  // dealing or already playing
}

TEST_F(MainMenu, FinishedScoreEntersBelowItsEqualsAndAlwaysTheLastTen) {
    struct Case {
        const char* what;
        std::vector<int> top;
        int score;
        std::vector<int> topAfter;
    } cases[] = {
        {"equal to the best", {500, 500, 300}, 500, {500, 500, 500, 300}},
        {"zero into zeros", {}, 0, {}},
        {"a first score", {}, 40, {40}},
        {"beats all", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 100,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"into the tenth place", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 7,
         {90, 80, 70, 60, 50, 40, 30, 20, 10, 7}},
        {"equal to the tenth", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 5,
         {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
        {"beats none", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 4,
         {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.Scores.fill(-9);  // marks the other difficulties' lists
        // Copies, because the cases are const and the short lists need padding with zeros to ten
        // entries: {40} becomes 40 and nine zeros.
        std::vector<int> top = c.top, topAfter = c.topAfter;
        top.resize(10, 0);
        topAfter.resize(10, 0);
        for (int i = 0; i < 10; ++i) {
            // The lists of difficulty 3 start at 20 and 50. The last ten hold 1 to 10, so after
            // the new score goes in front, the 10 must have dropped out.
            app.Scores[20 + i] = top[i];
            app.Scores[50 + i] = 1 + i;  // last ten, newest first
        }
        app.Difficulty = 3;
        app.Score = c.score;
        const int saves = h.hl.saves;
        // Keeps whatever LoadMenu prints out of the test output; the captured text is not looked
        // at.
        testing::internal::CaptureStdout();
        // LoadMenu files Score under the current Difficulty, so both have to be set before this
        // call.
        app.LoadMenu();
        testing::internal::GetCapturedStdout();

        EXPECT_EQ(std::vector<int>(app.Scores.begin() + 20, app.Scores.begin() + 30), topAfter);
        const std::vector<int> lastAfter = {c.score, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(std::vector<int>(app.Scores.begin() + 50, app.Scores.end()), lastAfter);
        // Both counts must be 20: the top and last lists of difficulties 1 and 2 keep every mark.
        EXPECT_EQ(std::count(app.Scores.begin(), app.Scores.begin() + 20, -9), 20);
        EXPECT_EQ(std::count(app.Scores.begin() + 30, app.Scores.begin() + 50, -9), 20);
        // One save for each finished game, even when the score is 0 or misses the top ten.
        EXPECT_EQ(h.hl.saves, saves + 1);
    }
}

}  // namespace
