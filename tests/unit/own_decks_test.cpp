// Decks of your own in the game: with none made, the game records exactly
// what it records without them; pictures dropped in the menu become a deck
// in a row of the deck box below the eight; choosing it is kept across a
// restart beside the decks, not in the saved state; removing it by keys
// asks first and goes back to the saved built-in deck; a remembered deck
// that is gone falls back once, saying so; drops during play are left.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/deck_commands.h"
#include "decklib/deck_travel.h"
#include "decklib/import.h"
#include "decklib/deck_zip.h"
#include "focus/key_focus.h"
#include "harness.h"
#include "owndecks/own_decks.h"
#include "picture_samples.h"
#include "core/myapp.h"

namespace {

namespace fs = std::filesystem;

OwnDecks::Importer FileImporter() {
    return [](const std::vector<std::string>& paths, const DeckRequest& request) { return ImportDeck(paths, request); };
}

// A folder of `count` small, different pictures, named in order.
std::string PictureFolder(const std::string& dir, const std::string& name, int count) {
    const std::string folder = dir + "/" + name;
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        WriteFile(folder + "/" + std::to_string(10 + i) + ".png", MakePng(NoisePhoto(90, 120, 7 + i)));
    return folder;
}

// The game over the repository's data, with decks of your own kept in `home`.
struct OwnGame {
    explicit OwnGame(const TempDir& home, bool withDecks = true) {
        // The job runs within the tick that takes the drop: no waiting on a clock.
        if (withDecks)
            h.app->Own = std::make_unique<OwnDecks>(*h.app, home / "decks", SourcePath("data/"), FileImporter(),
                                                    InlineRunner());
        h.StartAndLoad();
        h.Tick(40);
    }
    OwnDecks& own() { return *h.app->Own; }
    // The drop's deck is made in the tick that takes it.
    bool AwaitNotice(const std::string& start) {
        h.Tick();
        return own().Notice().rfind(start, 0) == 0;
    }
    std::string LastDeckSheet() const {
        for (auto it = h.hl.opened.rbegin(); it != h.hl.opened.rend(); ++it)
            if (it->find("Deck") != std::string::npos && it->find("Pick") == std::string::npos) return *it;
        return "";
    }
    Harness h;
};

// Every display list, every sound call and the saved state of a visit to
// the menu's deck box by pointer and by keys.
struct Trace {
    std::vector<std::vector<float>> lists;
    std::vector<std::string> sounds;
    std::string state;
};
Trace VisitTheDeckBox(bool withDecks) {
    TempDir home;
    OwnGame g(home, withDecks);
    Harness& h = g.h;
    Trace t;
    auto record = [&] {
        t.lists.emplace_back(h.app->DrawList.begin(), h.app->DrawList.begin() + h.app->DrawLen);
        for (const auto& c : h.hl.channelLog)
            t.sounds.push_back(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.channel) + " " +
                               c.path + " " + std::to_string(c.value));
        h.hl.channelLog.clear();
    };
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            h.Tick();
            record();
        }
    };
    h.Click(640 - 38, 38);  // the deck box, then deck 3
    step(3);
    h.Click(640 - 224 + 128, 36);
    step(3);
    for (int k : {KeyTab, KeyTab, KeyTab, KeySpace, KeyArrowDown, KeyArrowRight, KeySpace}) {
        h.Tap(k);
        step(1);
    }
    h.Tap(KeySpace);  // a game, with the deck chosen by keys
    step(60);
    h.app->Save();
    t.state = h.hl.LoadState();
    return t;
}

TEST(OwnDecks, WithNoneMadeTheGameRecordsTheSame) {
    const Trace with = VisitTheDeckBox(true);
    const Trace without = VisitTheDeckBox(false);
    ASSERT_EQ(with.lists.size(), without.lists.size());
    for (std::size_t i = 0; i < with.lists.size(); ++i) {
        ASSERT_EQ(with.lists[i].size(), without.lists[i].size()) << "tick " << i;
        ASSERT_EQ(std::memcmp(with.lists[i].data(), without.lists[i].data(), with.lists[i].size() * sizeof(float)), 0)
            << "tick " << i;
    }
    EXPECT_EQ(with.sounds, without.sounds);
    EXPECT_EQ(with.state, without.state);
}

