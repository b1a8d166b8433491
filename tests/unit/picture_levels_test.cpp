// Picture levels a data folder may lack, as in a browser that fetches them
// when the window asks for them: the nearest level the folder holds stands
// in, and a level on its way holds the loader at its first stage, the
// loading screen turning, until it is there. The built-in decks after the
// first come later still: until a deck's sheet is there, the cards shown
// stay as they were, or are the first deck's.
#include <string>
#include <vector>

#include "harness.h"
#include "loader_data.h"

namespace {

TEST(PictureLevels, TheNearestLevelStandsInForOneTheFolderLacks) {
    struct Case {
        int wanted, levels, expected;
    } cases[] = {
        {4, 1 | 2 | 4, 4}, {4, 1 | 2, 2}, {4, 1, 1}, {2, 1 | 4, 4}, {2, 1, 1},
        {2, 4, 4},         {1, 2 | 4, 2}, {1, 4, 4}, {2, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestLevel(c.wanted, c.levels), c.expected)
            << "wanted " << c.wanted << ", levels held " << c.levels;
}

// Every picture the loader loaded, at `level`: none left empty.
void ExpectPicturesAt(const MyApp& app, int level) {
    EXPECT_EQ(app.HDLevel, level);
    EXPECT_EQ(app.HDScale, 1.0f / static_cast<float>(level));
    const int slots[] = {ImgDeck,   ImgHeart,  ImgPick,  ImgBackground, ImgBadges, ImgIcade, ImgStudioLogo,
                         ImgDpad,   ImgButtons, ImgParts, ImgIcons,     ImgLogo,   ImgMenu};
    for (int slot : slots) {
        ASSERT_TRUE(app.Img[slot]) << "slot " << slot << " is empty";
        EXPECT_EQ(app.Img[slot]->frameWidth, app.ImgInfo[3 * slot]);
        EXPECT_EQ(app.ImgInfo[3 * slot] % level, 0);
    }
    EXPECT_TRUE(app.Img[ImgFont]);
}

TEST(PictureLevels, WithoutTheWindowsLevelTheLoaderLoadsTheNearest) {
    struct Case {
        int w, h, levels, expected;
    } cases[] = {{1280, 720, 1 | 2, 2}, {640, 480, 1 | 4, 4}, {600, 450, 4, 4}, {1280, 720, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " with levels " << c.levels);
        TempDir data;
        const std::string root = data.path() + "/";
        WriteDataFolder(root, c.expected);  // only the stand-in's files exist
        Harness h(root);
        h.hl.width = c.w;
        h.hl.height = c.h;
        h.hl.levels = c.levels;
        h.StartAndLoad();
        ExpectPicturesAt(*h.app, c.expected);
        EXPECT_EQ(h.app->Mode, ModeMenu);
    }
}

TEST(PictureLevels, ALevelOnItsWayHoldsTheLoaderAtItsFirstStage) {
    TempDir data;
    const std::string root = data.path() + "/";
    WriteDataFolder(root, 2);
    WriteDataFolder(root, 4);
    Harness h(root);
    MyApp& app = *h.app;
    h.hl.levels = 2;
    h.StartAndLoad();
    ExpectPicturesAt(app, 2);

    // The window grows past level 4's threshold while level 4 is still
    // being fetched: the loading screen shows and turns, nothing is opened.
    h.hl.width = 1280;
    h.hl.height = 800;
    h.hl.levelsComing = 4;
    h.Tick();  // the render notices the new size
    h.hl.opened.clear();
    const int spin = app.Spin;
    h.Tick(20);
    EXPECT_EQ(app.Loading, 1);
    EXPECT_EQ(app.Spin, spin + 20 * 16);
    EXPECT_EQ(app.ClsR, 40);
    EXPECT_EQ(app.ClsB, 80);
    EXPECT_TRUE(h.hl.opened.empty());
    EXPECT_EQ(app.HDLevel, 2);  // the logo turning on screen keeps its size

    // It arrives: the whole loader runs at level 4.
    h.hl.levels = 2 | 4;
    h.hl.levelsComing = 0;
    int ticks = 0;
    while (app.Loading > 0 && ticks < 200) {
        h.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 33);
    ASSERT_EQ(h.hl.opened.size(), 32u);
    EXPECT_EQ(h.hl.opened[0], root + LevelFile("common/icons", 4));
    ExpectPicturesAt(app, 4);
    EXPECT_EQ(app.Mode, ModeMenu);
}

// The file slot 1 shows, relative to the data folder.
std::string DeckShown(const Harness& h) {
    const auto& image = h.app->Img[ImgDeck];
    return image ? image->path.substr(h.hl.dataRoot.size()) : "(empty)";
}

TEST(PictureLevels, ADeckSheetStillToComeLeavesTheCardsShownUntilItIsThere) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "out of reach" : "on its way");
        Harness h;
        MyApp& app = *h.app;
        h.StartAndLoad();
        const int level = app.HDLevel;
        const std::string first = LevelFile("Deck_01", level), fifth = LevelFile("Deck_05", level);
        auto lacks = [&](bool lacking) {
            h.hl.filesComing.clear();
            h.hl.filesAway.clear();
            if (lacking) (offline ? h.hl.filesAway : h.hl.filesComing).push_back(fifth);
        };
        ASSERT_EQ(DeckShown(h), first);

        // Chosen in the deck box: the choice holds at once, the cards follow.
        lacks(true);
        app.ChooseDeck(5);
        h.Tick(10);
        EXPECT_EQ(app.Deck, 5);
        EXPECT_EQ(app.Settings[1], 5);
        EXPECT_EQ(DeckShown(h), first);
        lacks(false);
        h.Tick();
        EXPECT_EQ(DeckShown(h), fifth);
        EXPECT_FALSE(app.DeckSheetDue);

        // A reload (a new level, here the same) with the sheet still to come:
        // on its way, the loader waits at the deck's stage, turning; out of
        // reach, the first deck stands in until it comes.
        lacks(true);
        app.Loading = 1;
        h.Tick(60);
        if (offline) {
            EXPECT_EQ(app.Loading, 0);
            EXPECT_EQ(DeckShown(h), first);
        } else {
            EXPECT_EQ(app.Loading, 15);
            EXPECT_EQ(app.ClsB, 80);  // the loading screen
        }
        lacks(false);
        for (int i = 0; i < 40 && app.Loading > 0; ++i) h.Tick();
        h.Tick();
        EXPECT_EQ(app.Loading, 0);
        EXPECT_EQ(DeckShown(h), fifth);
        EXPECT_EQ(app.ImgInfo[3 * ImgDeck], 48 * level);
    }
}

}  // namespace
