// The deck file's manifest and checks (see deck_file.h).
#include "deck_file.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "sheets.h"

namespace {

using Json = nlohmann::json;

// DeckJson writes this mark and ParseDeckJson compares it exactly, so a changed value refuses
// every deck file already written.
constexpr const char* kFormat = "velkin-deck";
// A face's words, as a pairs file allows them.
constexpr std::size_t kMaxWordsBytes = 200;

// A string member, or "" with `ok` cleared when it is there and not a string.
std::string Text(const Json& object, const char* key, bool& ok) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) {
        // The flag is cleared here and never set again, so a caller can gather several reads in
        // one flag and test it once after the last.
        ok = false;
        return {};
    }
    return it->get<std::string>();
}

// Reads one face of a pair. The picture is required and must be a safe entry name; words and label
// are optional and pass through CleanName. On false, `problem` holds the reason and `face` may be
// half filled.
bool ParseFace(const Json& j, DeckFileFace& face, std::string& problem) {
    if (!j.is_object()) {
        problem = "a face in deck.json is not described";
        return false;
    }
    bool ok = true;
    face.entry = Text(j, "picture", ok);
    const std::string words = Text(j, "words", ok);
    const std::string label = Text(j, "label", ok);
    // A missing member comes back empty with `ok` still true, and one of the wrong type clears
    // `ok`, so both tests are needed.
    if (!ok || face.entry.empty()) {
        problem = "a face in deck.json names no picture";
        return false;
    }
    if (!SafeEntryName(face.entry)) {
        problem = "deck.json names a picture outside the deck";
        return false;
    }
    face.words = CleanName(words, kMaxWordsBytes);
    face.label = CleanName(label);
    return true;
}

}  // namespace

// Both the names in deck.json and those a zip lists pass through here, so the two sides obey one
// rule. "faces/a.png" passes; "/a" and "a/" fail the first test, "a//b", "./a" and "a/../b" fail
// on one of their parts.
bool SafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
    if (FirstBadUtf8(name) != std::string_view::npos) return false;
    // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and would
    // count as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    std::size_t start = 0;
    // Each round takes one part between slashes. For "ab/c" (4 bytes) the parts start at 0 and 3,
    // then `start` becomes 5 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Writes what ParseDeckJson reads back. It checks nothing itself, so a manifest outside the
