// Whole decks from picture files: the sheets come out in the layout the
// loader cuts, the player's pictures first and a built-in deck's faces
// after; the counts from none to a thousand, duplicates, hostile files and a
// disk that fills up halfway, each with its message, and never a change to
// another deck or to the state file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/deck_commands.h"
#include "decklib/card_art.h"
#include "decklib/deck_maker.h"
#include "decklib/sheets.h"
#include "decklib/start_thread.h"
#include "framework/files/assets.h"
#include "decklib/import.h"
#include "decklib/card_words.h"
#include "harness.h"
#include "picture_samples.h"

namespace fs = std::filesystem;

namespace {

// A picture file per colour index, each clearly different from the others.
Picture Distinct(int i) {
    // 37 and 91 are odd, so red and green each take 256 different values before they repeat, and
    // blue moves on with every further 256 indices. Index 3 gives red 111, green 17, blue 20;
    // index 259 has the same red and green but blue 80. The thousand pictures of the largest count
    // therefore stay distinct, and none is dropped as a duplicate.
    return Solid(30, 40, static_cast<std::uint8_t>(37 * i % 256), static_cast<std::uint8_t>(91 * i % 256),
                 static_cast<std::uint8_t>(i / 256 * 60 + 20));
}

// Every file under a folder with its bytes.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, Bytes> files;
    // Folders are recorded too, with one marker byte, so an empty folder left behind makes two
    // snapshots differ. The map is ordered by path, so the order in which the disk lists its
    // entries has no effect on a comparison.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? ReadFile(e.path().string()) : Bytes{1};
    return files;
}

// One test's private disk area. Picture folders go directly under dir while decks lie under
// velkin/, so adding source pictures never alters a snapshot of velkin/. dir has to stay declared
// before decks, whose initialiser reads it.
struct Place {
    TempDir dir;
    std::string decks = dir / "velkin/decks";
    DeckRequest Request() const {
        DeckRequest r;
        r.decksFolder = decks;
        r.dataRoot = SourcePath("data/");
        return r;
    }
    // A folder of pictures named `name` holding `count` distinct ones.
    std::string Folder(const std::string& name, int count) const {
        const std::string f = dir / name;
        fs::create_directories(f);
        // The names count up from p0 without padding, so p10 follows p9 only in natural order. A
        // count of 0 leaves an empty folder, and calling again with the same name adds to the
        // folder that is there.
        for (int i = 0; i < count; ++i) WriteFile(f + "/p" + std::to_string(i) + ".png", MakePng(Distinct(i)));
        return f;
    }
};

bool HasNote(const DeckReport& r, const std::string& note) {
    // The whole text must match, so a change of wording, quotes or number in a note fails the test
    // that asks for it.
    for (const std::string& n : r.notes)
        if (n == note) return true;
    return false;
}

Picture Sheet(const std::string& path) {
    DecodedImage image;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns a Picture. After a failed read the caller still goes on, with whatever
    // the image holds.
    EXPECT_TRUE(DecodeImageFile(path, image)) << path;
    Picture p;
    p.width = image.width;
    p.height = image.height;
    p.rgba = std::move(image.rgba);
    return p;
}

bool Transparent(const Picture& p) {
    // Bytes are R, G, B, A, so index 3 and each fourth one after it is an alpha value. Colour
    // under a clear pixel does not matter, and a picture without pixels counts as transparent.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 0) return false;
    return true;
}

