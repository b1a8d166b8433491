// Deck files (.velkdeck): what one holds comes back as it went in, and a
// file from anywhere that lies, reaches outside the deck, hides a link or
// another zip, or unpacks without end is refused whole, each with its word.
#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "decklib/deck_file.h"
#include "decklib/deck_travel.h"
#include "decklib/import.h"
#include "decklib/deck_zip.h"
#include <nlohmann/json.hpp>

#include "harness.h"
#include "picture_samples.h"

namespace {

// A literal passes through std::string and so ends at its first zero byte; data that holds zeros
// has to be built as Bytes directly.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two pairs are the fewest a deck may have. The five picture names must match the keys of
// SampleEntries, because the reader refuses a deck.json that names a picture the zip does not
// hold.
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

// The bytes only begin like a JPEG or PNG. That is enough for ReadDeckFile, but ImportDeck needs
// pictures that decode, which is why HostileDeckFilesAndFaces puts real ones in.
std::map<std::string, Bytes> SampleEntries() {
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    return {{"thumbnail.png", B("\x89PNG thumb")}, {"faces/01a.jpg", jpeg}, {"faces/01b.png", B("\x89PNG one")},
            {"faces/02a.jpg", jpeg}, {"faces/02b.png", B("\x89PNG two")}};
}

// A zip made entry by entry, as any program might make one.
struct Entry {
    std::string name;
    Bytes bytes;
    // The defaults make an ordinary entry, so most rows give just a name and bytes and set one of
    // these fields to spoil it.
    bool link = false;
    bool locked = false;
    zip_int32_t method = ZIP_CM_DEFAULT;
};
Bytes Zip(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Closing the archive gives up its hold on the source; this extra reference keeps the buffer
    // alive so that the finished zip can be read back from it, and zip_source_free below releases
    // it.
    zip_source_keep(target);
    for (const Entry& e : entries) {
        // The last argument, 0, leaves the bytes owned by the entry, and they are read only when
        // the archive is closed. The entries must therefore stay unchanged until zip_close.
        zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t at = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(at, 0) << e.name;
        // The upper 16 bits of the attributes hold the Unix file mode, and 0120000 in that mode
        // marks a symbolic link.
        if (e.link) zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(at), e.method, 0);
        if (e.locked) {
            EXPECT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(at), ZIP_EM_AES_256, "secret"), 0);
        }
    }
    // The zip is written only at this point, so the size asked for below would be wrong any
    // earlier.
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
    // The order matters to the edits, which pick entries by index: deck.json is 0, and the rest
    // follow in the map's sorted order, with faces/01a.jpg at 1, faces/01b.png at 2 and
    // thumbnail.png last. A new sample entry can shift them.
    std::vector<Entry> entries{{kDeckFileManifest, B(json)}};
    for (const auto& [name, bytes] : SampleEntries()) entries.push_back({name, bytes});
    // The default edit is an empty function, and calling one would throw.
    if (edit) edit(entries);
    return Zip(entries);
}

