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
};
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

// A zip as the reader needs it, from whichever zip library the platform
// has: the listing, then an entry's bytes by its place in the listing.
class ZipReader {
public:
    virtual ~ZipReader() = default;
    // The entries; false with `problem` (as ParseDeckJson says it) when the
    // zip cannot be listed.
    virtual bool List(std::vector<ZipEntry>& entries, std::string& problem) = 0;
    // Entry `index` unpacked into `into`, stopping after `atMost` bytes;
    // false when it is damaged.
    virtual bool Read(std::size_t index, std::size_t atMost, std::vector<std::uint8_t>& into) = 0;
};
// Every check before a byte is used: the listing first, then deck.json,
// then only the entries it names, each read no further than its listed
// size plus one byte and checked whole.
DeckFileRead ReadDeckFileFrom(ZipReader& zip);

// A path or name ending in kDeckFileExtension, in any case.
bool IsDeckFileName(std::string_view path);

// A new deck identity: 32 hex digits from the system's random source.
std::string NewDeckId();
bool IsDeckId(std::string_view id);
