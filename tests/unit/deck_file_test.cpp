// Deck files (.velkdeck): what one holds comes back as it went in, and a
// file from anywhere that lies, reaches outside the deck, hides a link or
// another zip, or unpacks without end is refused whole, each with its word.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/decks/deck_file.h"
#include "framework/decks/deck_travel.h"
#include "framework/pictures/import.h"
#include "framework/zip/deck_zip.h"
#include "harness.h"
#include "picture_samples.h"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

DeckFileManifest Sample() {
    DeckFileManifest m;
    m.id = "0123456789abcdef0123456789abcdef";
    m.name = "Animaux – 動物 – حيوانات";
    m.faces = 2;
    m.tint = DeckTint{10, 20, 30, 0.5f};
    m.thumbnail = "thumbnail.png";
    m.pairs = {{{"faces/01a.jpg", "", "cat.jpg"}, {"faces/01b.png", "chat", ""}},
               {{"faces/02a.jpg", "", "dog.jpg"}, {"faces/02b.png", "كلب", ""}}};
    return m;
}

std::map<std::string, Bytes> SampleEntries() {
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    return {{"thumbnail.png", B("\x89PNG thumb")}, {"faces/01a.jpg", jpeg}, {"faces/01b.png", B("\x89PNG one")},
            {"faces/02a.jpg", jpeg}, {"faces/02b.png", B("\x89PNG two")}};
}