TEST(OwnDecks, ADropBecomesADeckThatIsChosenAndKeptAcrossARestart) {
    TempDir home, pictures;
    const std::string folder = PictureFolder(pictures.path(), "Holiday", 3);
    std::string state;
    {
        OwnGame g(home);
        g.h.hl.drops = {folder};
        g.h.Tick();
        ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
        EXPECT_EQ(g.own().Notice().rfind("New deck \"Holiday\" with 3 of your pictures.", 0), 0u) << g.own().Notice();
        ASSERT_EQ(g.own().Count(), 1);

        // The box keeps its size; your decks' panel lies below it, its
        // first thumbnail the first of yours.
        g.h.Click(640 - 38, 38);
        ASSERT_EQ(g.h.app->DeckOpen, 1);
        const auto thumbs = g.h.ImagesOf(ImgOwnPick);
        ASSERT_EQ(thumbs.size(), 1u);
        const Spot first = g.own().ItemAt(0);
        EXPECT_EQ(thumbs[0].x, first.x);
        EXPECT_EQ(thumbs[0].y, first.y);
        EXPECT_GT(first.y - 32, 144);
        bool box = false;
        for (const auto& r : g.h.Records())
            if (r.kind == kRectKind && r.x == 640 - 256 && r.y == 0 && r.h == 144) box = true;
        EXPECT_TRUE(box);

        const int deck = g.h.app->Deck;
        g.h.Click(first.x, first.y);
        EXPECT_EQ(g.h.app->DeckOpen, 0);
        EXPECT_TRUE(g.own().Chosen());
        EXPECT_EQ(g.LastDeckSheet(), home / "decks/Holiday/Deck-hd.png");
        EXPECT_EQ(g.h.app->Deck, deck);  // the state keeps its built-in deck
        EXPECT_EQ(g.h.app->Settings[1], deck);
        g.h.app->Save();
        state = g.h.hl.LoadState();
    }
    OwnGame again(home);
    EXPECT_TRUE(again.own().Chosen());
    EXPECT_EQ(again.LastDeckSheet(), home / "decks/Holiday/Deck-hd.png");
    EXPECT_TRUE(again.own().Notice().empty());
}

TEST(OwnDecks, ADroppedSpreadsheetBecomesADeckOfWordPairsWhoseFacesBAreLoadedWhenChosen) {
    TempDir home, files;
    const std::string csv = files / "Vocabulaire.csv";
    const std::string text = "word;translation\nchat;cat\nchien;dog\nmaison;house\n";
    WriteFile(csv, Bytes(text.begin(), text.end()));
    OwnGame g(home);
    g.h.hl.drops = {csv};
    g.h.Tick();
    ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
    EXPECT_EQ(g.own().Notice().rfind("New deck \"Vocabulaire\" with 3 pairs.", 0), 0u) << g.own().Notice();
    g.own().Choose(0);
    EXPECT_EQ(g.LastDeckSheet(), home / "decks/Vocabulaire/DeckB-hd.png");
    EXPECT_TRUE(g.h.app->Img[ImgDeckB]);
}

TEST(OwnDecks, RemovingByKeysAsksFirstThenGoesBackToTheBuiltInDeck) {
    TempDir home, pictures;
    OwnGame g(home);
    g.h.hl.drops = {PictureFolder(pictures.path(), "Pets", 2)};
    g.h.Tick();
    ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
    g.own().Choose(0);
    g.h.Tick();

    // Tab to the deck button; the box opens on the chosen deck.
    for (int k : {KeyTab, KeyTab, KeyTab, KeySpace}) g.h.Tap(k);
    ASSERT_EQ(g.h.app->DeckOpen, 1);
    EXPECT_EQ(g.h.app->Keys->s.deckSel, kDeckCount);
    g.h.Tap('X');
    ASSERT_TRUE(g.own().Confirming());
    g.h.Tap(KeySpace);  // keep is the first answer
    EXPECT_FALSE(g.own().Confirming());
    EXPECT_EQ(g.own().Count(), 1);

    g.h.Tap('X');
    g.h.Tap(KeyArrowLeft);
    g.h.Tap(KeySpace);
    EXPECT_EQ(g.own().Count(), 0);
    EXPECT_FALSE(fs::exists(home / "decks/Pets"));
    EXPECT_FALSE(g.own().Chosen());
    EXPECT_EQ(g.LastDeckSheet(), SourcePath("data/") + "Deck_0" + std::to_string(g.h.app->Deck) + "-hd.png");
    EXPECT_EQ(g.own().Notice(), "The deck \"Pets\" is removed.");
}

