// Decks that travel: a deck made here, sent as a deck file to a page, sent
// on from there and opened on a desktop again, shows the same faces pixel
// for pixel on both ends of the last trip; a face is kept as the file gave
// it; the terminal writes deck files where it says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/deck_commands.h"
#include "decklib/card_art.h"
#include "decklib/deck_travel.h"
#include "decklib/sheets.h"
#include "framework/files/assets.h"
#include "framework/files/paths.h"
#include "decklib/import.h"
#include "decklib/card_words.h"
#include "decklib/deck_zip.h"
#include "harness.h"
#include "picture_samples.h"

namespace fs = std::filesystem;

namespace {

DeckRequest RequestIn(const std::string& decks) {
    DeckRequest r;
    r.decksFolder = decks;
    r.dataRoot = SourcePath("data/");
    return r;
}

Bytes Export(const std::string& deckFolder) {
    DeckFileParts parts = DeckFileOf(deckFolder);
    EXPECT_EQ(parts.problem, "");
    Bytes zip;
    std::string problem;
    EXPECT_TRUE(WriteDeckFile(parts.manifest, parts.entries, zip, problem)) << problem;
    return zip;
}

Picture Decoded(const std::string& path) {
    DecodedImage image;
    EXPECT_TRUE(DecodeImageFile(path, image)) << path;
    Picture p;
    p.width = image.width;
    p.height = image.height;
    p.rgba = std::move(image.rgba);
    return p;
}

// A smooth picture, as photos mostly are: gradients and a disc.
Picture Smooth(int seed) {
    Picture p = BlankPicture(240, 320);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = p.At(x, y);
            const int dx = x - 60 - 20 * seed, dy = y - 160;
            const bool disc = dx * dx + dy * dy < 70 * 70;
            px[0] = static_cast<std::uint8_t>((x + 40 * seed) % 256);
            px[1] = static_cast<std::uint8_t>(disc ? 230 : y * 200 / 320);
            px[2] = static_cast<std::uint8_t>(disc ? 40 : 120 + 25 * seed);
            px[3] = 255;
        }
    p.label = "photo" + std::to_string(seed) + ".jpg";
    return p;
}

struct Kind {
    const char* what;
    std::function<DeckReport(const DeckRequest&)> make;
    int faces;
};

TEST(DeckTravel, DesktopToPageToPageToDesktopGivesTheSameFacesPixelForPixel) {
    const Kind kinds[] = {
        {"a deck of photos",
         [](const DeckRequest& r) {
             std::vector<Picture> photos;
             for (int i = 0; i < 5; ++i) photos.push_back(Smooth(i));
             DeckRequest named = r;
             named.name = "Photos";
             return MakeDeck(photos, named);
         },
         1},
        {"a deck of pictures and words",
         [](const DeckRequest& r) {
             PictureChoice choice;
             const char* words[] = {"chat", "кошка", "猫"};
             for (int i = 0; i < 3; ++i) {
                 std::string problem;
                 choice.AddPair(PreparePicture(Smooth(i)), PrepareWords(words[i], problem), i + 1);
                 EXPECT_EQ(problem, "");
             }
             DeckRequest named = r;
             named.name = "Words";
             return WriteDeck(std::move(choice), named);
         },
         2},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        TempDir dir;
        const DeckReport made = kind.make(RequestIn(dir / "desktop/decks"));
        ASSERT_TRUE(made.ok) << made.problem;

        // Desktop to page: the page reads the file and makes the deck itself.
        const Bytes first = Export(made.folder);
        const DeckReport page = MakeDeckFromFile(ReadDeckFile(first), RequestIn(dir / "page/decks"));
        ASSERT_TRUE(page.ok) << page.problem;
        EXPECT_EQ(page.name, made.name);
        EXPECT_EQ(page.faces, kind.faces);

        // Page to page: the same faces, byte for byte, and the same deck.
        const Bytes second = Export(page.folder);
        const DeckFileRead a = ReadDeckFile(first), b = ReadDeckFile(second);
        ASSERT_EQ(b.problem, "");
        EXPECT_EQ(DeckJson(a.manifest), DeckJson(b.manifest));
        for (const DeckFilePair& pair : a.manifest.pairs)
            for (const DeckFileFace* face : {&pair.a, &pair.b}) {
                if (face->entry.empty()) continue;
                EXPECT_EQ(a.entries.at(face->entry), b.entries.at(face->entry)) << face->entry;
                // Photos travel as JPEG, words as PNG.
                EXPECT_EQ(face->entry.ends_with(".png"), !face->words.empty()) << face->entry;
            }

        // Page to desktop, through the file as the game opens it.
        const std::string file = dir / "Sent.velkdeck";
        ASSERT_TRUE(WriteFile(file, second));
        const DeckReport desktop = ImportDeck({file}, RequestIn(dir / "desktop2/decks"));
        ASSERT_TRUE(desktop.ok) << desktop.problem;
        for (const std::string sheet : {"Deck", "DeckB"}) {
            if (sheet == "DeckB" && kind.faces == 1) continue;
            for (const int level : kLevels) {
                const std::string name = sheet + LevelSuffix(level) + ".png";
                EXPECT_TRUE(SamePixels(Decoded(page.folder + "/" + name), Decoded(desktop.folder + "/" + name))) << name;
            }
        }
        EXPECT_EQ(DeckIdentity(desktop.folder), a.manifest.id);

        // The first trip costs JPEG's small loss, and no more: every face
        // at the largest level stays within a few levels of the original.
        const Picture before = Decoded(made.folder + "/Deck-hd2.png"), after = Decoded(desktop.folder + "/Deck-hd2.png");
        for (int v = 0; v < made.pictures; ++v) {
            const Picture x = FrameOf(before, v, 4), y = FrameOf(after, v, 4);
            long long diff = 0;
            for (std::size_t i = 0; i < x.rgba.size(); ++i) diff += std::abs(int(x.rgba[i]) - int(y.rgba[i]));
            EXPECT_LT(static_cast<double>(diff) / static_cast<double>(x.rgba.size()), 2.0) << "value " << v + 1;
        }
    }
}