TEST(DeckImport, SheetsHoldThePicturesThenBuiltInFacesAndTheBack) {
    Place place;
    // Natural order: 2 before 10, whatever the byte order says.
    const std::string folder = place.dir / "Été 2024";
    fs::create_directories(folder);
    // Written in an order that is neither natural nor by bytes, with a different pure colour per
    // file: 1.png red, 2.jpg green, 10.png blue. The colour found on a card then tells which file
    // landed there.
    WriteFile(folder + "/10.png", MakePng(Solid(30, 40, 0, 0, 250)));
    WriteFile(folder + "/2.jpg", MakeJpeg(Solid(30, 40, 0, 250, 0)));
    WriteFile(folder + "/1.png", MakePng(Solid(30, 40, 250, 0, 0)));
    const DeckReport r = ImportDeck({folder}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.Summary(), "New deck \"Été 2024\" with 3 of your pictures. The other 17 cards show built-in pictures.");
    EXPECT_EQ(r.folder, place.decks + "/Été 2024");

    const DeckInfo info = LoadDeckInfo(r.folder);
    EXPECT_TRUE(info.ok) << info.problem;
    EXPECT_EQ(info.name, "Été 2024");
    EXPECT_EQ(info.pictures, 3);

    for (int level : kLevels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Picture sheet = Sheet(r.folder + "/Deck" + LevelSuffix(level) + ".png");
        // Five frames of 48 by 64 each way: 5 x 48 = 240 and 5 x 64 = 320 at level 1, which makes
        // the 25 frames that CutFrames is asked for below.
        ASSERT_EQ(sheet.width, 240 * level);
        ASSERT_EQ(sheet.height, 320 * level);
        std::vector<FrameRect> frames;
        EXPECT_TRUE(CutFrames(sheet.width, sheet.height, 48 * level, 64 * level, 25, frames));
        const PhotoWindow win = PhotoWindowAt(level);
        // Row v is the colour for value v + 1, in natural file order. The tolerance of 8 leaves
        // room for JPEG loss in the green picture and for scaling.
        const int expected[3][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
        for (int v = 0; v < 3; ++v) {
            const Picture face = FrameOf(sheet, v, level);
            const std::uint8_t* px = face.At(win.x + win.w / 2, win.y + win.h / 2);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], expected[v][c], 8) << "value " << v + 1;
        }
        // The other values wear the built-in deck's faces: compared pixel by
        // pixel with its sheet, cut here by hand (five frames a row), not by
        // the deck maker's own LoadBuiltinFaces and FrameOf.
        const Picture builtin = Sheet(SourcePath("data/") + "Deck_01" + LevelSuffix(level) + ".png");
        ASSERT_EQ(builtin.width, sheet.width);
        const int fw = 48 * level, fh = 64 * level;
        for (int v = 4; v <= 20; ++v) {
            // Value 4 is column 3 of row 0, so at level 1 it starts at (144, 0); value 20 is
            // column 4 of row 3 and starts at (192, 192).
            const int x0 = ((v - 1) % 5) * fw, y0 = ((v - 1) / 5) * fh;
            int differ = 0;
            // Each comparison adds 1 for a row of pixels that differs, so a wrong card is reported
            // once with its number of bad rows and not once per row.
            for (int y = y0; y < y0 + fh; ++y)
                differ += std::memcmp(sheet.At(x0, y), builtin.At(x0, y), static_cast<std::size_t>(fw) * 4) != 0;
            EXPECT_EQ(differ, 0) << "value " << v << ": rows unlike the built-in sheet's";
        }
        EXPECT_EQ(FrameOf(sheet, kBackFrame, level).rgba, UserBack(level).rgba);
        // Frames 0 to 19 hold values 1 to 20. These four must stay fully clear, and the only other
        // frame of the 25 is the back checked above.
        for (int unused : {20, 21, 22, 24}) EXPECT_TRUE(Transparent(FrameOf(sheet, unused, level))) << unused;

        const Picture thumb = Sheet(r.folder + "/Pick" + LevelSuffix(level) + ".png");
        EXPECT_EQ(thumb.width, 48 * level);
        EXPECT_EQ(thumb.height, 64 * level);
    }
}

