// The deck library and the deck box's panel at their edges: names at the
// length limit in any script, removal by identity when names are shared,
// the remembered choice beside a deck called "chosen", jobs that are busy,
// fail to start or are cancelled, a question whose list changes under it,
// keys under a question the pointer opened, more decks than a page holds,
// presses that must never reach a control under the panel, and notices
// that stay on the screen.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "decklib/import.h"
#include "focus/key_focus.h"
#include "harness.h"
#include "decklib/deck_library.h"
#include "framework/files/state_file.h"
#include "decklib/deck_zip.h"
#include "owndecks/own_decks.h"
#include "picture_samples.h"

namespace {

namespace fs = std::filesystem;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One real deck, made once; the tests plant copies of it under other names.
const std::string& SampleDeck() {
    static TempDir dir;
    static std::string folder;
    if (folder.empty()) {
        const std::string pictures = dir / "Sample";
        fs::create_directories(pictures);
        for (int i = 0; i < 2; ++i)
            WriteFile(pictures + "/" + std::to_string(i) + ".png", MakePng(NoisePhoto(60, 80, 3 + i)));
        DeckRequest request;
        request.decksFolder = dir / "decks";
        request.dataRoot = SourcePath("data/");
        folder = ImportDeck({pictures}, request).folder;
    }
    return folder;
}

void PlantDeck(const std::string& decks, const std::string& folderName, const std::string& name) {
    fs::create_directories(decks);
    const std::string folder = decks + "/" + folderName;
    fs::copy(SampleDeck(), folder, fs::copy_options::recursive);
    // A deck from before identities were kept: its own is worked out from
    // its folder, so that copies of the sample are decks of their own.
    fs::remove(folder + "/" + kDeckIdName);
    DeckInfo info = LoadDeckInfo(folder);
    info.name = name;
    fs::remove(folder + "/" + kManifestName);
    WriteFile(folder + "/" + kManifestName, BytesOf(ManifestText(info)));
}

// Every file under a folder with its bytes, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[e.path().string()] = bytes.str();
    }
    return files;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Holds a job until Wait, which runs it: a job "in progress" without a thread.
class HeldRunner : public JobRunner {
public:
    bool Start(std::function<void()> work, std::string& problem) override {
        if (refuse) {
            problem = "no threads left";
            return false;
        }
        held = std::move(work);
        return true;
    }
    void Wait() override {
        if (held) std::exchange(held, nullptr)();
    }
    std::function<void()> held;
    bool refuse = false;
};

TEST(DeckNames, ANameAtTheLengthLimitInAnyScriptStillGetsANumber) {
    std::string japanese, chinese, french;
    for (int i = 0; i < 39; ++i) japanese += "\xE3\x81\x82";  // あ
    japanese += "1";
    for (int i = 0; i < 40; ++i) chinese += "\xE4\xB8\xAD";  // 中
    for (int i = 0; i < 59; ++i) french += "\xC3\xA9";  // é
    french += "x";
    const std::string cases[] = {std::string(117, 'a'), std::string(118, 'a'), std::string(119, 'a'),
                                 std::string(120, 'a'), japanese, chinese, french};
    for (const std::string& wanted : cases) {
        SCOPED_TRACE(wanted.size());
        std::vector<DeckInfo> decks;
        for (int k = 0; k < 12; ++k) {
            const std::string name = UniqueDeckName(wanted, decks);
            EXPECT_LE(name.size(), kMaxNameBytes);
            EXPECT_EQ(CleanName(name), name);  // whole characters only
            for (const DeckInfo& d : decks) {
                EXPECT_NE(d.name, name);
                EXPECT_NE(d.folderName, SafeFolderName(name));
            }
            DeckInfo made;
            made.name = name;
            made.folderName = SafeFolderName(name);
            decks.push_back(made);
        }
    }
}

TEST(DeckLibrary, RemovesTheDeckItIsToldOfWhenTwoShareAName) {
    TempDir home;
    const std::string decks = home / "decks";
    PlantDeck(decks, "Foo", "Foo");
    PlantDeck(decks, "Foo copy", "Foo");  // a copy of the folder: the same name inside
    const auto foo = Snapshot(decks + "/Foo");
    DeckLibrary library(decks, nullptr, InlineRunner());
    library.Start();
    ASSERT_EQ(library.Count(), 2);
    const std::string copy = DeckIdentity(decks + "/Foo copy");
    const RemoveResult removed = library.Remove(copy);
    EXPECT_TRUE(removed.ok) << removed.problem;
    EXPECT_EQ(Entries(decks), std::vector<std::string>{"Foo"});
    EXPECT_EQ(Snapshot(decks + "/Foo"), foo);
    EXPECT_FALSE(library.Remove(copy).ok);  // gone already: nothing else goes
    EXPECT_EQ(Snapshot(decks + "/Foo"), foo);
}