TEST(OwnDecks, AGoneDeckFallsBackOnceAndDropsDuringPlayAreLeft) {
    TempDir home;
    fs::create_directories(home / "decks");
    WriteFile(home / "decks/chosen", {'G', 'o', 'n', 'e', '\n'});
    {
        OwnGame g(home);
        EXPECT_FALSE(g.own().Chosen());
        const std::string gone = "Your deck \"Gone\" is gone, so the cards are the built-in ones again.";
        EXPECT_EQ(g.own().Notice(), gone);
        EXPECT_EQ(g.LastDeckSheet(), SourcePath("data/") + "Deck_01-hd.png");

        // In a running game a drop is not taken up, and the game says so.
        g.h.Tap(KeySpace);
        g.h.Tick(5);
        ASSERT_EQ(g.h.app->Mode, ModeGame);
        g.h.hl.drops = {home / "decks"};
        g.h.Tick(20);
        EXPECT_EQ(g.own().Notice(), "Pictures can be dropped in the menu or on the deck box, not during a game.");
        EXPECT_EQ(g.own().Count(), 0);
        EXPECT_TRUE(g.h.hl.drops.empty());
    }
    OwnGame again(home);
    EXPECT_TRUE(again.own().Notice().empty());
}

TEST(OwnDecks, ADeckFileOfADeckHereAsksToKeepBothOrReplaceIt) {
    TempDir home, files;
    OwnGame g(home);
    g.own().readDeckFile = [](const std::string& path) { return PeekDeckFile(path); };
    std::vector<std::string> shared;
    g.own().shareDeck = [&](const std::string& folder) {
        const ExportResult result = ExportDeckInto(folder, files / "out");
        shared.push_back(result.path);
        return result.ok ? "Shared." : result.problem;
    };
    g.h.hl.drops = {PictureFolder(files.path(), "Pets", 2)};
    g.h.Tick();
    ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
    g.own().Choose(0);
    g.h.Tick();

    // Shared by the mark on its thumbnail, and by keys.
    g.h.Click(640 - 38, 38);
    ASSERT_EQ(g.h.app->DeckOpen, 1);
    const Spot mark = g.own().ShareMarkAt(0);
    g.h.Click(mark.x, mark.y);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], files / "out/Pets.velkdeck");
    EXPECT_EQ(g.own().Notice(), "Shared.");
    g.h.Tap(KeyEscape);
    for (int k : {int(KeyTab), int(KeyTab), int(KeyTab), int(KeySpace), int('V')}) g.h.Tap(k);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[1], files / "out/Pets (2).velkdeck");
    EXPECT_TRUE(g.own().Chosen());

    // The same deck again: keep both (the first answer), replace, or neither.
    struct Case {
        std::vector<int> keys;
        int decks;
        std::string notice;
    } cases[] = {
        {{KeySpace}, 2, "New deck \"Pets (2)\" with 2 of your pictures."},
        {{KeyArrowLeft, KeySpace}, 2, "The deck \"Pets\" is replaced by the one in the deck file."},
        {{KeyEscape}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        g.h.hl.drops = {shared[0]};
        g.h.Tick();
        ASSERT_TRUE(g.own().SameDeckAsked());
        EXPECT_EQ(g.h.app->DeckOpen, 1);
        for (int k : c.keys) g.h.Tap(k);
        g.h.Tick();
        EXPECT_FALSE(g.own().Confirming());
        EXPECT_EQ(g.own().Count(), c.decks);
        if (!c.notice.empty()) {
            EXPECT_EQ(g.own().Notice().rfind(c.notice, 0), 0u) << g.own().Notice();
        }
        // A replacing deck has its name: no word of another name.
        if (c.keys.size() == 2) {
            EXPECT_EQ(g.own().Notice(), c.notice);
        }
    }
    // The replacing deck took the old one's name, identity and place in play.
    ASSERT_TRUE(g.own().Chosen());
    const DeckInfo& chosen = g.own().Decks()[static_cast<std::size_t>(g.own().ChosenIndex())];
    EXPECT_EQ(chosen.name, "Pets");
    EXPECT_EQ(DeckIdentity(chosen.folder), ReadDeckFile(ReadFile(shared[0])).manifest.id);
    EXPECT_EQ(g.LastDeckSheet(), chosen.folder + "/Deck-hd.png");

    // A file that is no deck says so, and changes nothing.
    WriteFile(files / "broken.velkdeck", Bytes{'n', 'o'});
    g.h.hl.drops = {files / "broken.velkdeck"};
    g.h.Tick();
    EXPECT_EQ(g.own().Notice(), "The deck file cannot be opened: it is not a zip, or it is cut short.");
    EXPECT_EQ(g.own().Count(), 2);

    // A deck file named when the game starts, on a fresh home.
    TempDir fresh;
    OwnGame other(fresh);
    other.own().readDeckFile = [](const std::string& path) { return PeekDeckFile(path); };
    other.own().OpenDeckFileLater(shared[0]);
    ASSERT_TRUE(other.AwaitNotice("New deck \"Pets\"")) << other.own().Notice();
    EXPECT_EQ(other.own().Count(), 1);
}