TEST(DeckImport, CountsFromNoneToAThousand) {
    // The rows sit on both sides of each limit: 1 and 2 for the fewest pictures, 19, 20 and 21 for
    // a full deck. 19 and 21 also check the singular wording, one other card and one more file.
    struct Case {
        int files;
        bool ok;
        int pictures;
        std::string message;  // the problem, or the summary and the notes after it
    } cases[] = {
        {0, false, 0, "No deck was made: the folder {} holds no files."},
        {1, false, 0, "No deck was made: only 1 of the files is a picture that can be used, and a deck needs at least 2."},
        {2, true, 2, "New deck \"pics\" with 2 of your pictures. The other 18 cards show built-in pictures."},
        {19, true, 19, "New deck \"pics\" with 19 of your pictures. The other card shows a built-in picture."},
        {20, true, 20, "New deck \"pics\" with 20 of your pictures."},
        {21, true, 20, "New deck \"pics\" with 20 of your pictures. 1 more file was left out: a deck holds 20 pictures."},
        {1000, true, 20,
         "New deck \"pics\" with 20 of your pictures. 980 more files were left out: a deck holds 20 pictures."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files");
        // A fresh place for each case, because a second deck called "pics" in the same decks
        // folder would be given another name and the expected summary would no longer match.
        Place place;
        const std::string folder = place.Folder("pics", c.files);
        const DeckReport r = ImportDeck({folder}, place.Request());
        EXPECT_EQ(r.ok, c.ok) << r.problem;
        EXPECT_EQ(r.pictures, c.pictures);
        std::string message = c.message;
        // The temporary folder's path is known only at run time, so the table holds {} where the
        // message names it.
        if (auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, folder);
        if (c.ok) {
            std::string told = r.Summary();
            for (const std::string& note : r.notes) told += " " + note;
            EXPECT_EQ(told, message);
        } else {
            EXPECT_EQ(r.problem, message);
            // A refused import must not leave even an empty deck folder.
            EXPECT_FALSE(fs::exists(place.decks + "/pics"));
        }
    }
}

TEST(DeckImport, TheSamePictureTwiceIsUsedOnce) {
    Place place;
    // Three distinct pictures, then two copies of them under new names: five files, of which three
    // count. The interlaced copy has other bytes but equal pixels, so comparing file contents
    // alone would miss it.
    const std::string folder = place.Folder("twice", 3);
    // The same pixels in another format, and the same file again.
    WriteFile(folder + "/p0 again.png", MakePng(Distinct(0), true));
    fs::copy_file(folder + "/p1.png", folder + "/p9.png");
    const DeckReport r = ImportDeck({folder}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.pictures, 3);
    // "p0 again" comes before "p0.png" (a space sorts before a dot).
    EXPECT_TRUE(HasNote(r, "\"p0.png\" is the same picture as \"p0 again.png\", so it is used once."));
    // The file that comes first in order is the one kept, and the note names the later one first.
    EXPECT_TRUE(HasNote(r, "\"p9.png\" is the same picture as \"p1.png\", so it is used once."));
    // Two files of one picture alone are too few.
    Place two;
    // Duplicates are dropped before the minimum is checked: two files are given, one picture
    // remains, and the deck is refused.
    const std::string same = two.dir / "same";
    fs::create_directories(same);
    WriteFile(same + "/a.png", MakePng(Distinct(5)));
    WriteFile(same + "/b.png", MakePng(Distinct(5)));
    EXPECT_EQ(ImportDeck({same}, two.Request()).problem,
              "No deck was made: only 1 of the files is a picture that can be used, and a deck needs at least 2.");
}

TEST(DeckImport, FilesPlainlyNotPicturesByTheirNameArePassedOverWithOneNote) {
    // Two photos with what a camera, a phone and two systems leave beside
    // them: one note for all of them, and no file of theirs read.
    Place place;
    const std::string folder = place.Folder("trip", 2);
    const char* sidecars[] = {".xmp", ".XMP", ".json", ".aae", ".THM", ".txt"};
    // The running number keeps the 40 names apart while the endings rotate, so capital and small
    // spellings of an ending both occur many times.
    for (int i = 0; i < 40; ++i)
        WriteFile(folder + "/IMG_" + std::to_string(i) + sidecars[i % 6], Bytes{'x'});
    for (const char* name : {"Thumbs.db", "desktop.ini", ".DS_Store", ".nomedia"})
        WriteFile(folder + "/" + name, Bytes{'x'});
    const DeckReport r = ImportDeck({folder}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.pictures, 2);
    // Comparing the whole list proves there is one note and no more. 44 files were added beside
    // the pictures: the 40 sidecars and four system files. The count of 42 fits if the two names
    // that begin with a dot are not counted.
    EXPECT_EQ(r.notes, std::vector<std::string>{"42 other files that are not pictures were passed over."});

    // Nothing else: no deck, and the same in words.
    const std::string sidecarsOnly = place.dir / "sidecars";
    fs::create_directories(sidecarsOnly);
    WriteFile(sidecarsOnly + "/a.xmp", Bytes{'x'});
    const DeckReport none = ImportDeck({sidecarsOnly}, place.Request());
    EXPECT_FALSE(none.ok);
    // A folder with files but no pictures gets different words from an empty one, which "holds no
    // files". The note below also covers the singular form.
    EXPECT_EQ(none.problem, "No deck was made: the folder " + sidecarsOnly + " holds no pictures.");
    EXPECT_EQ(none.notes, std::vector<std::string>{"1 other file that is not a picture was passed over."});
}

// A deck already there and a state file: what every failure must leave
// exactly as it was.
struct Existing {
    Place place;
    std::string state = place.dir / "velkin/.velkinstate";
    std::map<std::string, Bytes> before;
    Existing() {
        // The import runs first because it creates velkin/, into which the state file is then
        // written. The snapshot comes last so that it holds both.
        const DeckReport first = ImportDeck({place.Folder("Old deck", 2)}, place.Request());
        EXPECT_TRUE(first.ok) << first.problem;
        WriteFile(state, Bytes{'s', 't', 'a', 't', 'e'});
        before = Snapshot(place.dir / "velkin");
    }
    // Compares names and contents both ways, so an added, removed or altered file or folder fails.
    // Use it only after imports that should fail, since a new deck is itself a change.
    void ExpectUntouched() const { EXPECT_EQ(Snapshot(place.dir / "velkin"), before); }
};

TEST(DeckImport, HostileFilesEachGetTheirWordAndTheRestStillMakeADeck) {
    Existing existing;
    const std::string folder = existing.place.dir / "mixed";
    fs::create_directories(folder + "/inner folder");
    std::vector<std::string> expected;
    // Each entry pairs a file name with its bytes and the message they must earn, and the note is
    // built from that message. A sample added to HostileFiles is covered here with no further
    // edit.
    for (const auto& [name, file] : HostileFiles()) {
        WriteFile(folder + "/" + name, file.first);
        expected.push_back("\"" + name + "\" is " + file.second + ".");
    }
    // Pictures that must work: a panorama, an animated GIF, CMYK,
    // progressive and interlaced ones, and a file with odd bytes in its name.
    WriteFile(folder + "/pano.jpg", MakeJpeg(NoisePhoto(2000, 100, 1)));
    WriteFile(folder + "/anim.gif", MakeGif(8, 8, {200, 10, 10, 10, 10, 200}, {Bytes(64, 0), Bytes(64, 1)}));
    WriteFile(folder + "/cmyk.jpg", MakeJpeg(NoisePhoto(80, 60, 2), {.cmyk = true}));
    WriteFile(folder + "/prog.jpg", MakeJpeg(NoisePhoto(80, 60, 3), {.progressive = true}));
    WriteFile(folder + "/inter.png", MakePng(NoisePhoto(80, 60, 4), true));
    WriteFile(folder + "/odd\x01name\xff.png", MakePng(NoisePhoto(80, 60, 5)));
    expected.push_back("\"inner folder\" is a folder inside the folder, so it was not read.");

    const DeckReport r = ImportDeck({folder}, existing.place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    // The six are pano, anim, cmyk, prog, inter and the odd name. Each noise photo has its own
    // seed, so none is taken for a duplicate, and a hostile file that slipped through would raise
    // the count.
    EXPECT_EQ(r.pictures, 6);
    for (const std::string& note : expected) EXPECT_TRUE(HasNote(r, note)) << note;
    // The odd name is shown cleaned, never with its control byte.
    for (const std::string& note : r.notes) EXPECT_EQ(note.find('\x01'), std::string::npos) << note;
    // This import succeeds and adds a deck, so the snapshots cannot be equal as a whole; the
    // earlier files are compared one by one instead.
    for (const auto& [path, bytes] : existing.before) {
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadFile(path), bytes) << path;
        }
    }

    // Only hostile files: no deck, nothing changed.
    Existing again;
    const std::string bad = again.place.dir / "bad";
    fs::create_directories(bad);
    for (const auto& [name, file] : HostileFiles()) WriteFile(bad + "/" + name, file.first);
    const DeckReport none = ImportDeck({bad}, again.place.Request());
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.problem, "No deck was made: none of the files is a picture that can be used.");
    again.ExpectUntouched();
}