// A deck is named by one identity: the one in its folder, its deck files,
// the report of its making and the remembered choice; no two decks share it.
TEST(DeckLibrary, EveryDeckHasOneIdentityOfItsOwn) {
    TempDir home, files;
    const std::string decks = home / "decks";
    DeckRequest request;
    request.decksFolder = decks;
    request.dataRoot = SourcePath("data/");
    request.name = "Pets";
    const DeckReport made = MakeDeck({NoisePhoto(60, 80, 21), NoisePhoto(60, 80, 22)}, request);
    ASSERT_TRUE(made.ok) << made.problem;
    EXPECT_EQ(ReadStateFile(made.folder + "/" + kDeckIdName), made.id + "\n");
    const std::string file = files / "Pets.velkdeck";
    ASSERT_TRUE(ExportDeckFile(made.folder, file).ok);
    EXPECT_EQ(PeekDeckFile(file).manifest.id, made.id);

    // Its deck file added beside it (both kept): the copy is a deck of its own.
    request.name.clear();
    const DeckReport copy = ImportDeck({file}, request);
    ASSERT_TRUE(copy.ok) << copy.problem;
    EXPECT_NE(copy.id, made.id);
    EXPECT_EQ(DeckIdentity(made.folder), made.id);
    EXPECT_EQ(DeckIdentity(copy.folder), copy.id);

    // A folder copied by hand carries the same identity file: the later one
    // is known by its own.
    fs::copy(made.folder, decks + "/Pets by hand", fs::copy_options::recursive);
    // A choice an older game remembered by the deck's folder follows it, now
    // by its identity.
    WriteStateFileAtomically(decks + "/" + kChoiceFileName, "Pets\n");
    DeckLibrary library(decks, nullptr, InlineRunner());
    library.Start();
    ASSERT_EQ(library.Count(), 3);
    std::set<std::string> ids;
    for (const DeckInfo& deck : library.Decks()) ids.insert(deck.id);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(library.ChosenId(), made.id);
    EXPECT_EQ(ReadStateFile(decks + "/" + kChoiceFileName), made.id + "\n");
    EXPECT_EQ(library.SameDeck(made.id), made.id);
    EXPECT_EQ(library.Decks()[static_cast<std::size_t>(library.Find(made.id))].folderName, "Pets");
}

TEST(DeckLibrary, TheChoiceIsKeptWhereNoDeckNameCollides) {
    TempDir home, pictures;
    const std::string decks = home / "decks";
    PlantDeck(decks, "Pets", "Pets");
    // An older game's choice file, named like a deck could be.
    WriteFile(decks + "/chosen", BytesOf("Pets\n"));
    {
        DeckLibrary library(decks, nullptr, InlineRunner());
        library.Start();
        EXPECT_EQ(library.ChosenId(), DeckIdentity(decks + "/Pets"));
        EXPECT_FALSE(fs::exists(decks + "/chosen"));  // moved out of the decks' way
    }
    // Now a folder of pictures called "chosen" becomes a deck, and can be the choice.
    const std::string folder = pictures / "chosen";
    fs::create_directories(folder);
    for (int i = 0; i < 2; ++i) WriteFile(folder + "/" + std::to_string(i) + ".png", MakePng(NoisePhoto(60, 80, 9 + i)));
    DeckLibrary library(decks, [](const std::vector<std::string>& paths, const DeckRequest& r) {
        DeckRequest request = r;
        request.dataRoot = SourcePath("data/");
        return ImportDeck(paths, request);
    }, InlineRunner());
    library.Start();
    std::string problem;
    ASSERT_TRUE(library.StartImport({folder}, DeckRequest{}, problem)) << problem;
    const auto report = library.TakeOutcome();
    ASSERT_TRUE(report && report->ok) << (report ? report->problem : "no outcome");
    ASSERT_TRUE(library.Choose(report->id));
    DeckLibrary again(decks, nullptr, InlineRunner());
    again.Start();
    EXPECT_EQ(again.ChosenId(), DeckIdentity(decks + "/chosen"));
    EXPECT_TRUE(again.RememberedGone().empty());
}