// What a deck of pairs keeps of its pairs for an editor, to the byte: a
// change in how the file is written would show here before any reader saw it.
TEST(DeckTravel, APairsListKeepsItsBytes) {
    auto picture = [](int seed, const std::string& label) {
        Picture p = Smooth(seed);
        p.label = label;
        return PreparePicture(p);
    };
    auto words = [](const std::string& text) {
        std::string problem;
        PreparedPicture p = PrepareWords(text, problem);
        EXPECT_EQ(problem, "") << text;
        return p;
    };
    PictureChoice choice;
    choice.AddPair(picture(0, "say \"cheese\".jpg"), words("Grüße"), 1);
    choice.AddPair(words("кошка"), words("猫 ねこ"), 2);
    choice.AddPair(words("\"قطة\""), picture(1, "C:\\pics\\cat\t1.png"), 3);
    choice.AddPair(words("a\\b Γάτα"), words("ἄλφα"), 4);
    TempDir dir;
    DeckRequest request = RequestIn(dir / "decks");
    request.name = "Pairs";
    const DeckReport made = WriteDeck(std::move(choice), request);
    ASSERT_TRUE(made.ok) << made.problem;
    const Bytes list = ReadFile(made.folder + "/pairs.json");
    EXPECT_EQ(std::string(list.begin(), list.end()),
              "{\"pairs\":[\n"
              "{\"a\":{\"picture\":\"say \\\"cheese\\\".jpg\",\"photo\":\"Photo-01a.png\"},\"b\":{\"words\":\"Grüße\"}},\n"
              "{\"a\":{\"words\":\"кошка\"},\"b\":{\"words\":\"猫 ねこ\"}},\n"
              "{\"a\":{\"words\":\"\\\"قطة\\\"\"},\"b\":{\"picture\":\"C:\\\\pics\\\\cat_1.png\",\"photo\":\"Photo-03b.png\"}},\n"
              "{\"a\":{\"words\":\"a\\\\b Γάτα\"},\"b\":{\"words\":\"ἄλφα\"}}\n"
              "]}\n");
    // And what is read back of it is what went in.
    const DeckFileParts parts = DeckFileOf(made.folder);
    ASSERT_EQ(parts.manifest.pairs.size(), 4u);
    EXPECT_EQ(parts.manifest.pairs[0].a.label, "say \"cheese\".jpg");
    EXPECT_EQ(parts.manifest.pairs[2].a.words, "\"قطة\"");
    EXPECT_EQ(parts.manifest.pairs[2].b.label, "C:\\pics\\cat_1.png");
    EXPECT_EQ(parts.manifest.pairs[3].a.words, "a\\b Γάτα");
}