// A dropped deck file is read once: the question holds what was read, so
// the deck is made of the file as it was asked about, even if it is gone
// by the answer.
TEST(OwnDecks, ADeckFileIsReadOnceFromItsQuestionToItsDeck) {
    TempDir home, files;
    OwnGame g(home);
    int reads = 0;
    g.own().readDeckFile = [&reads](const std::string& path) {
        ++reads;
        return PeekDeckFile(path);
    };
    g.h.hl.drops = {PictureFolder(files.path(), "Pets", 2)};
    g.h.Tick();
    ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
    const std::string file = files / "Pets.velkdeck";
    ASSERT_TRUE(ExportDeckFile(g.own().Decks()[0].folder, file).ok);

    for (int key : {int(KeySpace), int(KeyArrowLeft)}) {  // keep both; replace
        SCOPED_TRACE(key);
        const std::string copy = files / "copy.velkdeck";
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        reads = 0;
        g.h.hl.drops = {copy};
        g.h.Tick();
        ASSERT_TRUE(g.own().SameDeckAsked());
        fs::remove(copy);
        g.h.Tap(key);
        if (key == KeyArrowLeft) g.h.Tap(KeySpace);
        ASSERT_TRUE(g.AwaitNotice(key == KeySpace ? "New deck \"Pets (2)\"" : "The deck \"Pets\" is replaced"))
            << g.own().Notice();
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(g.own().Count(), 2);
    }
}

TEST(OwnDecks, ADeckPutInAnotherDecksPlaceTakesItsNameIdentityAndPlaceInPlay) {
    TempDir home, files;
    OwnGame g(home);
    for (const char* name : {"Old", "New"}) {
        g.h.hl.drops = {PictureFolder(files.path(), name, 2)};
        g.h.Tick();
        ASSERT_TRUE(g.AwaitNotice("New deck")) << g.own().Notice();
    }
    const std::string identity = DeckIdentity(home / "decks/Old");
    const std::string newer = DeckIdentity(home / "decks/New");
    g.own().Choose(g.own().Library().Find(identity));
    EXPECT_NE(identity, newer);
    // A deck keeps its identity through a rename: it stays in its folder.
    g.own().Rename(identity, "Ancient");
    EXPECT_EQ(DeckIdentity(home / "decks/Old"), identity);

    ASSERT_TRUE(g.own().Replace(identity, newer, "Ancient"));
    ASSERT_EQ(g.own().Count(), 1);
    EXPECT_EQ(g.own().Decks()[0].name, "Ancient");
    EXPECT_EQ(DeckIdentity(home / "decks/New"), identity);
    EXPECT_TRUE(g.own().Chosen());
    EXPECT_EQ(g.LastDeckSheet(), home / "decks/New/Deck-hd.png");
    EXPECT_FALSE(g.own().Replace(identity, newer, "Ancient"));  // gone already
}

}  // namespace