TEST(DeckLibrary, OneJobAtATimeAndACancelledOneLeavesNoDeck) {
    TempDir home, pictures;
    const std::string decks = home / "decks";
    PlantDeck(decks, "Kept", "Kept");
    const auto kept = Snapshot(decks + "/Kept");
    const std::string folder = pictures / "Trip";
    fs::create_directories(folder);
    for (int i = 0; i < 3; ++i) WriteFile(folder + "/" + std::to_string(i) + ".png", MakePng(NoisePhoto(60, 80, 20 + i)));
    // An importer that finishes its deck whatever the cancel says: the
    // library must still take it away.
    auto importer = [](const std::vector<std::string>& paths, const DeckRequest& r) {
        DeckRequest request = r;
        request.dataRoot = SourcePath("data/");
        request.cancel = nullptr;
        return ImportDeck(paths, request);
    };
    auto runner = std::make_unique<HeldRunner>();
    HeldRunner& held = *runner;
    DeckLibrary library(decks, importer, std::move(runner));
    library.Start();

    std::string problem;
    ASSERT_TRUE(library.StartImport({folder}, DeckRequest{}, problem));
    EXPECT_TRUE(library.Busy());
    EXPECT_FALSE(library.TakeOutcome());
    EXPECT_FALSE(library.StartImport({folder}, DeckRequest{}, problem));
    EXPECT_EQ(problem, "Still making the last deck.");

    library.Cancel();
    EXPECT_FALSE(library.Busy());
    EXPECT_FALSE(library.TakeOutcome());
    for (const std::string& name : Entries(decks)) EXPECT_TRUE(name == "Kept" || name == ".chosen") << name;
    EXPECT_EQ(Snapshot(decks + "/Kept"), kept);
    EXPECT_EQ(library.Count(), 1);

    // A job that cannot start says so, and the next one may.
    held.refuse = true;
    EXPECT_FALSE(library.StartImport({folder}, DeckRequest{}, problem));
    EXPECT_EQ(problem.rfind("No deck was made", 0), 0u) << problem;
    held.refuse = false;
    ASSERT_TRUE(library.StartImport({folder}, DeckRequest{}, problem));
    held.Wait();
    const auto report = library.TakeOutcome();
    ASSERT_TRUE(report && report->ok);
    EXPECT_EQ(library.Count(), 2);
}

// ------------------------------------------------------------ in the game

// The game with `count` decks of your own planted before it starts, on a
// window of the given size.
TEST(DeckLibrary, ARenameKeepsTheDeckItsFolderAndTheChoice) {
    TempDir home;
    const std::string decks = home / "decks";
    PlantDeck(decks, "Foo", "Foo");
    PlantDeck(decks, "Bar", "Bar");
    PlantDeck(decks, "Broken", "Broken");
    fs::remove(decks + "/Broken/" + kManifestName);
    DeckLibrary library(decks, nullptr, InlineRunner());
    library.Start();
    ASSERT_TRUE(library.Choose(DeckIdentity(decks + "/Foo")));
    auto pictures = Snapshot(decks + "/Foo");
    pictures.erase(decks + "/Foo/" + kManifestName);
    const auto bar = Snapshot(decks + "/Bar");

    struct Case {
        const char* folder;
        const char* wanted;
        bool ok;
        const char* name;     // the deck's name after it
        const char* problem;
    } cases[] = {
        {"Foo", "Grand-mère \xE3\x81\x8A", true, "Grand-mère \xE3\x81\x8A", ""},
        {"Foo", "  Pets\n ", true, "Pets_", ""},  // cleaned as any name from outside
        {"Foo", "Bar", true, "Bar (2)", ""},        // another deck's name gets a number
        {"Foo", "Bar (2)", true, "Bar (2)", ""},    // its own name: kept as it is
        {"Foo", "   ", false, "Bar (2)", "a deck needs a name"},
        {"Gone", "x", false, nullptr, "the deck is gone"},
        {"../Foo", "x", false, nullptr, "the deck is gone"},
        {"Broken", "x", false, nullptr, "the deck cannot be read (no readable deck.txt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " -> " + c.wanted);
        const std::string id = DeckIdentity(decks + "/" + c.folder);
        const RenameResult got = library.Rename(id, c.wanted);
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.problem, c.problem);
        if (c.name) {
            ASSERT_GE(library.Find(id), 0);
            EXPECT_EQ(library.Decks()[library.Find(id)].name, c.name);
        }
    }
    // Only the manifest changed; the other deck and the choice did not.
    auto after = Snapshot(decks + "/Foo");
    after.erase(decks + "/Foo/" + kManifestName);
    EXPECT_EQ(after, pictures);
    EXPECT_EQ(Snapshot(decks + "/Bar"), bar);
    EXPECT_EQ(Entries(decks + "/Foo").size(), pictures.size() + 1);  // no temporary file left
    DeckLibrary again(decks, nullptr, InlineRunner());
    again.Start();
    EXPECT_EQ(again.ChosenId(), DeckIdentity(decks + "/Foo"));
    EXPECT_EQ(again.Chosen()->name, "Bar (2)");

    // The terminal finds the deck by its name.
    EXPECT_EQ(RenameDeck(decks, "Bar (2)", "Trip").name, "Trip");
    EXPECT_EQ(RenameDeck(decks, "Nothing", "Trip").problem, "no deck named \"Nothing\"");
}