// Changes the first match only. A missing match fails the test, as the case would otherwise run on
// the unchanged text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A zip written byte by byte, for the shapes no zip library writes: each
// entry's packed bytes as given, and its headers as given.
struct RawEntry {
    std::string name;
    Bytes packed;
    // Both describe the unpacked bytes and are written as given, never worked out from the packed
    // ones, so an entry can claim whatever a case needs.
    std::uint32_t size = 0, crc = 0;
    int method = 0;
    std::uint16_t flags = 0x0800;  // names in UTF-8
    std::string localName;         // "" for the name
};
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    // Zip numbers are stored low byte first, so the low half goes before the high one: 0x04034b50
    // comes out as 50 4b 03 04, which is "PK" and then 3 and 4.
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Each pass writes an entry's own header and packed bytes to the zip, and its directory record to
// a second buffer. The directory has to follow the last entry, so it is appended after the loop,
// and the end record that points to it comes last.
Bytes RawZip(const std::vector<RawEntry>& entries, const Bytes& comment = {}) {
    Bytes zip, directory;
    for (const RawEntry& e : entries) {
        const std::string& local = e.localName.empty() ? e.name : e.localName;
        // Taken before the header is written, since the directory record must point to the
        // header's first byte.
        const auto at = static_cast<std::uint32_t>(zip.size());
        Put32(zip, 0x04034b50);
        for (std::uint32_t v : {20u, std::uint32_t{e.flags}, static_cast<std::uint32_t>(e.method), 0u, 0u}) Put16(zip, v);
        for (std::uint32_t v : {e.crc, static_cast<std::uint32_t>(e.packed.size()), e.size}) Put32(zip, v);
        Put16(zip, static_cast<std::uint32_t>(local.size()));
        Put16(zip, 0);
        zip.insert(zip.end(), local.begin(), local.end());
        zip.insert(zip.end(), e.packed.begin(), e.packed.end());
        Put32(directory, 0x02014b50);
        // The high byte of 0x0314 names Unix as the maker, which is what lets the attributes below
        // be read as a Unix file mode, here that of a regular file.
        for (std::uint32_t v : {0x0314u, 20u, std::uint32_t{e.flags}, static_cast<std::uint32_t>(e.method), 0u, 0u})
            Put16(directory, v);
        for (std::uint32_t v : {e.crc, static_cast<std::uint32_t>(e.packed.size()), e.size}) Put32(directory, v);
        for (std::uint32_t v : {static_cast<std::uint32_t>(e.name.size()), 0u, 0u, 0u, 0u}) Put16(directory, v);
        Put32(directory, 0100644u << 16);
        Put32(directory, at);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // Must be read before the directory is appended, because the end record needs the place where
    // the directory starts.
    const auto directoryAt = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    Put32(zip, 0x06054b50);
    for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(entries.size()), static_cast<std::uint32_t>(entries.size())})
        Put16(zip, v);
    Put32(zip, static_cast<std::uint32_t>(directory.size()));
    Put32(zip, directoryAt);
    Put16(zip, static_cast<std::uint32_t>(comment.size()));
    zip.insert(zip.end(), comment.begin(), comment.end());
    return zip;
}
std::uint32_t Crc(const Bytes& b) { return static_cast<std::uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size()))); }
// With method 0 the packed bytes are the bytes themselves, so both sizes agree.
RawEntry Stored(const std::string& name, const Bytes& bytes) {
    return {name, bytes, static_cast<std::uint32_t>(bytes.size()), Crc(bytes), 0, 0x0800, ""};
}
// The sample deck, entry by entry, as RawZip takes it.
std::vector<RawEntry> SampleRaw() {
    std::vector<RawEntry> entries{Stored(kDeckFileManifest, B(DeckJson(Sample())))};
    for (const auto& [name, bytes] : SampleEntries()) entries.push_back(Stored(name, bytes));
    return entries;
}

// One deflate block (fixed codes) that unpacks to `zeros` zero bytes: a
// literal, then matches of 258 at distance 1, 13 bits each. However far
// it runs, it is one block: an inflater that finishes a block before it
// looks at the size it was told unpacks all of it.
Bytes OneBlockOfZeros(std::size_t zeros) {
    Bytes out;
    std::uint32_t bits = 0;
    int count = 0;
    // Fewer than 8 bits wait between calls and no call adds more than 8, so the 32-bit buffer
    // cannot overflow.
    auto put = [&](std::uint32_t value, int n) {  // least significant bit first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    auto code = [&](std::uint32_t value, int n) {  // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1, 1);
    };
    put(1, 1);           // the last block
    put(1, 2);           // fixed codes
    code(0x30, 8);       // the literal 0
    // The total is rounded down to 1 plus a multiple of 258. For 256 MiB that is 1040447 matches
    // and 268435327 zeros, 129 short of the request, packed into about 1.7 million bytes.
    for (std::size_t done = 1; done + 258 <= zeros; done += 258) {
        code(0xc5, 8);   // length 258 (code 285)
        code(0, 5);      // distance 1
    }
    code(0, 7);          // the end of the block
    // Seven more zero bits push out a last byte that is only partly filled; if the stream already
    // ended on a whole byte, they add nothing.
    put(0, 7);
    return out;
}