namespace {

// Every file under the decks folder, by its path there, with its bytes.
std::map<std::string, Bytes> DecksTree(const std::string& decks) {
    std::map<std::string, Bytes> tree;
    if (!fs::exists(decks)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(decks))
        if (e.is_regular_file()) tree[fs::relative(e.path(), decks).string()] = ReadFile(e.path().string());
    return tree;
}

// One way into the decks: the deck box of a running game, or the terminal.
struct Way {
    virtual ~Way() = default;
    virtual std::string Add(const std::string& path) = 0;  // what it said
    virtual void Rename(const std::string& name, const std::string& to) = 0;
    virtual void Remove(const std::string& name) = 0;
    virtual void Export(const std::string& name, const std::string& file) = 0;
    // A deck file of a deck that is here put in its place (what was said),
    // and a deck chosen for play: the game's own; the terminal has no way
    // to, and is not asked.
    virtual std::string Replace(const std::string&) { return ""; }
    virtual void Choose(const std::string&) {}
};

struct BoxWay : Way {
    explicit BoxWay(const TempDir& home) : g(home) {
        g.own().readDeckFile = [](const std::string& path) { return PeekDeckFile(path); };
        g.own().shareDeck = [this](const std::string& folder) { return ExportDeckFile(folder, exportTo).problem; };
    }
    int At(const std::string& name) {
        for (int i = 0; i < g.own().Count(); ++i)
            if (g.own().Decks()[static_cast<std::size_t>(i)].name == name) return i;
        return -1;
    }
    std::string Add(const std::string& path) override {
        g.h.hl.drops = {path};
        g.h.Tick(2);
        return g.own().Notice();
    }
    void Rename(const std::string& name, const std::string& to) override {
        g.own().Rename(g.own().Decks()[static_cast<std::size_t>(At(name))].id, to);
    }
    void Remove(const std::string& name) override {
        g.h.Click(640 - 38, 38);  // the deck box
        g.own().AskRemove(At(name));
        g.h.Tap(KeyArrowLeft);
        g.h.Tap(KeySpace);
        g.h.Tap(KeyEscape);
    }
    void Export(const std::string& name, const std::string& file) override {
        exportTo = file;
        g.own().ShareDeck(At(name));
    }
    std::string Replace(const std::string& path) override {
        g.h.hl.drops = {path};
        g.h.Tick();
        EXPECT_TRUE(g.own().SameDeckAsked());
        g.h.Tap(KeyArrowLeft);  // "Replace"
        g.h.Tap(KeySpace);
        g.h.Tick(2);
        const std::string said = g.own().Notice();
        g.h.Tap(KeyEscape);
        return said;
    }
    void Choose(const std::string& name) override { g.own().Choose(At(name)); }
    OwnGame g;
    std::string exportTo;
};

struct TerminalWay : Way {
    explicit TerminalWay(const TempDir& home) : places{home / "decks", SourcePath("data/")} {}
    int Run(CommandLine line, std::string& said) {
        std::string out, err;
        const int status = RunDeckCommand(line, places, out, err);
        said = out + err;
        return status;
    }
    std::string Add(const std::string& path) override {
        CommandLine line;
        line.action = CommandLine::Action::AddDeck;
        line.deckPaths = {path};
        std::string said;
        Run(line, said);
        return said;
    }
    void Rename(const std::string& name, const std::string& to) override {
        CommandLine line;
        line.action = CommandLine::Action::RenameDeck;
        line.deckName = name;
        line.newName = to;
        std::string said;
        EXPECT_EQ(Run(line, said), 0) << said;
    }
    void Remove(const std::string& name) override {
        CommandLine line;
        line.action = CommandLine::Action::RemoveDeck;
        line.deckName = name;
        std::string said;
        EXPECT_EQ(Run(line, said), 0) << said;
    }
    void Export(const std::string& name, const std::string& file) override {
        CommandLine line;
        line.action = CommandLine::Action::ExportDeck;
        line.deckName = name;
        line.exportPath = file;
        std::string said;
        EXPECT_EQ(Run(line, said), 0) << said;
    }
    DeckPlaces places;
};

// The story every way into the decks is put through, a step at a time.
// Inputs are named within the story's folder of files (StoryFiles), decks
// by the names they show. The page is put through it too, from the steps
// as TheDesktopsStoryForThePage writes them.
struct Step {
    enum Op { Add, Rename, Remove, Replace, Choose, Export } op;
    const char* what;
    std::string input;  // Add, Replace
    std::string deck;   // Rename, Remove, Choose, Export
    std::string to;     // Rename
    std::string said;   // the start of what it says, where that is sure
};
const std::vector<Step>& TheStory() {
    static const std::vector<Step> story = {
        {Step::Add, "add pictures", "Pets", "", "", "New deck \"Pets\""},
        {Step::Add, "add pairs", "Words", "", "", "New deck \"Words\""},
        {Step::Add, "add a deck file", "Garden.velkdeck", "", "", "New deck \"Garden\""},
        {Step::Add, "the same picture folder again", "Pets", "", "", "New deck \"Pets (2)\""},
        {Step::Rename, "rename", "", "Pets (2)", "Été", ""},
        {Step::Remove, "remove", "", "Pets", "", ""},
        // The deck file's deck is Garden grown by a picture and named anew:
        // in Garden's place, it keeps Garden's name.
        {Step::Replace, "replace", "Garden again.velkdeck", "", "", "The deck \"Garden\" is replaced"},
        {Step::Choose, "choose", "", "Garden", "", ""},
        {Step::Export, "export", "", "Garden", "", ""},
    };
    return story;
}
const char* OpName(Step::Op op) {
    static const char* const names[] = {"add", "rename", "remove", "replace", "choose", "export"};
    return names[op];
}

// The story's files in `files`: a folder of pictures, a folder of pictures
// with the pairs they make (pairs.csv: a picture with a picture, a picture
// with its word), and a deck made elsewhere, as a deck file and as a later
// deck file of the same deck.
void StoryFiles(const std::string& files) {
    PictureFolder(files, "Pets", 3);
    const std::string pairs = PictureFolder(files, "Words", 3);
    const std::string csv = "10.png;12.png\n11.png;dog\n";
    ASSERT_TRUE(WriteFile(pairs + "/pairs.csv", Bytes(csv.begin(), csv.end())));
    TempDir elsewhere;
    DeckRequest request;
    request.decksFolder = elsewhere / "decks";
    request.dataRoot = SourcePath("data/");
    request.name = "Garden";
    const DeckReport made = MakeDeck({NoisePhoto(90, 120, 40), NoisePhoto(90, 120, 41)}, request);
    ASSERT_TRUE(made.ok);
    ASSERT_TRUE(ExportDeckFile(made.folder, files + "/Garden.velkdeck").ok);
    request.name = "Garden in spring";
    request.replaces = {"Garden", made.id, "Garden in spring"};
    const DeckReport again = MakeDeck({NoisePhoto(90, 120, 40), NoisePhoto(90, 120, 41), NoisePhoto(90, 120, 42)}, request);
    ASSERT_TRUE(again.ok && again.replaced);
    ASSERT_TRUE(ExportDeckFile(again.folder, files + "/Garden again.velkdeck").ok);
}

// One step through one way; `exportTo` is where a deck sent on is written.
void Play(Way& w, const Step& step, const std::string& files, const std::string& exportTo) {
    std::string said;
    switch (step.op) {
        case Step::Add: said = w.Add(files + "/" + step.input); break;
        case Step::Rename: w.Rename(step.deck, step.to); break;
        case Step::Remove: w.Remove(step.deck); break;
        case Step::Replace: said = w.Replace(files + "/" + step.input); break;
        case Step::Choose: w.Choose(step.deck); break;
        case Step::Export: w.Export(step.deck, exportTo); break;
    }
    if (!step.said.empty()) {
        EXPECT_NE(said.find(step.said), std::string::npos) << said;
    }
}

// The deck box and the terminal make, name, remove and send on decks the
// same way, because both go through the deck library: after each step of
// the same story, the decks folders hold the same files, byte for byte,
// and the deck files sent on are the same bytes.
TEST(DeckWays, TheDeckBoxAndTheTerminalLeaveTheSameDecks) {
    TempDir files;
    StoryFiles(files.path());
    ASSERT_FALSE(HasFatalFailure());
    TempDir boxHome, terminalHome;
    BoxWay box(boxHome);
    TerminalWay terminal(terminalHome);
    for (const Step& step : TheStory()) {
        if (step.op == Step::Replace || step.op == Step::Choose) continue;  // the terminal has no way to
        SCOPED_TRACE(step.what);
        Play(box, step, files.path(), files / "box.velkdeck");
        Play(terminal, step, files.path(), files / "terminal.velkdeck");
        EXPECT_TRUE(DecksTree(boxHome / "decks") == DecksTree(terminalHome / "decks")) << "the folders differ";
    }
    // The story did happen: a renamed deck keeps its folder, the removed one is gone.
    const auto tree = DecksTree(boxHome / "decks");
    ASSERT_EQ(tree.count("Pets (2)/deck.txt"), 1u);
    const Bytes& manifest = tree.at("Pets (2)/deck.txt");
    EXPECT_NE(std::string(manifest.begin(), manifest.end()).find("name Été\n"), std::string::npos);
    EXPECT_EQ(tree.count("Pets/deck.txt"), 0u);
    EXPECT_EQ(tree.count("Garden/deck.id"), 1u);
    EXPECT_EQ(ReadFile(files / "box.velkdeck"), ReadFile(files / "terminal.velkdeck"));
}

// The page reaches the same deck library through its own bridge: the
// browser tests (tests/web/deck_ways_test.js) put it through the whole
// story and compare its decks folder with the desktop's. Written where
// VELKIN_DECK_WAYS says: the story's files, steps.json (the steps, each
// with the folder the desktop's decks were copied to after it, and which
// of its decks have an identity worked out here), and export.velkdeck,
// the deck file sent on. Without the variable the story is still told,
// for the deck box's own steps.
TEST(DeckWays, TheDesktopsStoryForThePage) {
    TempDir scratch;
    const char* given = std::getenv("VELKIN_DECK_WAYS");
    const std::string out = given && *given ? given : scratch / "ways";
    fs::remove_all(out);
    fs::create_directories(out);
    StoryFiles(out);
    ASSERT_FALSE(HasFatalFailure());
    TempDir home;
    BoxWay box(home);
    nlohmann::json steps = nlohmann::json::array();
    int n = 0;
    for (const Step& step : TheStory()) {
        SCOPED_TRACE(step.what);
        Play(box, step, out, out + "/export.velkdeck");
        const std::string after = "after-" + std::to_string(++n);
        nlohmann::json madeHere = nlohmann::json::array();
        for (const DeckInfo& deck : ListDecks(home / "decks"))
            if (DeckIdentity(deck.folder) == WorkedOutIdentity(deck.folder)) madeHere.push_back(deck.folderName);
        for (const auto& [path, bytes] : DecksTree(home / "decks")) {
            fs::create_directories(fs::path(out + "/" + after + "/" + path).parent_path());
            ASSERT_TRUE(WriteFile(out + "/" + after + "/" + path, bytes));
        }
        steps.push_back({{"op", OpName(step.op)}, {"what", step.what}, {"input", step.input}, {"deck", step.deck},
                         {"to", step.to}, {"said", step.said}, {"after", after}, {"madeHere", madeHere}});
    }
    const std::string text = steps.dump(1);
    ASSERT_TRUE(WriteFile(out + "/steps.json", Bytes(text.begin(), text.end())));
    // The deck box's own steps did happen: Garden grew by a picture in its
    // place, under its name, and is the deck in play.
    ASSERT_TRUE(box.g.own().Chosen());
    const DeckInfo& chosen = *box.g.own().Library().Chosen();
    EXPECT_EQ(chosen.name, "Garden");
    EXPECT_EQ(chosen.pictures, 3);
    EXPECT_EQ(box.g.own().Count(), 3);
    EXPECT_TRUE(fs::exists(out + "/export.velkdeck"));
}

}  // namespace