struct PanelGame {
    PanelGame(const TempDir& home, int count, int width = 640, int height = 480) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Deck %02d", i + 1);
            PlantDeck(home / "decks", name, name);
        }
        h.hl.width = width;
        h.hl.height = height;
        h.app->Own = std::make_unique<OwnDecks>(*h.app, home / "decks", SourcePath("data/"), nullptr, InlineRunner());
        h.StartAndLoad();
        h.Tick(40);
        for (int i = 0; i < 200 && h.app->Loading > 0; ++i) h.Tick();
    }
    OwnDecks& own() { return *h.app->Own; }
    void OpenBox() {
        const Spot at = h.app->MenuButtonAt(FocusDeck);
        h.Click(at.x, at.y);
        ASSERT_EQ(h.app->DeckOpen, 1);
    }
    void Touch(float vx, float vy) {
        const float s = h.app->ScaleX > 0 ? h.app->ScaleX : 1.0f;
        h.hl.touchDown[0] = true;
        h.hl.touchX[0] = vx * s + s * 0.5f;
        h.hl.touchY[0] = vy * s + s * 0.5f;
        h.Tick();
        h.hl.touchDown[0] = false;
        h.Tick();
    }
    Harness h;
};

TEST(DeckPanel, TheRemoveQuestionKeepsItsDeckWhenTheListChangesUnderIt) {
    TempDir home;
    PanelGame g(home, 0);
    PlantDeck(home / "decks", "Mango", "Mango");
    g.own().Reload();
    g.OpenBox();
    const Spot mango = g.own().ItemAt(0);
    g.h.Click(mango.x + 18 * mango.ring, mango.y - 26 * mango.ring);
    ASSERT_TRUE(g.own().Confirming());
    // Another deck arrives (the browser's storage, a finished deck) and
    // sorts before the one asked about.
    PlantDeck(home / "decks", "Apple", "Apple");
    g.own().Reload();
    ASSERT_EQ(g.own().Decks()[0].name, "Apple");
    g.h.Tap(KeyArrowLeft);
    g.h.Tap(KeySpace);
    EXPECT_FALSE(g.own().Confirming());
    EXPECT_TRUE(fs::exists(home / "decks/Apple"));
    EXPECT_FALSE(fs::exists(home / "decks/Mango"));
}

TEST(DeckPanel, AQuestionOpenedByThePointerHasEveryKey) {
    TempDir home;
    PanelGame g(home, 1);
    g.OpenBox();
    const int difficulty = g.h.app->Difficulty;
    const Spot deck = g.own().ItemAt(0);
    g.h.Click(deck.x + 18 * deck.ring, deck.y - 26 * deck.ring);
    ASSERT_TRUE(g.own().Confirming());
    g.h.Tap(KeyArrowLeft);  // the question's remove, not an easier game
    EXPECT_EQ(g.h.app->Difficulty, difficulty);
    g.h.Tap(KeyEscape);     // keeps the deck; the box stays
    EXPECT_FALSE(g.own().Confirming());
    EXPECT_EQ(g.h.app->DeckOpen, 1);
    EXPECT_EQ(g.own().Count(), 1);

    g.h.Click(deck.x + 18 * deck.ring, deck.y - 26 * deck.ring);
    g.h.Tap(KeyArrowLeft);
    g.h.Tap(KeySpace);      // answers it: no game starts
    EXPECT_EQ(g.h.app->Mode, ModeMenu);
    EXPECT_EQ(g.own().Count(), 0);
    EXPECT_EQ(g.h.app->Difficulty, difficulty);
}