// A zip made entry by entry, as any program might make one.
struct Entry {
    std::string name;
    Bytes bytes;
    bool link = false;
    bool locked = false;
    zip_int32_t method = ZIP_CM_DEFAULT;
};
Bytes Zip(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const Entry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t at = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(at, 0) << e.name;
        if (e.link) zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(at), e.method, 0);
        if (e.locked) {
            EXPECT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(at), ZIP_EM_AES_256, "secret"), 0);
        }
    }
    EXPECT_EQ(zip_close(z), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_source_stat(target, &st);
    Bytes out(static_cast<std::size_t>(st.size));
    zip_source_open(target);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

// The sample deck's entries, changed by `edit`, with its deck.json.
Bytes SampleZip(const std::function<void(std::vector<Entry>&)>& edit = {}, const std::string& json = DeckJson(Sample())) {
    std::vector<Entry> entries{{kDeckFileManifest, B(json)}};
    for (const auto& [name, bytes] : SampleEntries()) entries.push_back({name, bytes});
    if (edit) edit(entries);
    return Zip(entries);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(DeckFile, WhatGoesInComesBack) {
    Bytes zip;
    std::string problem;
    ASSERT_TRUE(WriteDeckFile(Sample(), SampleEntries(), zip, problem)) << problem;
    const DeckFileRead read = ReadDeckFile(zip);
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(DeckJson(read.manifest), DeckJson(Sample()));
    EXPECT_EQ(read.entries, SampleEntries());
    EXPECT_TRUE(IsDeckId(NewDeckId()));
    EXPECT_NE(NewDeckId(), NewDeckId());
}

struct Hostile {
    const char* what;
    Bytes zip;
    std::string problem;
};

// Deck files that lie, reach outside, hide things or unpack without end,
// each with what the reader says of it.
std::vector<Hostile> HostileDeckFiles() {
    const std::string json = DeckJson(Sample());
    Bytes good = SampleZip();
    Bytes bomb(4u << 20, 0);
    Bytes inner = SampleZip();
    std::string many = json;
    {
        std::string pairs;
        for (int i = 0; i < 25; ++i) pairs += std::string(i ? "," : "") + "{\"a\":{\"picture\":\"p" + std::to_string(i) + "\"},\"b\":{\"picture\":\"q" + std::to_string(i) + "\"}}";
        many = Replace(many, many.substr(many.find("\"pairs\""), many.find("],", many.find("\"pairs\"")) + 1 - many.find("\"pairs\"")),
                       "\"pairs\": [" + pairs + "]");
    }
    return {
        {"a name that climbs out", SampleZip([](auto& e) { e.push_back({"../evil.png", B("x")}); }),
         "it names a file outside the deck (\"../evil.png\")"},
        {"an absolute path", SampleZip([](auto& e) { e.push_back({"/etc/evil.png", B("x")}); }),
         "it names a file outside the deck (\"/etc/evil.png\")"},
        {"a drive letter", SampleZip([](auto& e) { e.push_back({"C:/evil.png", B("x")}); }),
         "it names a file outside the deck (\"C:/evil.png\")"},
        {"a backslash", SampleZip([](auto& e) { e.push_back({"faces\\..\\evil.png", B("x")}); }),
         "it names a file outside the deck (\"faces\\..\\evil.png\")"},
        {"a link", SampleZip([](auto& e) { e[1].link = true; }), "it holds a link (\"faces/01a.jpg\")"},
        {"a locked picture", SampleZip([](auto& e) { e[2].locked = true; }), "it holds a locked file (\"faces/01b.png\")"},
        {"another packing", SampleZip([](auto& e) { e[2].method = ZIP_CM_BZIP2; }),
         "it holds \"faces/01b.png\" packed in a way deck files do not use"},
        {"a name twice", SampleZip([](auto& e) { e.push_back({"Thumbnail.PNG", B("x")}); }),
         "it holds \"Thumbnail.PNG\" twice"},
        {"a zip bomb", SampleZip([&](auto& e) { e.push_back({"faces/01b.png", bomb}); e.erase(e.begin() + 2); }),
         "\"faces/01b.png\" in it unpacks to far more than it packs (a zip bomb)"},
        {"not JSON", SampleZip({}, "{\"format\": \"velkin-deck\", "), "its deck.json is not readable JSON"},
        {"no deck.json", SampleZip([](auto& e) { e.erase(e.begin()); }), "it has no deck.json"},
        {"a newer version", SampleZip({}, Replace(json, "\"version\": 1", "\"version\": 2")),
         "it was made by a newer Velkin Game: update the game to open it"},
        {"25 pairs", SampleZip({}, many), "its deck.json lists 25 pairs; a deck has 2 to 20"},
        {"a picture that is not there", SampleZip([](auto& e) { e.pop_back(); }),
         "deck.json names \"thumbnail.png\", which is not in it"},
        {"a picture named outside", SampleZip({}, Replace(json, "faces/01a.jpg", "../01a.jpg")),
         "deck.json names a picture outside the deck"},
        {"one picture for two faces", SampleZip({}, Replace(json, "faces/02a.jpg", "faces/01a.jpg")),
         "deck.json names the picture \"faces/01a.jpg\" twice"},
        {"a zip inside the zip", SampleZip([&](auto& e) { e[1].bytes = inner; }), "\"faces/01a.jpg\" in it is a zip inside the zip"},
        {"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "it is not a zip, or it is cut short"},
        {"not a zip", B("just some text, no zip at all"), "it is not a zip, or it is cut short"},
    };
}

TEST(DeckFile, AHostileFileIsRefusedWithItsWord) {
    for (const Hostile& c : HostileDeckFiles()) {
        SCOPED_TRACE(c.what);
        const DeckFileRead read = ReadDeckFile(c.zip);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_TRUE(read.entries.empty());
    }
}

TEST(DeckFile, AnEntryThatUnpacksLongerThanItsListedSizeIsCaughtAtThatSize) {
    // The zip lists the thumbnail as shorter than it is: both headers edited.
    Bytes zip = SampleZip();
    const std::string name = "thumbnail.png";
    const std::uint32_t real = 10, lie = 4;  // "\x89PNG thumb"
    int edited = 0;
    for (std::size_t i = 0; i + 46 + name.size() < zip.size(); ++i) {
        const bool local = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4;
        const bool central = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2;
        const std::size_t nameAt = i + (local ? 30 : 46), sizeAt = i + (local ? 22 : 24);
        if ((!local && !central) || std::memcmp(&zip[nameAt], name.data(), name.size()) != 0) continue;
        std::uint32_t listed;
        std::memcpy(&listed, &zip[sizeAt], 4);
        ASSERT_EQ(listed, real);
        std::memcpy(&zip[sizeAt], &lie, 4);
        ++edited;
    }
    ASSERT_EQ(edited, 2);
    EXPECT_EQ(ReadDeckFile(zip).problem, "\"thumbnail.png\" in it is not the size the zip says");
}

// Every file under a folder with its bytes.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? ReadFile(e.path().string()) : Bytes{1};
    return files;
}

TEST(DeckFile, AHostileFileMakesNoDeckAndLeavesEveryDeckAsItWas) {
    TempDir dir;
    DeckRequest request;
    request.decksFolder = dir / "decks";
    request.dataRoot = SourcePath("data/");
    request.name = "Kept";
    ASSERT_TRUE(MakeDeck({NoisePhoto(90, 120, 1), NoisePhoto(90, 120, 2)}, request).ok);
    request.name.clear();
    const auto before = Snapshot(dir / "decks");

    // Beside the zip's own faults, faces that are no pictures the game takes.
    std::vector<Hostile> files = HostileDeckFiles();
    const Bytes png = MakePng(NoisePhoto(156, 208, 3));
    auto withFace = [&](const Bytes& face) {
        return SampleZip([&](auto& e) {
            for (Entry& entry : e)
                if (entry.name.starts_with("faces/")) entry.bytes = png;
            e[1].bytes = face;
        });
    };
    files.push_back({"a face that is no picture", SampleZip(),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    files.push_back({"a face that claims to be huge", withFace(PatchedPngSize(png, 40000, 40000)),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    files.push_back({"a face that is a GIF", withFace(MakeGif(2, 2, {0, 0, 0, 255, 255, 255}, {{0, 1, 1, 0}})),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    files.push_back({"a face cut short", withFace(Bytes(png.begin(), png.begin() + 200)),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    for (const Hostile& c : files) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "in/hostile.velkdeck";
        std::filesystem::create_directories(dir / "in");
        ASSERT_TRUE(WriteFile(path, c.zip));
        const DeckReport report = ImportDeck({path}, request);
        std::filesystem::remove(path);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.problem, "The deck file cannot be opened: " + c.problem + ".");
        EXPECT_TRUE(Snapshot(dir / "decks") == before) << "a deck changed";
    }
}

}  // namespace