TEST(DeckFile, WhatGoesInComesBack) {
    Bytes zip;
    std::string problem;
    ASSERT_TRUE(WriteDeckFile(Sample(), SampleEntries(), zip, problem)) << problem;
    const DeckFileRead read = ReadDeckFile(zip);
    ASSERT_EQ(read.problem, "");
    // The manifests are compared through their JSON text, so whatever DeckJson writes is covered.
    // The entries compared next must not include deck.json itself.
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
    // Four mebibytes of zeros deflate to a few kilobytes, which gives the ratio the bomb row is
    // refused for.
    Bytes bomb(4u << 20, 0);
    Bytes inner = SampleZip();
    std::string many = json;
    {
        std::string pairs;
        for (int i = 0; i < 25; ++i) pairs += std::string(i ? "," : "") + "{\"a\":{\"picture\":\"p" + std::to_string(i) + "\"},\"b\":{\"picture\":\"q" + std::to_string(i) + "\"}}";
        // Cuts from the "pairs" key through the bracket that closes its list and leaves the comma
        // after it. This relies on DeckJson writing another key after the pairs. The pictures p0
        // to q24 are not in the zip, so the count has to be refused before the names are looked
        // up.
        many = Replace(many, many.substr(many.find("\"pairs\""), many.find("],", many.find("\"pairs\"")) + 1 - many.find("\"pairs\"")),
                       "\"pairs\": [" + pairs + "]");
    }
    // A row should break one rule only, as the message must match exactly. The bomb row therefore
    // erases the original faces/01b.png after adding its own, or the name would be there twice.
    // "Thumbnail.PNG" clashes with "thumbnail.png" because names are compared without regard to
    // case.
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
        {"deck.json twice", RawZip([] {
             auto e = SampleRaw();
             // Built with RawZip because libzip refuses to add a name the archive already holds.
             e.push_back(Stored(kDeckFileManifest, B("{}")));
             return e;
         }()),
         "it holds \"deck.json\" twice"},
        {"a name in an old code page", RawZip([] {
             auto e = SampleRaw();
             e.push_back(Stored("caf\x82.png", B("x")));  // é in the old DOS code page
             // Clears the bit that says the name is in UTF-8.
             e.back().flags = 0;
             return e;
         }()),
         "it names a file in an old code page, not in UTF-8"},
        {"headers that disagree on a name", RawZip([] {
             auto e = SampleRaw();
             // Only the entry's own header gets this spelling, while the directory keeps the real
             // name. A difference in case alone must already count as disagreement.
             e[1].localName = "faces/01a.jpG";
             return e;
         }()),
         "\"faces/01a.jpg\" in it is described two ways (its headers disagree)"},
        {"headers that disagree on a size", [] {
             auto e = SampleRaw();
             Bytes zip = RawZip(e);
             // The first entry's header starts at byte 0, and its size field follows the signature
             // (4 bytes), five 16-bit values (10), the checksum (4) and the packed size (4): byte
             // 22. The directory still lists the true size.
             zip[22] ^= 1;  // deck.json's size in its own header
             return zip;
         }(),
         "\"deck.json\" in it is described two ways (its headers disagree)"},
        {"a second end hidden in the comment", [] {
             // Another zip's end record as the comment: a reader looking
             // from the back finds it first, and sees another zip.
             Bytes other = RawZip({Stored("deck.json", B("{}"))});
             // An end record without a comment is exactly 22 bytes long.
             return RawZip(SampleRaw(), Bytes(other.end() - 22, other.end()));
         }(),
         "it hides a second end of a zip in its comment"},
        {"one block that unpacks without end", [] {
             auto e = SampleRaw();
             // The headers claim 4 MiB with the checksum of 4 MiB of zeros, so the first 4 MiB
             // unpacked would match both. Only noticing that the data goes on gives it away. At
             // about 1.7 million packed bytes the claimed size is not suspicious either, so the
             // ratio check does not answer first.
             e[2] = {"faces/01b.png", OneBlockOfZeros(256u << 20), 4u << 20, Crc(Bytes(4u << 20, 0)), 8, 0x0800, ""};
             return RawZip(e);
         }(),
         "\"faces/01b.png\" in it is not the size the zip says"},
        {"a damaged picture", [] {
             auto e = SampleRaw();
             // RawZip writes this field to both headers, so they still agree and only the unpacked
             // bytes contradict them.
             e[2].crc ^= 1;
             return RawZip(e);
         }(),
         "\"faces/01b.png\" in it is damaged"},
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
        // A refusal hands over nothing, not even the entries read before the fault was found.
        EXPECT_TRUE(read.entries.empty());
    }
}

TEST(DeckFile, AnEntryThatUnpacksLongerThanItsListedSizeIsCaughtAtThatSize) {
    // The zip lists the thumbnail as shorter than it is: both headers edited.
    Bytes zip = SampleZip();
    const std::string name = "thumbnail.png";
    const std::uint32_t real = 10, lie = 4;  // "\x89PNG thumb"
    int edited = 0;
    // The bound leaves room for the longer of the two headers, 46 bytes, plus the name, so no read
    // below passes the end of the zip.
    for (std::size_t i = 0; i + 46 + name.size() < zip.size(); ++i) {
        const bool local = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4;
        const bool central = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2;
        // The name follows a fixed part of 30 bytes in an entry's own header and 46 in the
        // directory; the unpacked size is at 22 and 24.
        const std::size_t nameAt = i + (local ? 30 : 46), sizeAt = i + (local ? 22 : 24);
        if ((!local && !central) || std::memcmp(&zip[nameAt], name.data(), name.size()) != 0) continue;
        std::uint32_t listed;
        std::memcpy(&listed, &zip[sizeAt], 4);
        // Confirms that the offset really holds the size before it is overwritten.
        ASSERT_EQ(listed, real);
        std::memcpy(&zip[sizeAt], &lie, 4);
        ++edited;
    }
    // One header of each kind must have been changed. With a single edit the headers would
    // disagree, and the reader would give that as its reason instead.
    ASSERT_EQ(edited, 2);
    EXPECT_EQ(ReadDeckFile(zip).problem, "\"thumbnail.png\" in it is not the size the zip says");
}