TEST(DeckPanel, ADeckIsRenamedInTheBoxByPointerAndByKeys) {
    TempDir home;
    PanelGame g(home, 1);
    g.OpenBox();
    const int difficulty = g.h.app->Difficulty;
    g.h.hl.typed = "typed before";  // let go: it was not for the field
    g.h.Tick();
    const Spot tag = g.own().NameTagAt(0);
    g.h.Click(tag.x, tag.y);
    ASSERT_TRUE(g.own().Renaming());
    EXPECT_EQ(g.own().NameField(), "Deck 01");
    // Letters that are also game keys type, and move nothing.
    g.h.hl.typed = "\x1b";  // a first try, given up
    g.h.Tick();
    ASSERT_FALSE(g.own().Renaming());
    g.h.Click(tag.x, tag.y);
    ASSERT_TRUE(g.own().Renaming());
    // The old name is selected: the first key typed replaces it.
    g.h.hl.typed = "Deck Gr\xC3\xA9\b\xC3\xA8 ads";
    g.h.hl.SetKey('A', true);
    g.h.Tick();
    g.h.hl.SetKey('A', false);
    g.h.Tap(KeySpace);
    EXPECT_EQ(g.h.app->Difficulty, difficulty);
    EXPECT_EQ(g.h.app->Mode, ModeMenu);
    EXPECT_EQ(g.own().NameField(), "Deck Gr\xC3\xA8 ads");
    g.h.hl.typed = "\r";
    g.h.hl.SetKey(KeyEnter, true);
    g.h.Tick();
    EXPECT_FALSE(g.own().Renaming());
    g.h.hl.SetKey(KeyEnter, false);
    g.h.Tick();
    EXPECT_EQ(g.own().Decks()[0].name, "Deck Gr\xC3\xA8 ads");
    EXPECT_EQ(g.own().Decks()[0].folderName, "Deck 01");
    EXPECT_EQ(g.own().ChosenIndex(), -1) << "the Enter that answered chose no deck";
    EXPECT_NE(g.own().Notice().find("is named \"Deck Gr\xC3\xA8 ads\" now"), std::string::npos);

    // By keys: the third action key on your deck asks; Escape keeps the name.
    g.h.Tap(KeyEscape);
    ASSERT_EQ(g.h.app->DeckOpen, 0);
    for (int k : {KeyTab, KeyTab, KeyTab, KeySpace}) g.h.Tap(k);
    ASSERT_EQ(g.h.app->DeckOpen, 1);
    for (int i = g.h.app->Keys->s.deckSel; i < kDeckCount; ++i) g.h.Tap(KeyArrowRight);
    ASSERT_EQ(g.h.app->Keys->s.deckSel, kDeckCount);
    g.h.Tap('C');
    ASSERT_TRUE(g.own().Renaming());
    g.h.hl.typed = "zzz\x1b";
    g.h.Tick();
    EXPECT_FALSE(g.own().Renaming());
    EXPECT_EQ(g.own().Decks()[0].name, "Deck Gr\xC3\xA8 ads");
    EXPECT_EQ(g.h.app->DeckOpen, 1);  // Escape answered the field, not the box
}