// Runs out of space after `budget` bytes, halfway through a file.
class FullDisk : public FileWriter {
public:
    // The budget is shared by all files written through this object and is never refilled, so an
    // import that runs after a failed one starts on a disk that is already full.
    explicit FullDisk(std::size_t budget) : left_(budget) {}
    bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& problem) override {
        // With a budget of 100, a file of 60 bytes is written and leaves 40. A following file of
        // 70 gets its first 40 bytes on disk and then fails, so the importer has a truncated file
        // to clear away.
        if (bytes.size() <= left_) {
            left_ -= bytes.size();
            return FileWriter::WriteNewFile(path, bytes, problem);
        }
        // The outcome of the partial write is dropped, because the caller must see the disk-full
        // message whatever happened to the fragment.
        std::string ignored;
        FileWriter::WriteNewFile(path, {bytes.begin(), bytes.begin() + static_cast<long>(left_)}, ignored);
        left_ = 0;
        problem = "No space left on device";
        return false;
    }

private:
    std::size_t left_;
};

std::size_t BytesUnder(const std::string& folder) {
    std::size_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

TEST(DeckImport, AFullDiskLeavesNothingBehind) {
    // How much a whole deck of these pictures takes, then less than that.
    Place scratch;
    // The same deck name and the same 20 pictures as in the loop below, so that the size measured
    // here is the size those imports need.
    const DeckReport whole = ImportDeck({scratch.Folder("New", 20)}, scratch.Request());
    ASSERT_TRUE(whole.ok) << whole.problem;
    const std::size_t size = BytesUnder(whole.folder);
    // Nothing fits, a part fits, or all but one byte fits. With the last budget the failure comes
    // only at the final file, when there is the most to remove.
    for (std::size_t budget : {std::size_t{0}, size / 3, size - 1}) {
        SCOPED_TRACE("budget " + std::to_string(budget) + " of " + std::to_string(size));
        Existing existing;
        FullDisk disk(budget);
        DeckRequest request = existing.place.Request();
        request.writer = &disk;
        const DeckReport r = ImportDeck({existing.place.Folder("New", 20)}, request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem,
                  "No deck was made: cannot write the deck in " + existing.place.decks + ": No space left on device.");
        existing.ExpectUntouched();
        // A deck that is not there is not "this one" under another name.
        const DeckReport named = ImportDeck({existing.place.Folder("Old deck", 20)}, request);
        EXPECT_FALSE(named.ok);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(named.notes.empty()) << named.notes.front();
        existing.ExpectUntouched();
    }
}

// Sets the flag once it has written `after` files.
class CancelWhileWriting : public FileWriter {
public:
    CancelWhileWriting(std::atomic<bool>& cancel, int after) : cancel_(cancel), left_(after) {}
    bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& problem) override {
        // The flag goes up just before the chosen file is written, and that file is still written
        // in full. Starting from 0 the counter goes straight to -1 and never matches, so in that
        // case only the flag's initial value cancels.
        if (--left_ == 0) cancel_ = true;
        return FileWriter::WriteNewFile(path, bytes, problem);
    }

private:
    std::atomic<bool>& cancel_;
    int left_;
};