// parser's ranges gives a file that will be refused on opening.
std::string DeckJson(const DeckFileManifest& m) {
    Json j;
    j["format"] = kFormat;
    j["version"] = m.version;
    j["id"] = m.id;
    j["name"] = m.name;
    j["faces"] = m.faces;
    // A braced list of four plain numbers becomes a JSON array, which is the shape ParseDeckJson
    // asks of a tint.
    j["tint"] = {m.tint.r, m.tint.g, m.tint.b, static_cast<double>(m.tint.a)};
    j["thumbnail"] = m.thumbnail;
    Json pairs = Json::array();
    // Empty words and labels are left out; the parser reads a missing one as empty, so nothing is
    // lost.
    auto face = [](const DeckFileFace& f) {
        Json out;
        out["picture"] = f.entry;
        if (!f.words.empty()) out["words"] = f.words;
        if (!f.label.empty()) out["label"] = f.label;
        return out;
    };
    for (const DeckFilePair& p : m.pairs) {
        Json pair;
        pair["a"] = face(p.a);
        // The second face is written only for decks of two faces, the one case in which the parser
        // looks for it.
        if (m.faces == 2) pair["b"] = face(p.b);
        pairs.push_back(std::move(pair));
    }
    j["pairs"] = std::move(pairs);
    // The replace handler swaps broken UTF-8 for the replacement character; the library's default
    // would throw on it. Other scripts stay as UTF-8, not escapes.
    return j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Stops at the first failed check, so `m` may be half filled on false and is fit for use only on
// true. Members it does not ask for are ignored.
bool ParseDeckJson(std::string_view text, DeckFileManifest& m, std::string& problem) {
    m = DeckFileManifest{};
    if (text.size() > kDeckFileMaxManifestBytes) {
        problem = "its deck.json is too large";
        return false;
    }
    // With exceptions turned off in this call, broken JSON comes back as a discarded value, which
    // the next test catches.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "its deck.json is not readable JSON";
        return false;
    }
    bool ok = true;
    if (Text(j, "format", ok) != kFormat || !ok) {
        problem = "it is not a Velkin Game deck";
        return false;
    }
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1) {
        problem = "its deck.json has no version";
        return false;
    }
    // The version is judged before the members below, so a newer file whose members have changed
    // gets the advice to update and not a complaint about one of them. It is compared as 64 bits,
    // so a huge number cannot wrap into range when it is narrowed to int.
    if (version->get<std::int64_t>() > kDeckFileVersion) {
        problem = "it was made by a newer Velkin Game: update the game to open it";
        return false;
    }
    m.version = static_cast<int>(version->get<std::int64_t>());
    // Lowered before IsDeckId sees it, so an identity written in capitals is still the same deck.
    m.id = AsciiLower(Text(j, "id", ok));
    m.name = CleanName(Text(j, "name", ok));
    m.thumbnail = Text(j, "thumbnail", ok);
    // The flag covers all three reads above: a name or a thumbnail that is not a string is refused
    // here too.
    if (!ok || !IsDeckId(m.id)) {
        problem = "its deck.json has no identity";
        return false;
    }
    if (m.name.empty()) {
        problem = "its deck.json has no name";
        return false;
    }
    if (!SafeEntryName(m.thumbnail)) {
        problem = "its deck.json names no thumbnail inside the deck";
        return false;
    }
    const auto faces = j.find("faces");
    // The number must be written as an integer: 2 is accepted, while 2.0 is a float to the parser
    // and is refused.
    if (faces == j.end() || !faces->is_number_integer() || (*faces != 1 && *faces != 2)) {
        problem = "its deck.json gives no count of faces a value (1 or 2)";
        return false;
    }
    m.faces = faces->get<int>();
    // A tint may be left out, and the manifest then keeps its default. One that is there must have
    // the right shape: the tests run left to right, so the array's size is known before its
    // elements are touched.
    if (const auto tint = j.find("tint"); tint != j.end()) {
        const bool shaped = tint->is_array() && tint->size() == 4 &&
                            std::all_of(tint->begin(), tint->begin() + 3, [](const Json& c) {
                                return c.is_number_integer() && c.get<std::int64_t>() >= 0 && c.get<std::int64_t>() <= 255;
                            }) &&
                            (*tint)[3].is_number() && (*tint)[3].get<double>() >= 0 && (*tint)[3].get<double>() <= 1;
        if (!shaped) {
            problem = "its deck.json has a bad tint";
            return false;
        }
        m.tint = DeckTint{(*tint)[0].get<int>(), (*tint)[1].get<int>(), (*tint)[2].get<int>(), (*tint)[3].get<float>()};
    }
    const auto pairs = j.find("pairs");
    if (pairs == j.end() || !pairs->is_array()) {
        problem = "its deck.json lists no pairs";
        return false;
    }
    if (pairs->size() < static_cast<std::size_t>(kMinPictures) || pairs->size() > static_cast<std::size_t>(kFaceCount)) {
        problem = "its deck.json lists " + std::to_string(pairs->size()) + " pairs; a deck has " +
                  std::to_string(kMinPictures) + " to " + std::to_string(kFaceCount);
        return false;
    }
    // Starting with the thumbnail means that no face may share its entry. As each name is accepted
    // once, ReadDeckFileFrom unpacks each entry once.
    std::set<std::string> named{m.thumbnail};
    for (const Json& p : *pairs) {
        DeckFilePair pair;
        if (!p.is_object() || !p.contains("a") || !ParseFace(p["a"], pair.a, problem)) {
            if (problem.empty()) problem = "a pair in deck.json has no first face";
            return false;
        }
        // In a deck of one face a "b" is not looked at: pair.b keeps an empty entry, which the
        // loop below and ReadDeckFileFrom skip.
        if (m.faces == 2 && (!p.contains("b") || !ParseFace(p["b"], pair.b, problem))) {
            if (problem.empty()) problem = "a pair in deck.json has no second face";
            return false;
        }
        for (const DeckFileFace* face : {&pair.a, &pair.b})
            if (!face->entry.empty() && !named.insert(face->entry).second) {
                problem = "deck.json names the picture \"" + face->entry + "\" twice";
                return false;
            }
        m.pairs.push_back(std::move(pair));
    }
    return true;
}

