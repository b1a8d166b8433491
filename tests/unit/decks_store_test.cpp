// How decks of your own are kept and named: names drawable by the bitmap
// font, the manifest, and listing and removing decks, broken ones included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "decklib/deck_maker.h"
#include "decklib/deck_store.h"
#include "framework/files/paths.h"
#include "harness.h"
#include "picture_samples.h"
#include "owndecks/font_text.h"

namespace fs = std::filesystem;

namespace {

// Whole characters and broken bytes are counted differently. The four-byte emoji becomes one
// question mark, while the two bytes of a cut-off sequence become two. In the Greek row only the
// accented letter has no spelling, so theta still gives "th" and the rest survives.
TEST(DeckStore, FontTextSpellsWhatTheFontCannotDraw) {
    struct Case {
        std::string utf8, shown;
    } cases[] = {
        {"Été 2024", "Ete 2024"},
        {"Фото", "Foto"},
        {"Щука и Ёж", "Shchuka i Yozh"},
        {"Straße Œuvre", "Strasse OEuvre"},
        {"Αθήνα", "A" "th?na"},
        {"I \u2665 you", "I \x80 you"},
        {"\u65e5\u672c", "??"},
        {"emoji \U0001F600!", "emoji ?!"},
        {"e\u0301", "e"},  // a combining accent goes, the letter stays
        {"back\\nslash", "back/nslash"},
        {"bad \xff\xfe", "bad ??"},
        {"cut \xE2\x82", "cut ??"},
        {"bell\x07", "bell?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string shown = FontText(c.utf8);
        EXPECT_EQ(shown, c.shown);
        for (char ch : shown) {
            // Plain char may be signed, which would turn the heart's byte 0x80 into -128 and fail
            // the range check below.
            const unsigned char u = static_cast<unsigned char>(ch);
            // Whatever the input, the output keeps to 32 to 126 and 128 to 136; byte 127 and
            // control codes must not get through.
            EXPECT_TRUE((u >= 32 && u < 127) || (u >= 128 && u <= 136)) << int(u);
        }
    }
}

TEST(DeckStore, ManifestRoundTripAndGarbledManifests) {
    DeckInfo info;
    info.name = "Été 2024";
    info.pictures = 14;
    DeckInfo back;
    std::string problem;
    ASSERT_TRUE(ParseManifest(ManifestText(info), back, problem)) << problem;
    EXPECT_EQ(back.name, info.name);
    EXPECT_EQ(back.pictures, 14);
    EXPECT_EQ(back.format, kDeckFormat);
    EXPECT_EQ(back.tint.r, info.tint.r);
    // The alpha is compared with a small tolerance, since the manifest carries it as text.
    EXPECT_FLOAT_EQ(back.tint.a, info.tint.a);

    struct Case {
        // An empty problem marks a text that must parse. The last row is one: a line the parser
        // does not know is skipped, whereas a higher format number is refused.
        std::string text, problem;
    } cases[] = {
        {"", "an empty manifest"},
        {"PNG\nname x\npictures 3\n", "not a deck manifest"},
        {"velkin-deck 2\nname x\npictures 3\n", "made by a newer version of the game"},
        {"velkin-deck 1\npictures 3\n", "no name in the manifest"},
        {"velkin-deck 1\nname x\npictures 21\n", "a bad picture count in the manifest"},
        {"velkin-deck 1\nname x\npictures 1\n", "a bad picture count in the manifest"},
        {"velkin-deck 1\nname x\npictures 3x\n", "a bad picture count in the manifest"},
        {"velkin-deck 1\nname x\npictures 3\ntint 0 0 300 0.5\n", "a bad tint in the manifest"},
        {"velkin-deck 1\nname x\npictures 3\ntint 0 0 0 nan\n", "a bad tint in the manifest"},
        {"velkin-deck 1\nname x\npictures 3\nlater addition 7\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeckInfo parsed;
        std::string why;
        // The result and the message must agree: success leaves the message empty, and each
        // failure gives its exact reason.
        EXPECT_EQ(ParseManifest(c.text, parsed, why), c.problem.empty());
        EXPECT_EQ(why, c.problem);
    }
}

TEST(DeckStore, ListAndRemoveDecksBrokenOnesIncluded) {
    TempDir dir;
    const std::string decks = dir / "decks";
    // Nothing has created the folder yet, so a missing decks folder must list as empty.
    EXPECT_TRUE(ListDecks(decks).empty());
    DeckRequest request;
    request.decksFolder = decks;
    request.dataRoot = SourcePath("data/");
    std::vector<Picture> pictures;
    for (int i = 0; i < 3; ++i) pictures.push_back(Solid(30, 40, static_cast<std::uint8_t>(80 * i), 10, 10));
    // The deck numbered 10 is made first and also sorts first byte by byte, so neither creation
    // order nor plain text order would give the expected 9 before 10.
    request.name = "zebra 10";
    ASSERT_TRUE(MakeDeck(pictures, request).ok);
    request.name = "zebra 9";
    ASSERT_TRUE(MakeDeck(pictures, request).ok);
    // A folder with no manifest, one with a sheet missing, a hidden folder
    // and a leftover of a maker that stopped halfway.
    fs::create_directories(decks + "/empty");
    // The copy brings the manifest along, so this folder calls itself "zebra 9" too until a sheet
    // is taken away.
    fs::copy(decks + "/zebra 9", decks + "/half");
    fs::remove(decks + "/half/Deck-hd2.png");
    fs::create_directories(decks + "/.new-abc123");
    fs::create_directories(decks + "/.other");

    const std::vector<DeckInfo> list = ListDecks(decks);
    // Six folders exist by now, but the two starting with a dot must stay out of the list. The
    // assertion also guards the indexing below.
    ASSERT_EQ(list.size(), 4u);
    // With no manifest to read, the folder name stands in for the deck name, so a broken deck can
    // still be shown and removed.
    EXPECT_EQ(list[0].name, "empty");
    EXPECT_FALSE(list[0].ok);
    EXPECT_EQ(list[0].problem, "no readable deck.txt");
    EXPECT_EQ(list[1].name, "zebra 9");  // "half" holds a copy of its manifest
    EXPECT_EQ(list[1].folderName, "half");
    EXPECT_EQ(list[1].problem, "Deck-hd2.png is missing");
    EXPECT_EQ(list[2].name, "zebra 9");
    EXPECT_TRUE(list[2].ok);
    EXPECT_EQ(list[3].name, "zebra 10");

    // By name first, then by folder name; a name is never a path.
    EXPECT_EQ(RemoveDeck(decks, "../decks/zebra 10").problem, "no deck named \"../decks/zebra 10\"");
    // Two listed decks bear this name and "half" comes first, so deleting the first match would
    // take the wrong folder. The next two checks pin down which one went.
    EXPECT_EQ(RemoveDeck(decks, "zebra 9").ok, true);
    EXPECT_FALSE(fs::exists(decks + "/zebra 9"));
    EXPECT_TRUE(fs::exists(decks + "/half"));
    EXPECT_TRUE(RemoveDeck(decks, "half").ok);
    EXPECT_TRUE(RemoveDeck(decks, "empty").ok);
    ASSERT_EQ(ListDecks(decks).size(), 1u);
    // A deck folder that is a link to elsewhere: the link goes, never what
    // it points at.
    const std::string elsewhere = dir / "precious";
    fs::create_directories(elsewhere);
    WriteFile(elsewhere + "/keep.txt", Bytes{'k'});
    fs::create_directory_symlink(elsewhere, decks + "/linked");
    EXPECT_TRUE(RemoveDeck(decks, "linked").ok);
    EXPECT_TRUE(fs::exists(elsewhere + "/keep.txt"));
}

TEST(DeckStore, UniqueNames) {
    std::vector<DeckInfo> decks(3);
    decks[0].name = "Trip";
    decks[0].folderName = "Trip";
    decks[1].name = "My pictures 1";
    decks[1].folderName = "My pictures 1";
    decks[2].name = "broken";
    // Name and folder differ here, so a clash can come from the folder alone: "a/b" would be
    // stored as "a_b", which this deck already occupies.
    decks[2].folderName = "a_b";
    // The suffix starts at 2, the existing deck counting as the first.
    EXPECT_EQ(UniqueDeckName("Trip", decks), "Trip (2)");
    EXPECT_EQ(UniqueDeckName("Other", decks), "Other");
    EXPECT_EQ(UniqueDeckName("a/b", decks), "a/b (2)") << "its folder name is taken";
    EXPECT_EQ(NextLooseName(decks), "My pictures 2");
}

TEST(DeckStore, DecksLiveInTheStateFolder) {
    StatePlace xdg;
    // The folder already ends in a slash, and the expected path shows that no second one is added.
    xdg.folder = "/home/p/.local/share/velkin/";
    EXPECT_EQ(DecksFolderFor(xdg), "/home/p/.local/share/velkin/decks");
    StatePlace here;  // a checkout: beside .velkinstate in the working folder
    EXPECT_EQ(DecksFolderFor(here), fs::current_path().string() + "/decks");
    StatePlace nowhere;
    nowhere.nowhere = true;
    // With no place to keep state the result is an empty path, not a relative "decks" that would
    // land in the working folder.
    EXPECT_EQ(DecksFolderFor(nowhere), "");
}

}  // namespace