TEST(DeckImport, ACancelledImportLeavesNoTrace) {
    // Set before it starts, after the first file is written, and after the
    // last one, just before the folder would be renamed into place.
    for (int after : {0, 1, 7}) {
        SCOPED_TRACE("cancelled after " + std::to_string(after) + " files written");
        Existing existing;
        std::atomic<bool> cancel{after == 0};
        CancelWhileWriting writer(cancel, after);
        DeckRequest request = existing.place.Request();
        request.cancel = &cancel;
        request.writer = &writer;
        const DeckReport r = ImportDeck({existing.place.Folder("New", 3)}, request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem, kDeckCancelled);
        existing.ExpectUntouched();
    }
}

TEST(DeckImport, WithoutThreadsToSpareTheWorkIsDoneHere) {
    // The switch is global to the program, so the destructor puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would run without threads too.
    struct Refused {
        Refused() { gRefuseThreadsForTests = true; }
        ~Refused() { gRefuseThreadsForTests = false; }
    } refused;
    Place place;
    const DeckReport r = ImportDeck({place.Folder("alone", 21)}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.pictures, 20);
    for (int level : kLevels)
        EXPECT_EQ(Sheet(r.folder + "/Deck" + LevelSuffix(level) + ".png").width, 240 * level);
}

TEST(DeckImport, LooseFilesAndNamesTakenAlready) {
    Place place;
    const std::string folder = place.Folder("Фото", 4);
    std::vector<std::string> loose;
    // Handed over backwards, p3 to p0, so that an importer which sorted loose files would put the
    // wrong picture on the first card.
    for (int i = 3; i >= 0; --i) loose.push_back(folder + "/p" + std::to_string(i) + ".png");
    const DeckReport a = ImportDeck(loose, place.Request());
    ASSERT_TRUE(a.ok) << a.problem;
    EXPECT_EQ(a.name, "My pictures 1");
    // In the order given: p3 is value 1.
    const Picture sheet = Sheet(a.folder + "/Deck.png");
    const PhotoWindow win = PhotoWindowAt(1);
    // Red alone tells the pictures apart: p3 has 37 x 3 = 111, while p0, p1 and p2 have 0, 37 and
    // 74, all far outside the tolerance of 6.
    EXPECT_NEAR(FrameOf(sheet, 0, 1).At(win.x + win.w / 2, win.y + win.h / 2)[0], Distinct(3).rgba[0], 6);
    EXPECT_EQ(ImportDeck(loose, place.Request()).name, "My pictures 2");

    EXPECT_EQ(ImportDeck({folder}, place.Request()).name, "Фото");
    // With a trailing slash the last path component is empty to std::filesystem, yet the deck must
    // still take the folder's name, and then step aside for the deck made just before.
    const DeckReport again = ImportDeck({folder + "/"}, place.Request());
    EXPECT_EQ(again.name, "Фото (2)");
    EXPECT_TRUE(HasNote(again, "A deck named \"Фото\" exists already, so this one is \"Фото (2)\"."));

    // A folder among files is passed over.
    const DeckReport mixed = ImportDeck({loose[0], folder, loose[1]}, place.Request());
    EXPECT_TRUE(mixed.ok);
    EXPECT_TRUE(HasNote(mixed, "\"" + folder +
                                   "\" is a folder among files, so it was not read: give one folder alone, or picture files."));
}