// Works from the listed numbers alone, before anything is unpacked. Those sizes are still claims;
// VetEntry holds the real bytes to them later.
std::string VetListing(const std::vector<ZipEntry>& entries) {
    if (entries.size() > kDeckFileMaxEntries) return "it holds more files than a deck has";
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (const ZipEntry& e : entries) {
        // The name is tested first because the messages below quote it as it stands; this one has
        // to clean it before showing it.
        if (!SafeEntryName(e.name)) return "it names a file outside the deck (\"" + CleanName(e.name) + "\")";
        if (e.symlink) return "it holds a link (\"" + e.name + "\")";
        if (e.encrypted) return "it holds a locked file (\"" + e.name + "\")";
        if (!e.plainlyPacked) return "it holds \"" + e.name + "\" packed in a way deck files do not use";
        // Two names a file system would take for one file are one name twice.
        if (!names.insert(AsciiLower(e.name)).second) return "it holds \"" + e.name + "\" twice";
        // Folders skip the size limits, as ReadDeckFileFrom never unpacks one, but their names
        // have already counted towards duplicates.
        if (e.directory) continue;
        if (e.size > kDeckFileMaxEntryBytes) return "\"" + e.name + "\" in it is too large";
        // An entry packed into 1000 bytes may unpack to 200000 and no more. Counting zero packed
        // bytes as one keeps the limit above zero, and entries of up to 4096 bytes pass at any
        // ratio.
        if (e.size > kDeckFileMaxRatio * std::max<std::uint64_t>(e.compressed, 1) && e.size > 4096)
            return "\"" + e.name + "\" in it unpacks to far more than it packs (a zip bomb)";
        total += e.size;
    }
    // Twelve entries at the full 4 MiB make exactly 48 MiB and pass; one byte more is refused. The
    // limits on count and entry size keep the sum far from overflow.
    if (total > kDeckFileMaxTotalBytes) return "it unpacks to more than a deck can be";
    return {};
}

std::string VetEntry(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint64_t listedSize) {
    // The unpacker is asked for one byte more than listed, so contents that run on arrive as size
    // + 1 and fail here, as shorter contents do.
    if (bytes.size() != listedSize) return "\"" + name + "\" in it is not the size the zip says";
    // The signatures a zip can open with: a local header, the end record of an empty zip, and the
    // mark that leads a split one.
    static const std::uint8_t kZipMarks[][4] = {{'P', 'K', 3, 4}, {'P', 'K', 5, 6}, {'P', 'K', 7, 8}};
    for (const auto& mark : kZipMarks)
        if (bytes.size() >= 4 && std::equal(mark, mark + 4, bytes.begin())) return "\"" + name + "\" in it is a zip inside the zip";
    return {};
}

// Eight draws give four digits each, from the low 16 bits, lowest digit first: a draw ending in
// abcd adds "dcba". The digits are lower case, as ParseDeckJson makes them, so an identity
// survives the trip unchanged.
std::string NewDeckId() {
    std::random_device random;
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        const unsigned v = random();
        for (int k = 0; k < 4; ++k) id += kHex[(v >> (4 * k)) & 15];
    }
    return id;
}

