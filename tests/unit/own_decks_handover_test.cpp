// Decks of your own from pictures a page decoded itself and hands over one
// at a time: the deck is made with notes on what was skipped, repeated or
// left out, the store is told it changed, a full deck stops the hand-over,
// and decks that appear in the folder after the start (the browser's
// storage comes in late) are listed, with the remembered one's cards loaded.
#include <filesystem>
#include <memory>
#include <string>

#include <zlib.h>

#include "framework/files/assets.h"
#include "harness.h"
#include "owndecks/own_decks.h"
#include "picture_samples.h"

namespace {

namespace fs = std::filesystem;

// The game with decks of your own as the browser has them: no file importer.
struct PageGame {
    explicit PageGame(const TempDir& home) {
        h.app->Own = std::make_unique<OwnDecks>(*h.app, home / "decks", SourcePath("data/"), nullptr);
        own().changed = [this] { ++changes; };
        h.StartAndLoad();
        h.Tick(40);
    }
    OwnDecks& own() { return *h.app->Own; }
    std::string LastDeckSheet() const {
        for (auto it = h.hl.opened.rbegin(); it != h.hl.opened.rend(); ++it)
            if (it->find("Deck") != std::string::npos && it->find("Pick") == std::string::npos) return *it;
        return "";
    }
    Harness h;
    int changes = 0;
};

Picture Photo(int seed, const std::string& label) {
    Picture p = NoisePhoto(150, 200, static_cast<unsigned>(seed));
    p.label = label;
    return p;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OwnDecksHandOver, PicturesOneAtATimeBecomeADeckThatSaysWhatWasSkipped) {
    TempDir home;
    PageGame g(home);
    ASSERT_TRUE(g.own().BeginPictures());
    EXPECT_EQ(g.own().Notice(), "Making a deck of your pictures...");
    // A second hand-over while this one is open is refused, and said so.
    EXPECT_FALSE(g.own().BeginPictures());
    EXPECT_TRUE(Has(g.own().Notice(), "Still making the last deck"));

    EXPECT_TRUE(g.own().AddPicture(Photo(1, "cat.heic")));
    g.own().SkipPicture("notes.txt", "not a picture this browser can open");
    EXPECT_TRUE(g.own().AddPicture(Photo(2, "dog.webp")));
    EXPECT_TRUE(g.own().AddPicture(Photo(1, "cat copy.heic")));
    EXPECT_TRUE(g.own().AddPicture(Picture{0, 0, {}, "empty.png"}));
    EXPECT_TRUE(g.own().AddPicture(Photo(3, "bird.avif")));
    g.h.Tick();  // the game runs between pictures
    EXPECT_EQ(g.own().Count(), 0);
    EXPECT_EQ(g.changes, 0);
    g.own().EndPictures(0, "");

    const std::string notice = g.own().Notice();
    EXPECT_EQ(notice.rfind("New deck \"My pictures 1\" with 3 of your pictures.", 0), 0u) << notice;
    EXPECT_TRUE(Has(notice, "\"notes.txt\" is not a picture this browser can open.")) << notice;
    EXPECT_TRUE(Has(notice, "\"cat copy.heic\" is the same picture as \"cat.heic\"")) << notice;
    EXPECT_TRUE(Has(notice, "\"empty.png\" is not a picture that can be used.")) << notice;
    EXPECT_TRUE(Has(notice, "The other 17 cards show built-in pictures.")) << notice;
    ASSERT_EQ(g.own().Count(), 1);
    EXPECT_EQ(g.own().Decks()[0].pictures, 3);
    EXPECT_EQ(g.changes, 1);
    EXPECT_FALSE(g.own().Chosen());  // chosen in the deck box, as a dropped one

    // The next hand-over is taken, and its deck named after the first.
    ASSERT_TRUE(g.own().BeginPictures());
    g.own().AddPicture(Photo(4, "a.png"));
    g.own().AddPicture(Photo(5, "b.png"));
    g.own().EndPictures(0, "");
    EXPECT_EQ(g.own().Notice().rfind("New deck \"My pictures 2\" with 2 of your pictures.", 0), 0u) << g.own().Notice();
    EXPECT_EQ(g.own().Count(), 2);
}

TEST(OwnDecksHandOver, PairsTheEditorSetBecomeADeckOfTwoFacesThatListsThem) {
    TempDir home;
    PageGame g(home);
    int w = 0, h = 0;
    LargestPhoto(w, h);
    // Words as the page's canvas sets them: dark letters on a clear ground.
    auto words = [&](int seed, const std::string& text) {
        Picture p = NoisePhoto(w, h, static_cast<unsigned>(100 + seed));
        for (std::size_t i = 3; i < p.rgba.size(); i += 8) p.rgba[i] = 0;
        p.label = text;
        return p;
    };
    ASSERT_TRUE(g.own().BeginPictures());
    EXPECT_TRUE(g.own().AddPair(Photo(1, "cat.jpg"), false, words(1, "chat"), true, 1));
    EXPECT_TRUE(g.own().AddPair(Photo(2, "dog.jpg"), false, Picture{0, 0, {}, "chien"}, true, 2));
    EXPECT_TRUE(g.own().AddPair(words(3, "maison"), true, words(4, "house"), true, 3));
    EXPECT_TRUE(g.own().AddPair(Photo(1, "cat again.jpg"), false, words(5, "gato"), true, 4));
    g.own().EndPictures(0, "Français");
    const std::string notice = g.own().Notice();
    EXPECT_EQ(notice.rfind("New deck \"Français\" with 2 pairs.", 0), 0u) << notice;
    EXPECT_TRUE(Has(notice, "\"chien\" is not a picture that can be used.")) << notice;
    EXPECT_TRUE(Has(notice, "Line 4 shows \"cat again.jpg\", as line 1 does")) << notice;
    ASSERT_EQ(g.own().Count(), 1);
    EXPECT_EQ(g.own().Decks()[0].faces, 2);
    const Bytes list = ReadFile(g.own().Decks()[0].folder + "/pairs.json");
    EXPECT_EQ(std::string(list.begin(), list.end()),
              "{\"pairs\":[\n{\"a\":{\"picture\":\"cat.jpg\",\"photo\":\"Photo-01a.png\"},\"b\":{\"words\":\"chat\"}},\n"
              "{\"a\":{\"words\":\"maison\"},\"b\":{\"words\":\"house\"}}\n]}\n");
}

TEST(OwnDecksHandOver, AFullDeckStopsTheHandOverAndTheRestAreCountedOut) {
    TempDir home;
    PageGame g(home);
    ASSERT_TRUE(g.own().BeginPictures());
    for (int i = 1; i < kFaceCount; ++i) ASSERT_TRUE(g.own().AddPicture(Photo(i, std::to_string(i) + ".jpg")));
    EXPECT_FALSE(g.own().AddPicture(Photo(kFaceCount, "last.jpg")));
    g.own().EndPictures(980, "");
    const std::string notice = g.own().Notice();
    EXPECT_EQ(notice.rfind("New deck \"My pictures 1\" with 20 of your pictures.", 0), 0u) << notice;
    EXPECT_TRUE(Has(notice, "980 more files were left out: a deck holds 20 pictures.")) << notice;

    // Too few: no deck, nothing written, and the next one may begin.
    ASSERT_TRUE(g.own().BeginPictures());
    g.own().AddPicture(Photo(1, "only.jpg"));
    g.own().EndPictures(0, "");
    EXPECT_TRUE(Has(g.own().Notice(), "a deck needs at least 2")) << g.own().Notice();
    EXPECT_EQ(g.own().Count(), 1);
    EXPECT_TRUE(g.own().BeginPictures());
}

TEST(OwnDecksHandOver, DecksThatComeInAfterTheStartAreListedWithTheRememberedOnesCards) {
    TempDir made, home;
    {
        PageGame first(made);
        first.own().MakeFromPictures({Photo(1, "a.png"), Photo(2, "b.png")}, "");
        ASSERT_EQ(first.own().Count(), 1) << first.own().Notice();
        first.own().Choose(0);
    }
    PageGame g(home);
    EXPECT_EQ(g.own().Count(), 0);
    const std::string builtIn = g.LastDeckSheet();
    EXPECT_EQ(builtIn, SourcePath("data/") + "Deck_01-hd.png");

    // The storage fills the folder; the game hears of it.
    fs::copy(made / "decks", home / "decks", fs::copy_options::recursive);
    g.own().Reload();
    ASSERT_EQ(g.own().Count(), 1);
    EXPECT_TRUE(g.own().Chosen());
    EXPECT_EQ(g.LastDeckSheet(), home / "decks/My pictures 1/Deck-hd.png");
    EXPECT_TRUE(g.own().Notice().empty()) << g.own().Notice();
    g.h.Tick(5);
    EXPECT_TRUE(g.own().Chosen());  // the sheet loaded
    EXPECT_EQ(g.h.app->Deck, 1);
}

// Where the game's own thread writes the deck, it does so a piece a tick:
// the same deck as at once, and a game closed halfway leaves nothing.
TEST(OwnDecksHandOver, ADeckWrittenInStepsIsTheSameAndAClosedGameLeavesNoneOfIt) {
    TempDir once, stepped, closed;
    auto handOver = [](PageGame& g) {
        ASSERT_TRUE(g.own().BeginPictures());
        for (int i = 1; i <= 3; ++i) g.own().AddPicture(Photo(i, std::to_string(i) + ".jpg"));
        g.own().EndPictures(0, "Steps");
    };
    {
        PageGame g(once);
        handOver(g);
        ASSERT_EQ(g.own().Count(), 1) << g.own().Notice();
    }
    {
        PageGame g(stepped);
        g.own().writeInSteps = true;
        handOver(g);
        int ticks = 0;
        for (; ticks < 60 && g.own().Count() == 0; ++ticks) {
            EXPECT_FALSE(g.own().CanMake());
            g.h.Tick();
        }
        ASSERT_EQ(g.own().Count(), 1) << g.own().Notice();
        EXPECT_GE(ticks, 8) << "a built-in sheet or a picture a step";
        EXPECT_EQ(g.own().Notice().rfind("New deck \"Steps\" with 3 of your pictures.", 0), 0u) << g.own().Notice();
        EXPECT_EQ(g.changes, 1);
        EXPECT_TRUE(g.own().CanMake());
    }
    for (const char* file : {"Deck.png", "Deck-hd.png", "Deck-hd2.png", "Pick.png", "Pick-hd.png", "Pick-hd2.png", "deck.txt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadFile(once / "decks/Steps/" + file), ReadFile(stepped / "decks/Steps/" + file));
    }
    // A compressor elsewhere that answers some ticks later, or fails (the
    // game then encodes the file itself): the same pictures either way.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the compressor fails" : "the compressor answers later");
        TempDir elsewhere;
        std::vector<std::pair<std::vector<std::uint8_t>, std::shared_ptr<Deflation>>> queue;
        {
            PageGame g(elsewhere);
            g.own().writeInSteps = true;
            g.own().deflateElsewhere = [&queue](std::vector<std::uint8_t> bytes, std::shared_ptr<Deflation> into) {
                queue.emplace_back(std::move(bytes), std::move(into));
            };
            handOver(g);
            for (int t = 0; t < 100 && g.own().Count() == 0; ++t) {
                g.h.Tick();
                if (t % 3 != 2 || queue.empty()) continue;
                auto [bytes, into] = std::move(queue.front());
                queue.erase(queue.begin());
                if (!fails) {
                    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
                    into->zlib.resize(size);
                    ASSERT_EQ(compress(into->zlib.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
                    into->zlib.resize(size);
                }
                into->done = true;
            }
            ASSERT_EQ(g.own().Count(), 1) << g.own().Notice();
        }
        for (const char* file : {"Deck.png", "Deck-hd.png", "Deck-hd2.png", "Pick.png", "Pick-hd.png", "Pick-hd2.png"}) {
            SCOPED_TRACE(file);
            DecodedImage a, b;
            ASSERT_TRUE(DecodeImageFile(once / "decks/Steps/" + file, a));
            ASSERT_TRUE(DecodeImageFile(elsewhere / "decks/Steps/" + file, b));
            EXPECT_EQ(a.width, b.width);
            EXPECT_TRUE(a.rgba == b.rgba);
        }
    }
    {
        PageGame g(closed);
        g.own().writeInSteps = true;
        handOver(g);
        g.h.Tick(4);
        ASSERT_EQ(g.own().Count(), 0);
    }
    EXPECT_TRUE(!fs::exists(closed / "decks") || fs::is_empty(closed / "decks"));
}

}  // namespace
