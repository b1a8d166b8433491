// A deck as one file to carry to another device, a ".velkdeck": a zip that
// holds deck.json (what the deck is) and each face at the largest size, from
// which every level and sheet is made again on the device that opens it.
// docs/deck-format.md describes it for others to write. Here is what needs
// no zip library: the manifest, and the checks on what a zip lists and
// holds, which a deck file from anywhere must pass before a byte of it is
// used. Platform-neutral.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "deck_store.h"

constexpr const char* kDeckFileExtension = ".velkdeck";
constexpr const char* kDeckFileManifest = "deck.json";
constexpr int kDeckFileVersion = 1;

// What a deck file may hold: past these it is refused whole.
constexpr std::size_t kDeckFileMaxEntries = 64;
constexpr std::uint64_t kDeckFileMaxBytes = 64ull << 20;       // the file itself
constexpr std::uint64_t kDeckFileMaxEntryBytes = 4ull << 20;   // one entry, unpacked
constexpr std::uint64_t kDeckFileMaxTotalBytes = 48ull << 20;  // all of them, unpacked
constexpr std::uint64_t kDeckFileMaxManifestBytes = 256ull << 10;
// An entry may unpack to at most this many times its packed size (pictures
// pack little; a zip bomb packs a thousandfold and more).
constexpr std::uint64_t kDeckFileMaxRatio = 200;

struct DeckFileFace {
    std::string entry;  // the picture's entry in the zip; "" for none
    std::string words;  // the face's words, when it is words set as a picture
    std::string label;  // a picture's file name, for notes and an editor
};

struct DeckFilePair {
    DeckFileFace a, b;  // b has no entry in a deck of one face a value
};

struct DeckFileManifest {
    int version = kDeckFileVersion;
    std::string id;     // 32 hex digits: the same deck on every device it goes to
    std::string name;
    int faces = 1;
    DeckTint tint;
    std::string thumbnail;  // its entry
    std::vector<DeckFilePair> pairs;
};

std::string DeckJson(const DeckFileManifest& manifest);
// Everything is checked: types, counts (2 to 20 pairs), names of entries,
// the version (a newer one is said so). False with a sentence that completes
// "The deck file cannot be opened: ...".
bool ParseDeckJson(std::string_view text, DeckFileManifest& manifest, std::string& problem);

// What a zip lists of an entry, before any of it is read.
struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;        // unpacked, as the zip says
    std::uint64_t compressed = 0;  // packed
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
    bool plainlyPacked = true;  // stored or deflated, as deck files are
    // Where its packed bytes are in the zip, how they are packed (0 stored,
    // 8 deflated), and the CRC-32 of the unpacked bytes.
    std::uint64_t dataOffset = 0;
    int method = 0;
    std::uint32_t crc = 0;
};
// The entries of the zip in `zip`, read from its own structure: "" or why
// not (as ParseDeckJson says it). The same code reads it on every device, so
// every device gives one answer on any file: a zip that could be read two
// ways is refused (an end record inside the comment, a local header that
// disagrees with the directory, entries that overlap, bytes before the
// first entry or between the directory and its end); so are names that are
// not UTF-8 (the format says they are; an ASCII name needs no flag), zip64,
// and zips split over disks.
std::string ListZip(const std::vector<std::uint8_t>& zip, std::vector<ZipEntry>& entries);
// The CRC-32 a zip keeps of each entry.
std::uint32_t ZipCrc(const std::uint8_t* bytes, std::size_t size);
// "" when the listing may be read; else why not (as ParseDeckJson says it):
// a name that leaves the deck (../, an absolute path, a drive letter, a
// backslash) or is not plain text, a link, an encrypted entry, an entry
// packed another way than stored or deflated, a name twice,
// too many entries, or sizes past the limits.
std::string VetListing(const std::vector<ZipEntry>& entries);
// An entry name a deck file may use: a path of plain parts below its root.
bool SafeEntryName(std::string_view name);

// Checks on an entry's bytes once read: "" or why not. A zip inside the zip
// is refused, whatever its name.
std::string VetEntry(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint64_t listedSize);

// A deck file read and checked: its manifest, and the entries deck.json
// names (no other entry is ever read).
struct DeckFileRead {
    DeckFileManifest manifest;
    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::string problem;  // "The deck file cannot be opened: " + problem + "."
};

// Unpacks an entry of a listed zip, with whichever inflater the platform
// has: the entry's bytes into `into`, stopping after `atMost` of them
// however much more the packed bytes hold; false when they are damaged.
class ZipUnpacker {
public:
    virtual ~ZipUnpacker() = default;
    virtual bool Unpack(std::size_t index, const ZipEntry& entry, std::size_t atMost, std::vector<std::uint8_t>& into) = 0;
};
// Every check before a byte is used: the listing first, then deck.json,
// then only the entries it names, each unpacked no further than its listed
// size plus one byte and checked whole, its CRC included.
DeckFileRead ReadDeckFileFrom(const std::vector<std::uint8_t>& zip, ZipUnpacker& unpacker);
// The listing ReadDeckFileFrom checks first: "" when it may be unpacked.
std::string ListDeckFile(const std::vector<std::uint8_t>& zip, std::vector<ZipEntry>& entries);

// A path or name ending in kDeckFileExtension, in any case.
bool IsDeckFileName(std::string_view path);

// A new deck identity: 32 hex digits from the system's random source.
std::string NewDeckId();