bool IsDeckFileName(std::string_view path) {
    const std::string_view ext = kDeckFileExtension;
    // The name must be longer than the extension, so a bare ".velkdeck" is refused while
    // "a.VELKDECK" passes.
    return path.size() > ext.size() && AsciiLower(path.substr(path.size() - ext.size())) == ext;
}


namespace {

// Neither reader checks bounds: the caller must know that two bytes, or four for Le32, are there.
// Building from single bytes gives the same number on any processor.
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

// The signatures as Le32 reads them: the bytes 50 4b 03 04, "PK" and two more, come out as
// 0x04034b50.
constexpr std::uint32_t kLocalMark = 0x04034b50, kCentralMark = 0x02014b50, kEndMark = 0x06054b50,
                        kZip64LocatorMark = 0x07064b50;
// The fixed part of each record; names, extra fields and comments follow it and are added from
// their own length fields.
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
constexpr std::uint32_t kFlagLocked = 0x0001, kFlagStrongLock = 0x0040, kFlagUtf8 = 0x0800;
// An AES entry has this number in its method field, so ListZip reports it as encrypted.
constexpr int kMethodAes = 99;
// On Unix the file's mode sits in the upper half of the attributes: a link's 0120777 masked with
// 0170000 leaves 0120000.
constexpr std::uint32_t kUnixSystem = 3, kUnixTypeMask = 0170000, kUnixLink = 0120000;
constexpr const char* kNotAZip = "it is not a zip, or it is cut short";
constexpr const char* kOtherPacking = "it is packed in a way deck files do not use";
constexpr const char* kDamagedDirectory = "its list of files is damaged";

}  // namespace