// Every file under a folder with its bytes.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    // A folder is recorded too, with a one-byte mark, so an empty one left behind also shows as a
    // change.
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? ReadFile(e.path().string()) : Bytes{1};
    return files;
}

// The table above with faces that are no pictures the game takes.
std::vector<Hostile> HostileDeckFilesAndFaces() {
    std::vector<Hostile> files = HostileDeckFiles();
    const Bytes png = MakePng(NoisePhoto(156, 208, 3));
    // Every face becomes a real picture first, and then the one under test takes the place of
    // faces/01a.jpg, so the refusal can only be about that one.
    auto withFace = [&](const Bytes& face) {
        return SampleZip([&](auto& e) {
            for (Entry& entry : e)
                if (entry.name.starts_with("faces/")) entry.bytes = png;
            e[1].bytes = face;
        });
    };
    // The plain sample passes ReadDeckFile, so this row is refused only where the faces are
    // decoded.
    files.push_back({"a face that is no picture", SampleZip(),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    // At four bytes a pixel, 40000 x 40000 would need 6.4 GB, though the file itself stays small.
    files.push_back({"a face that claims to be huge", withFace(PatchedPngSize(png, 40000, 40000)),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    // One pixel over the limit of 1024 on one side; the other side is well within it.
    files.push_back({"a face far larger than a card draws", withFace(MakePng(NoisePhoto(1025, 600, 4))),
                     "\"faces/01a.jpg\" in it is larger than a card's picture may be (1024 pixels a side at most)"});
    files.push_back({"a face that is a GIF", withFace(MakeGif(2, 2, {0, 0, 0, 255, 255, 255}, {{0, 1, 1, 0}})),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    // The first 200 bytes keep the signature and the size, so the picture looks right until its
    // data runs out.
    files.push_back({"a face cut short", withFace(Bytes(png.begin(), png.begin() + 200)),
                     "\"faces/01a.jpg\" in it is not a PNG or JPEG picture that can be used"});
    return files;
}

// The page reads deck files with a zip library of its own: the browser
// tests give it this same table (tests/web/deck_files_test.js), written
// where VELKIN_HOSTILE_DECKS says, with what each must be refused with.
TEST(DeckFile, TheHostileTableForThePage) {
    const char* folder = std::getenv("VELKIN_HOSTILE_DECKS");
    if (!folder) GTEST_SKIP() << "VELKIN_HOSTILE_DECKS is not set";
    std::filesystem::create_directories(folder);
    nlohmann::json table = nlohmann::json::array();
    int n = 0;
    for (const Hostile& c : HostileDeckFilesAndFaces()) {
        const std::string file = "hostile-" + std::to_string(++n) + ".velkdeck";
        ASSERT_TRUE(WriteFile(std::string(folder) + "/" + file, c.zip));
        // The page's tests find each file by the name listed here. The texts must be valid UTF-8,
        // or dump below throws.
        table.push_back({{"file", file}, {"what", c.what}, {"problem", c.problem}});
    }
    const std::string text = table.dump(1);
    ASSERT_TRUE(WriteFile(std::string(folder) + "/table.json", Bytes(text.begin(), text.end())));
}

TEST(DeckFile, AHostileFileMakesNoDeckAndLeavesEveryDeckAsItWas) {
    TempDir dir;
    DeckRequest request;
    request.decksFolder = dir / "decks";
    request.dataRoot = SourcePath("data/");
    request.name = "Kept";
    ASSERT_TRUE(MakeDeck({NoisePhoto(90, 120, 1), NoisePhoto(90, 120, 2)}, request).ok);
    // The imports below reuse the request and must not ask for the name of the deck that is to
    // stay.
    request.name.clear();
    // Taken once the kept deck is complete, so any later difference comes from an import.
    const auto before = Snapshot(dir / "decks");

    const std::vector<Hostile> files = HostileDeckFilesAndFaces();
    for (const Hostile& c : files) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "in/hostile.velkdeck";
        std::filesystem::create_directories(dir / "in");
        // The file goes into a folder beside the decks, so it does not show in the snapshot
        // itself.
        ASSERT_TRUE(WriteFile(path, c.zip));
        const DeckReport report = ImportDeck({path}, request);
        std::filesystem::remove(path);
        EXPECT_FALSE(report.ok);
        // ImportDeck puts the reader's own words into its sentence, so one table serves both
        // tests.
        EXPECT_EQ(report.problem, "The deck file cannot be opened: " + c.problem + ".");
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes
        // of every file.
        EXPECT_TRUE(Snapshot(dir / "decks") == before) << "a deck changed";
    }
}

}  // namespace