// A deck of two faces a pair: its manifest says so, its faces B are in
// sheets of their own at each level, and slot 3 holds them while it is the
// deck in play (at the window's level, again after a resize), empty else.
TEST(DeckPanel, ADeckOfTwoFacesLoadsItsFacesBAtEveryLevel) {
    TempDir home;
    const std::string decks = home / "decks";
    auto plantPairs = [&](const std::string& name, bool whole) {
        PlantDeck(decks, name, name);
        const std::string folder = decks + "/" + name;
        DeckInfo info = LoadDeckInfo(folder);
        info.faces = 2;
        fs::remove(folder + "/" + kManifestName);
        WriteFile(folder + "/" + kManifestName, BytesOf(ManifestText(info)));
        for (const char* suffix : {"", "-hd", "-hd2"})
            if (whole || std::string(suffix) != "-hd2")
                fs::copy_file(folder + "/Deck" + suffix + ".png", folder + "/DeckB" + suffix + ".png");
    };
    plantPairs("Flags", true);
    plantPairs("Half", false);
    EXPECT_EQ(ReadFile(decks + "/Flags/" + kManifestName),
              BytesOf("velkin-deck 1\nname Flags\npictures 2\nfaces 2\ntint 24 28 36 0.70\n"));
    EXPECT_EQ(LoadDeckInfo(decks + "/Half").problem, "DeckB-hd2.png is missing");
    for (const char* count : {"0", "3", "two"}) {
        DeckInfo parsed;
        std::string why;
        EXPECT_FALSE(ParseManifest("velkin-deck 1\nname x\npictures 3\nfaces " + std::string(count) + "\n", parsed, why));
        EXPECT_EQ(why, "a bad face count in the manifest");
    }

    PanelGame g(home, 0);
    auto facesB = [&] { return g.h.app->Img[ImgDeckB] ? g.h.app->Img[ImgDeckB]->path : std::string("(empty)"); };
    EXPECT_EQ(facesB(), "(empty)");
    ASSERT_EQ(g.own().Decks()[0].name, "Flags");
    g.own().Choose(0);
    EXPECT_EQ(facesB(), decks + "/Flags/DeckB-hd.png");
    g.h.hl.width = 1240;
    g.h.hl.height = 930;
    g.h.Tick(3);
    for (int i = 0; i < 200 && g.h.app->Loading > 0; ++i) g.h.Tick();
    EXPECT_EQ(facesB(), decks + "/Flags/DeckB-hd2.png");
    g.h.app->ChooseDeck(2);  // a built-in deck: no faces B
    EXPECT_EQ(facesB(), "(empty)");
}

TEST(DeckPanel, EveryDeckIsShownOnPagesTurnedByPointerAndKeys) {
    TempDir home;
    PanelGame g(home, 30);
    EXPECT_EQ(g.own().Count(), 30);  // no limit of the old box's rows
    g.OpenBox();
    const OwnPanel panel = LayOutOwnPanel(jscrw, jscrh, g.own().Items());
    ASSERT_GT(panel.perPage, 0);
    ASSERT_EQ(panel.pages, (31 + panel.perPage - 1) / panel.perPage);
    int seen = 0;
    for (int page = 0; page < panel.pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(g.own().Page(), page);
        for (int j = 0; j < kOwnSlots; ++j) seen += static_cast<int>(g.h.ImagesOf(ImgOwnPick + j).size());
        g.h.Click(panel.NextX(), panel.ArrowY());  // the next page
    }
    EXPECT_EQ(seen, 30);
    g.h.hl.wheel = -3;  // the wheel turned away: back a page
    g.h.Tick();
    EXPECT_EQ(g.own().Page(), panel.pages - 2);
    EXPECT_EQ(g.h.app->DeckOpen, 1);
    EXPECT_EQ(g.h.app->Mode, ModeMenu);

    // Keys: Right from the last built-in deck walks on through the pages.
    g.h.Tap(KeyEscape);
    ASSERT_EQ(g.h.app->DeckOpen, 0);
    for (int k : {KeyTab, KeyTab, KeyTab, KeySpace}) g.h.Tap(k);
    ASSERT_EQ(g.h.app->DeckOpen, 1);
    for (int i = g.h.app->Keys->s.deckSel; i < kDeckCount - 1; ++i) g.h.Tap(KeyArrowRight);
    ASSERT_EQ(g.h.app->Keys->s.deckSel, kDeckCount - 1);
    for (int i = 0; i < panel.perPage + 1; ++i) g.h.Tap(KeyArrowRight);
    EXPECT_EQ(g.h.app->Keys->s.deckSel, kDeckCount + panel.perPage);
    EXPECT_EQ(g.own().Page(), 1);
    g.h.Tap(KeySpace);
    EXPECT_EQ(g.own().ChosenIndex(), panel.perPage);
}