TEST(DeckImport, AShortDeckFillsFromABuiltInDeckThatIsThere) {
    Place place;
    DeckRequest request = place.Request();
    // The trailing slash matters: sheet names are appended directly to the data root, as the
    // copies further down do.
    request.dataRoot = place.dir / "nowhere/";
    const DeckReport r = ImportDeck({place.Folder("few", 3)}, request);
    EXPECT_FALSE(r.ok);
    // Said in words: the game's own files are no business of the player's.
    EXPECT_EQ(r.problem, "No deck was made: the game's own card pictures cannot be read.");
    // Twenty pictures need none.
    EXPECT_TRUE(ImportDeck({place.Folder("full", 20)}, request).ok);

    // The deck asked for is not there (a browser that never fetched its
    // pack), deck 1 is: its faces fill the deck.
    const std::string firstOnly = place.dir / "first-only/";
    fs::create_directories(firstOnly);
    for (int level : kLevels) {
        const std::string name = std::string("Deck_01") + LevelSuffix(level) + ".png";
        fs::copy_file(SourcePath("data/" + name), firstOnly + name);
    }
    request.dataRoot = firstOnly;
    request.fillDeck = 5;
    const DeckReport filled = ImportDeck({place.Folder("filled", 3)}, request);
    ASSERT_TRUE(filled.ok) << filled.problem;
    for (int level : kLevels) {
        const Picture sheet = Sheet(filled.folder + "/Deck" + LevelSuffix(level) + ".png");
        std::vector<Picture> first;
        std::string why;
        ASSERT_TRUE(LoadBuiltinFaces(firstOnly, 1, level, 4, first, why)) << why;
        // LoadBuiltinFaces was asked to start at value 4, so first[0] is value 4, while frames
        // count from value 1. Value 20 is therefore frame 19 on the sheet and first[16] in the
        // list.
        for (int v = 4; v <= 20; ++v) EXPECT_EQ(FrameOf(sheet, v - 1, level).rgba, first[v - 4].rgba) << v;
    }

    // One level is enough (a browser holds only the levels it has used):
    // the others are scaled from it.
    const std::string oneLevel = place.dir / "one-level/";
    fs::create_directories(oneLevel);
    fs::copy_file(SourcePath("data/Deck_01-hd2.png"), oneLevel + "Deck_01-hd2.png");
    request.dataRoot = oneLevel;
    request.fillDeck = 1;
    const DeckReport scaled = ImportDeck({place.Folder("scaled", 3)}, request);
    ASSERT_TRUE(scaled.ok) << scaled.problem;
    for (int level : kLevels) {
        const Picture sheet = Sheet(scaled.folder + "/Deck" + LevelSuffix(level) + ".png");
        ASSERT_EQ(sheet.width, 240 * level);
        // Scaled faces have no exact original to compare with at the other levels, so the check is
        // only that the last filled card is not blank.
        EXPECT_FALSE(Transparent(FrameOf(sheet, 19, level))) << "value 20 at level " << level;
    }
}

TEST(DeckImport, TerminalCommandsSayWhatTheyDid) {
    Place place;
    const DeckPlaces places{place.decks, SourcePath("data/")};
    // Both texts are cleared before each command, so every expectation below sees the output of
    // one command alone.
    auto run = [&places](CommandLine::Action action, std::vector<std::string> paths, std::string name,
                         std::string& out, std::string& err) {
        CommandLine line;
        line.action = action;
        line.deckPaths = std::move(paths);
        line.deckName = std::move(name);
        out.clear();
        err.clear();
        return RunDeckCommand(line, places, out, err);
    };
    std::string out, err;
    EXPECT_EQ(run(CommandLine::Action::ListDecks, {}, "", out, err), 0);
    EXPECT_EQ(out, "No decks of your own yet (they go in " + place.decks + "). Make one with: velkin --add-deck FOLDER\n");

    const std::string folder = place.Folder("Été 2024", 3);
    // Unlike the sidecar files, a video is named in a note of its own. Notes go to the error text
    // even though the command succeeds and returns 0.
    WriteFile(folder + "/clip.mp4", Bytes{'h', 'i'});
    EXPECT_EQ(run(CommandLine::Action::AddDeck, {folder}, "", out, err), 0);
    EXPECT_EQ(out, "New deck \"Été 2024\" with 3 of your pictures. The other 17 cards show built-in pictures.\n"
                   "It is in " + place.decks + "/Été 2024\n");
    EXPECT_EQ(err, "velkin: \"clip.mp4\" is not a picture (JPEG, PNG, GIF or BMP).\n");

    EXPECT_EQ(run(CommandLine::Action::AddDeck, {place.Folder("one", 1)}, "", out, err), 1);
    EXPECT_EQ(err, "velkin: No deck was made: only 1 of the files is a picture that can be used, and a deck needs "
                   "at least 2.\n");

    // Only the first deck is listed, which shows that the refused import of "one" left no entry.
    EXPECT_EQ(run(CommandLine::Action::ListDecks, {}, "", out, err), 0);
    EXPECT_EQ(out, "Your decks, in " + place.decks + ":\n  Été 2024: 3 pictures\n");

    EXPECT_EQ(run(CommandLine::Action::RemoveDeck, {}, "Été 2024", out, err), 0);
    EXPECT_EQ(out, "Removed the deck \"Été 2024\"\n");
    EXPECT_EQ(run(CommandLine::Action::RemoveDeck, {}, "Été 2024", out, err), 1);
    EXPECT_EQ(err, "velkin: no deck named \"Été 2024\" (velkin --list-decks shows your decks)\n");

    CommandLine list;
    list.action = CommandLine::Action::ListDecks;
    // This call does not go through run, so the message of the failed removal has to be cleared by
    // hand.
    err.clear();
    EXPECT_EQ(RunDeckCommand(list, {"", ""}, out, err), 1);
    EXPECT_EQ(err, "velkin: no place for decks of your own: neither XDG_DATA_HOME nor a home folder is known\n");
}

}  // namespace