TEST(DeckTravel, TheTerminalWritesADeckFileWhereItSays) {
    TempDir dir;
    const std::string decks = dir / "decks";
    std::vector<Picture> photos{Smooth(1), Smooth(2)};
    DeckRequest request = RequestIn(decks);
    request.name = "Été";
    ASSERT_TRUE(MakeDeck(photos, request).ok);
    const DeckPlaces places{decks, SourcePath("data/")};
    // The documents folder of a home of its own.
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", (dir / "home").c_str(), 1);
    fs::create_directories(dir / "home");

    struct Case {
        std::string name, file;
        int status;
        std::string wrote;  // "" for none
    } cases[] = {
        {"Été", dir / "out/class", 0, dir / "out/class.velkdeck"},
        {"Été", dir / "out/again.VELKDECK", 0, dir / "out/again.VELKDECK"},
        {"Été", "", 0, DocumentsFolder() + "/Velkin Game/Été.velkdeck"},
        {"Été", "", 0, DocumentsFolder() + "/Velkin Game/Été (2).velkdeck"},
        {"Winter", "", 1, ""},
        {"Été", dir / "no/such/folder/x.velkdeck", 1, ""},
    };
    fs::create_directories(dir / "out");
    CommandLine line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.file);
        line = CommandLine{};
        line.action = CommandLine::Action::ExportDeck;
        line.deckName = c.name;
        line.exportPath = c.file;
        std::string out, err;
        EXPECT_EQ(RunDeckCommand(line, places, out, err), c.status);
        if (c.status != 0) {
            EXPECT_EQ(out, "");
            EXPECT_NE(err, "");
            continue;
        }
        EXPECT_EQ(out.rfind("The deck \"Été\" is in " + c.wrote + " (", 0), 0u) << out;
        const DeckFileRead read = ReadDeckFile(ReadFile(c.wrote));
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.manifest.name, "Été");
        EXPECT_EQ(read.manifest.pairs.size(), 2u);
    }
    // The file takes the mode the player's umask gives new files; a folder
    // in the file's place is said to be one.
    auto exportTo = [&](const std::string& file, std::string& err) {
        line = CommandLine{};
        line.action = CommandLine::Action::ExportDeck;
        line.deckName = "Été";
        line.exportPath = file;
        std::string out;
        return RunDeckCommand(line, places, out, err);
    };
    {
        const mode_t old = ::umask(027);
        std::string err;
        EXPECT_EQ(exportTo(dir / "out/private.velkdeck", err), 0) << err;
        ::umask(old);
        EXPECT_EQ(fs::status(dir / "out/private.velkdeck").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_directories(dir / "out/folder.velkdeck");
        EXPECT_EQ(exportTo(dir / "out/folder.velkdeck", err), 1);
        EXPECT_EQ(err, "velkin: The deck cannot be shared: " + dir / "out/folder.velkdeck" + " is a folder.\n");
        fs::remove(dir / "out/folder.velkdeck");
    }
    // Sharing never replaces a file in the documents folder, however many
    // of that name are there.
    {
        const std::string shared = DocumentsFolder() + "/Velkin Game";
        for (int n = 3; n <= 999; ++n) WriteFile(shared + "/Été (" + std::to_string(n) + ").velkdeck", Bytes{'k'});
        std::string err;
        EXPECT_EQ(exportTo("", err), 0) << err;
        EXPECT_TRUE(ReadDeckFile(ReadFile(shared + "/Été (1000).velkdeck")).problem.empty());
        EXPECT_EQ(ReadFile(shared + "/Été (999).velkdeck"), Bytes{'k'});
        for (const auto& e : fs::directory_iterator(shared)) EXPECT_NE(e.path().filename().string()[0], '.');
    }
    // Opened from the terminal where the deck is: both kept, and said.
    line = CommandLine{};
    line.action = CommandLine::Action::AddDeck;
    line.deckPaths = {dir / "out/class.velkdeck"};
    std::string out, err;
    EXPECT_EQ(RunDeckCommand(line, places, out, err), 0);
    EXPECT_EQ(out.rfind("New deck \"Été (2)\" with 2 of your pictures.", 0), 0u) << out;
    EXPECT_NE(err.find("you had this deck already, as \"Été\"; both are kept"), std::string::npos) << err;
    // Nothing else was left in the folders written to.
    for (const auto& e : fs::directory_iterator(dir / "out")) EXPECT_TRUE(IsDeckFileName(e.path().string())) << e.path();
    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