// Takes one table lookup per byte; the table is built on the first call. No bytes give 0, and the
// pointer is then not read.
std::uint32_t ZipCrc(const std::uint8_t* bytes, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// Works from the back: it finds the end record, walks the directory that it points to, compares
// each entry with its local header, then checks that no two share bytes. On refusal `entries` may
// be part filled; ListDeckFile clears it.
std::string ListZip(const std::vector<std::uint8_t>& zip, std::vector<ZipEntry>& entries) {
    entries.clear();
    const std::size_t n = zip.size();
    // Every subtraction and read near the end of the file relies on these 22 bytes being there.
    if (n < kEndSize) return kNotAZip;
    // The end record is the one whose comment runs exactly to the end of the
    // file; another end record after it, in its comment, or a second that
    // also fits, would let another reader see another zip.
    const std::size_t lowest = n - kEndSize > 0xffff ? n - kEndSize - 0xffff : 0;
    std::size_t end = n, marks = 0;
    // The step down comes inside the test, so the body sees n - 22 down to `lowest` itself and
    // `at` is never used below zero. For a file of 22 bytes it runs once, at 0.
    for (std::size_t at = n - kEndSize + 1; at-- > lowest;) {
        if (Le32(zip, at) != kEndMark) continue;
        // Counts the marks from the back up to and including the first that fits, so more than one
        // means a stray mark behind the real record. Marks further forward that do not fit are
        // passed over, as packed data can hold those four bytes by chance.
        if (end == n) ++marks;
        if (at + kEndSize + Le16(zip, at + 20) == n) {
            if (end != n) return "it hides a second end of a zip in its comment";
            end = at;
        }
    }
    if (end == n) return kNotAZip;
    if (marks > 1) return "it hides a second end of a zip in its comment";
    if (end >= 20 && Le32(zip, end - 20) == kZip64LocatorMark) return kOtherPacking;
    const std::uint32_t count = Le16(zip, end + 10), dirSize = Le32(zip, end + 12), dirAt = Le32(zip, end + 16);
    if (Le16(zip, end + 4) != 0 || Le16(zip, end + 6) != 0 || Le16(zip, end + 8) != count)
        return "it is a zip split in parts";
    // A field filled with ones is how zip64 says that the real value is kept elsewhere.
    if (count == 0xffff || dirSize == 0xffffffffu || dirAt == 0xffffffffu) return kOtherPacking;
    if (count > kDeckFileMaxEntries) return "it holds more files than a deck has";
    // Summed in 64 bits so that two large fields cannot wrap. With dirAt 1000 and dirSize 200 the
    // end record must stand at 1200; this also proves that the directory lies inside the file,
    // which the loop relies on.
    if (static_cast<std::uint64_t>(dirAt) + dirSize != end) return kDamagedDirectory;

    struct Span {
        std::size_t from, to;
    };
    std::vector<Span> spans;
    std::size_t at = dirAt;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (end - at < kCentralSize || Le32(zip, at) != kCentralMark) return kDamagedDirectory;
        const std::uint32_t flags = Le16(zip, at + 8), method = Le16(zip, at + 10);
        const std::size_t nameSize = Le16(zip, at + 28);
        const std::size_t headerSize = kCentralSize + nameSize + Le16(zip, at + 30) + Le16(zip, at + 32);
        // Tested before the name is copied, and it keeps `at` from passing `end`, so `end - at`
        // cannot wrap in the next round.
        if (end - at < headerSize) return kDamagedDirectory;
        ZipEntry e;
        e.name.assign(reinterpret_cast<const char*>(&zip[at + kCentralSize]), nameSize);
        e.crc = Le32(zip, at + 16);
        e.compressed = Le32(zip, at + 20);
        e.size = Le32(zip, at + 24);
        e.method = static_cast<int>(method);
        e.encrypted = (flags & (kFlagLocked | kFlagStrongLock)) != 0 || method == kMethodAes;
        e.plainlyPacked = method == 0 || method == 8;
        const std::uint32_t attributes = Le32(zip, at + 38);
        // The upper bits are a Unix mode only when the entry says that it was made on Unix.
        e.symlink = (Le16(zip, at + 4) >> 8) == kUnixSystem && ((attributes >> 16) & kUnixTypeMask) == kUnixLink;
        if (e.compressed == 0xffffffffu || e.size == 0xffffffffu || Le32(zip, at + 42) == 0xffffffffu)
            return kOtherPacking;
        if (Le16(zip, at + 34) != 0) return "it is a zip split in parts";
        if (!(flags & kFlagUtf8) &&
            std::any_of(e.name.begin(), e.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return "it names a file in an old code page, not in UTF-8";

        // The entry's own header must say what the directory says of it.
        const std::size_t local = Le32(zip, at + 42);
        // The order matters: the numbers are unsigned, so `dirAt - local` means something only
        // once `local` is known not to lie past the directory.
        if (local > dirAt || dirAt - local < kLocalSize || Le32(zip, local) != kLocalMark) return kDamagedDirectory;
        const std::size_t localName = Le16(zip, local + 26);
        const std::size_t data = local + kLocalSize + localName + Le16(zip, local + 28);
        if (data > dirAt || dirAt - data < e.compressed) return kDamagedDirectory;
        const std::uint32_t localFlags = Le16(zip, local + 6);
        // With this flag the sizes and CRC follow the data, and the local header need not hold
        // them. The directory's values then stand alone, and the unpacked bytes are still checked
        // against them.
        const bool sizesAfter = (localFlags & 0x0008) != 0;
        const std::string shown = "\"" + CleanName(e.name) + "\"";
        if (localName != nameSize || !std::equal(e.name.begin(), e.name.end(), zip.begin() + local + kLocalSize) ||
            Le16(zip, local + 8) != method || (localFlags & kFlagLocked) != (flags & kFlagLocked) ||
            (!sizesAfter && (Le32(zip, local + 14) != e.crc || Le32(zip, local + 18) != e.compressed ||
                             Le32(zip, local + 22) != e.size)))
            return shown + " in it is described two ways (its headers disagree)";
        e.dataOffset = data;
        e.directory = !e.name.empty() && e.name.back() == '/';
        // Without its slash a folder "a/" meets a file "a" as the same name in VetListing, and it
        // can pass SafeEntryName, which refuses a final slash.
        if (e.directory) e.name.pop_back();
        spans.push_back({local, data + static_cast<std::size_t>(e.compressed)});
        entries.push_back(std::move(e));
        at += headerSize;
    }
    // The counted entries must fill the directory exactly, with no bytes left over before the end
    // record.
    if (at != end) return kDamagedDirectory;
    // Each entry's bytes are its own: entries that share bytes unpack to
    // far more than the file holds.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].from < spans[i - 1].to) return "its entries overlap (a zip bomb)";
    if (!spans.empty() && spans.front().from != 0) return kDamagedDirectory;
    return {};
}

// VetListing runs only on a listing that was read to its end, and a refusal by either step hands
// back an empty list.
std::string ListDeckFile(const std::vector<std::uint8_t>& zip, std::vector<ZipEntry>& listing) {
    if (zip.size() > kDeckFileMaxBytes) return "it is larger than a deck can be";
    std::string why = ListZip(zip, listing);
    if (why.empty()) why = VetListing(listing);
    if (!why.empty()) listing.clear();
    return why;
}

// An empty `problem` is the sign of success. On failure `entries` is empty, though the manifest
// may be part filled.
DeckFileRead ReadDeckFileFrom(const std::vector<std::uint8_t>& zip, ZipUnpacker& unpacker) {
    DeckFileRead out;
    std::vector<ZipEntry> listing;
    if (std::string why = ListDeckFile(zip, listing); !why.empty()) {
        out.problem = why;
        return out;
    }
    std::map<std::string, std::size_t> index;
    // Keeps each name's place in the listing, which is the index the unpacker is given. VetListing
    // has refused duplicates, so no name overwrites another.
    for (std::size_t i = 0; i < listing.size(); ++i) index[listing[i].name] = i;
    auto read = [&](const std::string& name, std::vector<std::uint8_t>& into) {
        const auto it = index.find(name);
        if (it == index.end()) {
            out.problem = "deck.json names \"" + name + "\", which is not in it";
            return false;
        }
        const ZipEntry& e = listing[it->second];
        if (e.directory) {
            out.problem = "deck.json names \"" + name + "\", which is a folder";
            return false;
        }
        // One byte more than listed: a file that unpacks longer than the zip
        // says is caught without unpacking the rest.
        if (!unpacker.Unpack(it->second, e, static_cast<std::size_t>(e.size) + 1, into)) {
            out.problem = "\"" + name + "\" in it is damaged";
            return false;
        }
        if (std::string why = VetEntry(name, into, e.size); !why.empty()) {
            out.problem = why;
            return false;
        }
        if (ZipCrc(into.data(), into.size()) != e.crc) {
            out.problem = "\"" + name + "\" in it is damaged";
            return false;
        }
        return true;
    };
    const auto manifest = index.find(kDeckFileManifest);
    if (manifest == index.end()) {
        out.problem = "it has no deck.json";
        return out;
    }
    // Tested on the listed size, so an oversized manifest is refused before it is unpacked.
    if (listing[manifest->second].size > kDeckFileMaxManifestBytes) {
        out.problem = "its deck.json is too large";
        return out;
    }
    std::vector<std::uint8_t> json;
    if (!read(kDeckFileManifest, json)) return out;
    if (!ParseDeckJson(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()), out.manifest,
                       out.problem))
        return out;
    std::vector<std::string> named{out.manifest.thumbnail};
    for (const DeckFilePair& p : out.manifest.pairs)
        for (const DeckFileFace* f : {&p.a, &p.b})
            if (!f->entry.empty()) named.push_back(f->entry);
    for (const std::string& name : named)
        if (!read(name, out.entries[name])) {
            // Asking the map for the name has already made its entry, so the failed one and those
            // read before it go together.
            out.entries.clear();
            return out;
        }
    return out;
}