// ------------------------------------------------------------ pairs files

namespace {

std::string PairsFolder(const Place& place, const std::string& name, int pictures, const std::string& csv) {
    const std::string f = place.dir / name;
    fs::create_directories(f);
    // File p0 shows Distinct(1), p1 shows Distinct(2) and so on; the colour checks on pairs decks
    // rely on this shift by one.
    for (int i = 0; i < pictures; ++i) WriteFile(f + "/p" + std::to_string(i) + ".png", MakePng(Distinct(i + 1)));
    WriteFile(f + "/pairs.csv", Bytes(csv.begin(), csv.end()));
    return f;
}

// Joins the outcome and all notes into one text, so a single comparison also proves that no
// unexpected note was added.
std::string Told(const DeckReport& r) {
    std::string told = r.ok ? r.Summary() : r.problem;
    for (const std::string& note : r.notes) told += " | " + note;
    return told;
}

}  // namespace

TEST(PairsDeck, AFolderWithAPairsFileMakesFacesAFromItsFirstSidesAndFacesBFromItsSecond) {
    Place place;
    const std::string words[4] = {"one", "كلب", "さかな", "Vögel fliegen"};
    // The first row is a heading and makes no pair: five lines give four pairs. The fields are
    // split at semicolons here, at commas in other tests.
    const std::string folder = PairsFolder(place, "どうぶつ", 4,
                                           "picture;word\np0.png;one\np1.png;كلب\np2.png;さかな\np3.png;Vögel fliegen\n");
    const DeckReport r = ImportDeck({folder}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(Told(r), "New deck \"どうぶつ\" with 4 pairs. The other 16 cards show built-in pictures.");
    const DeckInfo info = LoadDeckInfo(r.folder);
    ASSERT_TRUE(info.ok) << info.problem;
    EXPECT_EQ(info.faces, 2);
    EXPECT_EQ(info.pictures, 4);
    // What each pair shows, for an editor to open the deck again.
    const Bytes list = ReadFile(r.folder + "/pairs.json");
    EXPECT_EQ(std::string(list.begin(), list.end()),
              "{\"pairs\":[\n{\"a\":{\"picture\":\"p0.png\",\"photo\":\"Photo-01a.png\"},\"b\":{\"words\":\"one\"}},\n"
              "{\"a\":{\"picture\":\"p1.png\",\"photo\":\"Photo-02a.png\"},\"b\":{\"words\":\"كلب\"}},\n"
              "{\"a\":{\"picture\":\"p2.png\",\"photo\":\"Photo-03a.png\"},\"b\":{\"words\":\"さかな\"}},\n"
              "{\"a\":{\"picture\":\"p3.png\",\"photo\":\"Photo-04a.png\"},\"b\":{\"words\":\"Vögel fliegen\"}}\n]}\n");
    // Each picture's crop, unframed, at the largest level: what the sheet's
    // window shows before the card's rim is drawn over its edge.
    const Picture photo = Sheet(r.folder + "/Photo-02a.png");
    const PhotoWindow top = PhotoWindowAt(4);
    ASSERT_EQ(photo.width, top.w);
    ASSERT_EQ(photo.height, top.h);
    // Photo-02a belongs to the second pair, whose picture p1.png shows Distinct(2): red 74, green
    // 182, blue 20.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(photo.At(top.w / 2, top.h / 2)[c], Distinct(2).At(0, 0)[c], 8);

    for (int i = 0; i < 3; ++i) {
        const int level = kLevels[i];
        SCOPED_TRACE("level " + std::to_string(level));
        const Picture a = Sheet(r.folder + "/Deck" + LevelSuffix(level) + ".png");
        const Picture b = Sheet(r.folder + "/DeckB" + LevelSuffix(level) + ".png");
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        const PhotoWindow win = PhotoWindowAt(level);
        for (int v = 0; v < 4; ++v) {
            const Picture face = FrameOf(a, v, level);
            const Picture expected = Distinct(v + 1);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(face.At(win.x + win.w / 2, win.y + win.h / 2)[c], expected.At(0, 0)[c], 8);
            std::string problem;
            // i picks both the level and the matching entry of faces, so the two must stay in the
            // same order. Words are drawn afresh and compared exactly, which holds only while
            // drawing the same text gives the same pixels.
            EXPECT_EQ(FrameOf(b, v, level).rgba, PrepareWords(words[v], problem).faces[i].rgba) << words[v];
        }
        // The built-in faces that fill the deck, and the back, match themselves.
        for (int v : {4, 12, 19, kBackFrame}) EXPECT_EQ(FrameOf(b, v, level).rgba, FrameOf(a, v, level).rgba) << v;
    }
}

TEST(PairsDeck, EachLineThatCannotBeUsedIsNamedAndTheRestMakeTheDeck) {
    // The commas in this text are the reason the case wraps it in quotes: unquoted, the line would
    // split into more than two fields.
    const std::string tooLong =
        "a sentence far too long for any card of this deck, which a teacher pasted from a book by mistake, twice over";
    struct Case {
        std::string line;  // the third line, after two good ones
        std::string told;
    } cases[] = {
        {"../p2.png,three", "Line 3: \"../p2.png\" is not a picture in the folder."},
        {"/etc/p2.png,three", "Line 3: \"/etc/p2.png\" is not a picture in the folder."},
        {"broken.jpg,three", "Line 3: \"broken.jpg\" is damaged or cut short."},
        {"p2.png,\"" + tooLong + "\"", "Line 3: \"" + tooLong + "\" is too long to fit on a card."},
        {"p2.png,one", "Line 3 shows \"one\", as line 1 does, so it is left out: each card needs one twin."},
        {"p0.png,uno", "Line 3 shows \"p0.png\", as line 1 does, so it is left out: each card needs one twin."},
        {"far.png,three", "Line 3: \"far.png\" is not a picture in the folder."},  // a link to a picture elsewhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Place place;
        const std::string folder = PairsFolder(place, "words", 3, "p0.png,one\np1.png,two\n" + c.line + "\n");
        WriteFile(folder + "/broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'});
        std::filesystem::copy_file(folder + "/p2.png", folder + "/../elsewhere.png");
        // The link lies in the folder and leads to a readable picture, but its target is outside,
        // so it must be refused just like a path with ../ in it.
        std::filesystem::create_symlink(folder + "/../elsewhere.png", folder + "/far.png");
        const DeckReport r = ImportDeck({folder}, place.Request());
        // broken.jpg, far.png and p2.png are present in all cases, yet only what the third line
        // names is reported: with a pairs file, pictures it does not mention cause no notes.
        EXPECT_EQ(Told(r), "New deck \"words\" with 2 pairs. The other 18 cards show built-in pictures. | " + c.told);
    }
}

TEST(PairsDeck, TooFewPairsMakeNoDeckAndLeaveTheOtherDecksAsTheyWere) {
    Place place;
    ASSERT_TRUE(ImportDeck({place.Folder("kept", 3)}, place.Request()).ok);
    const auto before = Snapshot(place.decks);
    // One usable line, one with an empty second side and one naming a file that is not there. That
    // leaves a single pair, below the minimum of two, and the reasons for both losses are still
    // told.
    const std::string folder = PairsFolder(place, "short", 2, "p0.png,one\np1.png,\nmissing.png,two\n");
    const DeckReport r = ImportDeck({folder}, place.Request());
    EXPECT_EQ(Told(r),
              "No deck was made: the pairs file has only 1 pair that can be used, and a deck needs at least 2. | "
              "Line 2: the second side is empty. | Line 3: \"missing.png\" is not a picture in the folder.");
    EXPECT_EQ(Snapshot(place.decks), before);
}

TEST(PairsDeck, ASpreadsheetAloneMakesAWordDeckNamedAfterIt) {
    Place place;
    const std::string csv = place.dir / "Vocabulary.CSV";
    // Puts together what spreadsheet programs write: a UTF-8 byte order mark, CRLF line ends,
    // semicolons, and a quoted field that contains the separator itself. "maison; grande" must
    // stay one side, and the heading row must not count, which leaves three pairs.
    const std::string text = "\xEF\xBB\xBFword;translation\r\nchat;cat\r\n\"maison; grande\";house\r\nпривет;hello\r\n";
    WriteFile(csv, Bytes(text.begin(), text.end()));
    const DeckReport r = ImportDeck({csv}, place.Request());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(Told(r), "New deck \"Vocabulary\" with 3 pairs. The other 17 cards show built-in pictures.");
    EXPECT_EQ(LoadDeckInfo(r.folder).faces, 2);
    // The terminal lists it as it was told: by its pairs, not as pictures.
    CommandLine list;
    list.action = CommandLine::Action::ListDecks;
    std::string out, err;
    EXPECT_EQ(RunDeckCommand(list, {place.decks, SourcePath("data/")}, out, err), 0);
    EXPECT_EQ(out, "Your decks, in " + place.decks + ":\n  Vocabulary: 3 pairs\n");
}