// Where the menu's controls stand once it has slid in: the difficulty
// buttons (96 units square) and the credits button (128).
struct Box {
    float x, y, w, h;
};
std::vector<Box> MenuControls(float W, float H) {
    std::vector<Box> boxes;
    const bool landscape = H <= W;
    for (int k = 0; k < 3; ++k) {
        const float x = landscape ? (0.2f + 0.2f * k) * W : 0.3f * W;
        const float y = landscape ? 0.7f * H : (k == 0 ? 0.45f : k == 1 ? 0.65f : 0.85f) * H;
        boxes.push_back({x - 48, y - 48, 96, 96});
    }
    boxes.push_back({W - 70 - 64, H - 40 - 64, 128, 128});
    return boxes;
}

TEST(DeckPanel, NoPressOnYourDecksReachesAnotherControl) {
    struct Case {
        const char* what;
        int width, height, decks;
        bool touch;
    };
    const Case cases[] = {
        {"640x480, nine decks, pointer", 640, 480, 9, false},
        {"640x480, nine decks, touch", 640, 480, 9, true},
        {"phone landscape, pointer", 2340, 1080, 9, false},
        {"phone landscape, touch", 2340, 1080, 9, true},
        {"phone portrait, touch", 390, 844, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home;
        PanelGame g(home, c.decks, c.width, c.height);
        const float W = jscrw, H = jscrh;
        const OwnPanel panel = LayOutOwnPanel(W, H, g.own().Items());
        ASSERT_GT(panel.perPage, 0);
        // Inside the screen, and over no control of the menu.
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.w, W);
        EXPECT_LE(panel.y + panel.h, H);
        for (const Box& b : MenuControls(W, H))
            EXPECT_TRUE(panel.x >= b.x + b.w || panel.x + panel.w <= b.x || panel.y >= b.y + b.h ||
                        panel.y + panel.h <= b.y)
                << "a control at " << b.x << "," << b.y;
        for (int item = 0; item < std::min(panel.perPage, g.own().Count()); ++item) {
            SCOPED_TRACE(item);
            g.OpenBox();
            const Spot at = g.own().ItemAt(item);
            if (c.touch) g.Touch(at.x, at.y);
            else g.h.Click(at.x, at.y);
            EXPECT_EQ(g.h.app->Mode, ModeMenu);
            EXPECT_EQ(g.own().ChosenIndex(), item);
            EXPECT_EQ(g.h.app->DeckOpen, 0);
        }
    }
}

TEST(DeckPanel, TheAddTileOpensThePickerOrSaysHowToAddPictures) {
    TempDir home;
    PanelGame g(home, 1);
    g.OpenBox();
    const Spot tile = g.own().ItemAt(g.own().Count());
    g.h.Click(tile.x, tile.y);
    EXPECT_EQ(g.own().Notice().rfind("To make a deck of your pictures, drop a folder", 0), 0u) << g.own().Notice();
    EXPECT_EQ(g.h.app->Mode, ModeMenu);
    int picked = 0;
    g.own().pickPictures = [&] { ++picked; };
    g.h.Click(tile.x, tile.y);
    EXPECT_EQ(picked, 1);
}

TEST(DeckPanel, ClosingTheGameDuringAnImportLeavesNoTraceOfThatDeck) {
    TempDir home, pictures;
    const std::string folder = pictures / "Trip";
    fs::create_directories(folder);
    for (int i = 0; i < 3; ++i) WriteFile(folder + "/" + std::to_string(i) + ".png", MakePng(NoisePhoto(60, 80, 50 + i)));
    PlantDeck(home / "decks", "Kept", "Kept");
    const auto kept = Snapshot(home / "decks/Kept");
    {
        Harness h;
        auto runner = std::make_unique<HeldRunner>();
        h.app->Own = std::make_unique<OwnDecks>(
            *h.app, home / "decks", SourcePath("data/"),
            [](const std::vector<std::string>& paths, const DeckRequest& r) { return ImportDeck(paths, r); },
            std::move(runner));
        h.StartAndLoad();
        h.Tick(40);
        h.hl.drops = {folder};
        h.Tick();
        ASSERT_TRUE(h.app->Own->Library().Busy());
    }  // the window closes with the deck still in the making
    for (const std::string& name : Entries(home / "decks")) EXPECT_TRUE(name == "Kept" || name == ".chosen") << name;
    EXPECT_EQ(Snapshot(home / "decks/Kept"), kept);
}

TEST(DeckNotice, ALongNoticeStaysOnTheScreenAndCountsWhatItLeavesOut) {
    std::vector<std::string> notes;
    for (int i = 0; i < 40; ++i) notes.push_back("\"IMG_" + std::to_string(1000 + i) + ".xmp\" is not a picture.");
    const auto lines = NoticeLines("New deck \"Trip\" with 2 of your pictures.", notes, 34, 6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("New deck", 0), 0u);
    const int shown = static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                                     [](const std::string& l) { return l.rfind("\"IMG_", 0) == 0; }));
    EXPECT_EQ(lines.back(), "... and " + std::to_string(40 - shown) + " more files passed over.");

    // Drawn at the smallest screens the game runs at, the box stays inside.
    for (auto [dw, dh] : {std::pair{640, 480}, std::pair{2340, 1080}, std::pair{390, 844}}) {
        SCOPED_TRACE(dw);
        TempDir home, pictures;
        const std::string folder = pictures / "Trip";
        fs::create_directories(folder);
        for (int i = 0; i < 2; ++i) WriteFile(folder + "/" + std::to_string(i) + ".png", MakePng(NoisePhoto(60, 80, 40 + i)));
        for (int i = 0; i < 40; ++i) WriteFile(folder + "/IMG_" + std::to_string(1000 + i) + ".jpg", BytesOf("not a jpeg"));
        Harness h;
        h.hl.width = dw;
        h.hl.height = dh;
        h.app->Own = std::make_unique<OwnDecks>(
            *h.app, home / "decks", SourcePath("data/"),
            [](const std::vector<std::string>& paths, const DeckRequest& r) { return ImportDeck(paths, r); },
            InlineRunner());
        h.StartAndLoad();
        h.Tick(40);
        h.hl.drops = {folder};
        h.Tick(2);
        ASSERT_EQ(h.app->Own->Count(), 1) << h.app->Own->Notice();
        bool drawn = false;
        for (const auto& r : h.Records()) {
            if (r.kind != kRectKind || r.b != 80 || r.r != 0) continue;  // the notice's ground
            drawn = true;
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.y + r.h, jscrh);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, jscrw);
        }
        EXPECT_TRUE(drawn);
    }
}

// The text pictures drawn in the last frame, by their text.
std::vector<std::string> TextsDrawn(const Harness& h) {
    std::vector<std::string> texts;
    for (const auto& d : h.hl.draws)
        if (d.image && d.image->path.rfind("text:", 0) == 0) texts.push_back(d.image->path.substr(5));
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(DeckNames, ANameShowsInItsOwnScriptInTheBoxTheQuestionAndTheNotice) {
    TempDir home;
    PanelGame g(home, 0);
    PlantDeck(home / "decks", "Oma", "おばあちゃん");
    PlantDeck(home / "decks", "Zoo", "Zoo");
    g.own().Reload();
    g.OpenBox();
    g.h.Tick();
    // Each deck of your own under its name, whatever its script.
    EXPECT_TRUE(Has(TextsDrawn(g.h), "おばあちゃん"));
    EXPECT_TRUE(Has(TextsDrawn(g.h), "Zoo"));

    const Spot oma = g.own().ItemAt(g.own().Library().Find(DeckIdentity(home / "decks/Oma")));
    g.h.Click(oma.x + 18 * oma.ring, oma.y - 26 * oma.ring);
    ASSERT_TRUE(g.own().Confirming());
    g.h.Tick();
    const std::vector<std::string> asked = TextsDrawn(g.h);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "おばあちゃん"), 2);  // the box, the question
    g.h.Tap(KeyArrowLeft);
    g.h.Tap(KeySpace);
    ASSERT_EQ(g.own().Notice(), "The deck \"おばあちゃん\" is removed.");
    g.h.Tick();
    EXPECT_TRUE(Has(TextsDrawn(g.h), "おばあちゃん"));

    // A name the game's font shows as it is stays in that font, as before.
    const Spot zoo = g.own().ItemAt(0);
    g.h.Click(zoo.x + 18 * zoo.ring, zoo.y - 26 * zoo.ring);
    g.h.Tap(KeyArrowLeft);
    g.h.Tap(KeySpace);
    ASSERT_EQ(g.own().Notice(), "The deck \"Zoo\" is removed.");
    g.h.Tick();
    EXPECT_EQ(TextsDrawn(g.h), std::vector<std::string>{});
}

}  // namespace
