// Where decks of your own live on disk and how they are kept: one folder per
// deck inside the decks folder, holding the three card sheets and three
// thumbnails under the loader's names (Deck.png, Deck-hd.png, Deck-hd2.png,
// Pick.png, Pick-hd.png, Pick-hd2.png), a small manifest, deck.txt, and its
// identity, deck.id. A deck folder appears whole or not at all: it is
// written under a hidden temporary name, synced, then renamed. Plain POSIX
// calls; no window. The listing is in deck_store.cpp, one deck's folder
// read in deck_read.cpp, and what changes the decks in deck_writes.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Deck names are cleaned and compared as any name from outside is.
#include "names.h"

constexpr const char* kManifestName = "deck.txt";
// A deck's identity where it has one of its own (deck_travel.h).
constexpr const char* kDeckIdName = "deck.id";
// The remembered choice of a deck, beside the decks: its folder's name.
// Older games kept it as "chosen", where a deck of that name collided.
constexpr const char* kChoiceFileName = ".chosen";
// The loader's names for the sheet and the thumbnail: "Deck" + LevelSuffix
// + ".png", "Pick" + LevelSuffix + ".png".
constexpr const char* kSheetName = "Deck";
constexpr const char* kThumbnailName = "Pick";
// A deck of two faces a pair has its faces B in sheets of their own, laid
// out as its faces A: "DeckB" + LevelSuffix + ".png".
constexpr const char* kFacesBName = "DeckB";
// A deck of pairs also lists what each pair shows, for an editor to open it
// again: pairs.json, {"pairs":[{"a":{"words":"chat"},"b":{"picture":"cat.jpg",
// "photo":"Photo-01b.png"}},...]}, in the order of the sheets' frames; each
// picture's crop at the largest level, unframed, is kept in its photo file.
constexpr const char* kPairsListName = "pairs.json";
std::string PhotoFileName(int value, bool sideB);
constexpr int kDeckFormat = 1;
// A deck needs at least this many pictures, and holds at most kFaceCount.
constexpr int kMinPictures = 2;

// The colour laid over the game's background while the deck is played: a
// dark, nearly neutral slate that no photo clashes with.
struct DeckTint {
    int r = 24, g = 28, b = 36;
    float a = 0.7f;
};

struct DeckInfo {
    std::string folder;      // the deck's folder, full path
    std::string folderName;  // its last part
    // Its identity: how the library, deck files and the remembered choice
    // name it (DeckIdentity).
    std::string id;
    std::string name;        // as the player named it (UTF-8, any script)
    int pictures = 0;        // the player's own pictures (the rest are built-in faces)
    int faces = 1;           // 2: each pair matches face A with a different face B
    DeckTint tint;
    int format = 0;
    bool ok = false;
    std::string problem;     // why the deck cannot be played, when !ok
};

// The manifest, read and written. Parsing refuses anything unexpected.
std::string ManifestText(const DeckInfo& info);
bool ParseManifest(std::string_view text, DeckInfo& info, std::string& problem);

// One deck's folder: its manifest, and whether its six pictures are there.
DeckInfo LoadDeckInfo(const std::string& deckFolder);
// Every deck folder, playable or not, in name order (hidden folders, the
// store's own temporary ones, are left out). Empty when there is no folder.
std::vector<DeckInfo> ListDecks(const std::string& decksFolder);

struct RemoveResult {
    bool ok = false;
    std::string name;     // the deck removed
    std::string problem;  // why not
};
// Removes the deck in decksFolder/folderName: the game's way, by the deck's
// identity, never by a shown name two decks may share.
RemoveResult RemoveDeckFolder(const std::string& decksFolder, const std::string& folderName);
// The terminal's way of naming a deck: the folder of the deck named `name`
// (the one in the folder that name gives, when copies share it) or, failing
// that, the deck folder of that name; "" for none. And what is said then.
std::string DeckNamed(const std::vector<DeckInfo>& decks, const std::string& name);
std::string NoDeckNamed(const std::string& name);
// The terminal's way: removes the deck named `name` (the one in the folder that name gives,
// when copies share it) or, failing that, the deck folder of that name.
// The deck first leaves the store by a rename, so it is gone whole even if
// deleting its files is cut short.
RemoveResult RemoveDeck(const std::string& decksFolder, const std::string& name);

struct RenameResult {
    bool ok = false;
    std::string name;     // the name the deck has now
    std::string problem;  // why not
};
// Names the deck in decksFolder/folderName `wanted`, cleaned as CleanName
// does and numbered when another deck has that name. Its folder, and so its
// identity and a remembered choice of it, stays; the manifest is replaced
// whole.
RenameResult RenameDeckFolder(const std::string& decksFolder, const std::string& folderName,
                              const std::string& wanted);
// Moves the deck in decksFolder/`from` to `to`, a folder name no deck has,
// and adds `suffix` to its name: the way two tabs that made decks under one
// folder name keep both. Its identity, and so a choice of it, stays.
RenameResult MoveDeckFolder(const std::string& decksFolder, const std::string& from, const std::string& to,
                            const std::string& suffix);
// The terminal's way: the deck found as RemoveDeck finds it.
RenameResult RenameDeck(const std::string& decksFolder, const std::string& name, const std::string& wanted);

// `wanted`, or "wanted (2)", "wanted (3)"... whichever no deck uses as its
// name or folder name.
std::string UniqueDeckName(const std::string& wanted, const std::vector<DeckInfo>& decks);
// "My pictures N" with the first N from 1 no deck uses.
std::string NextLooseName(const std::vector<DeckInfo>& decks);

// A deck's identity: 32 lowercase hexadecimal digits, the same on every
// device the deck goes to. A deck keeps it in its folder (kDeckIdName): one
// from a deck file has that file's; one made here has one worked out from
// its folder's name and its faces (MadeHereId). Older decks without the file
// have the one worked out, which the library then keeps for them.
bool IsDeckId(std::string_view id);
std::string DeckIdentity(const std::string& deckFolder);
// The one worked out from its folder's name and faces, kept or not.
std::string WorkedOutIdentity(const std::string& deckFolder);
std::string MadeHereId(const std::string& folderName, const std::vector<std::uint8_t>& largestSheet);
// The largest sheet's file name: "Deck-hd2.png" for kSheetName.
std::string LargestName(const char* sheet);

// How the store puts bytes into a new file. The real one writes, syncs and
// closes; tests swap in one that runs out of space.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Creates `path` (it must not exist) with all of `bytes`, synced. False
    // with a short reason when anything failed.
    virtual bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                              std::string& problem);
};

struct DeckFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// A deck that another takes the place of: its folder's name, and the
// identity and name the new one takes from it.
struct DeckReplacement {
    std::string folder;  // "" for none
    std::string identity;
    std::string name;
};

// Writes `files` as the folder decksFolder/folderName, whole or not at all.
// False with a line saying why (nothing is then left behind); the decks
// folder is made (mode 0700) when it is missing. With `replaces`, the new
// deck takes that deck's place as ReplaceDeckFolder says, in the same step.
bool WriteDeckFolder(const std::string& decksFolder, const std::string& folderName,
                     const std::vector<DeckFile>& files, FileWriter& writer, std::string& problem,
                     const DeckReplacement* replaces = nullptr);
// The deck in decksFolder/newFolder takes the place of `old` as one step:
// the old one's identity, its name and, where it is the remembered choice,
// that place; the old deck goes. A journal beside the decks lets
// FinishReplacing carry a step cut short (by a kill, a crash, a full disk)
// to its end, so that the old deck or the new one is there, whole, never
// both and never neither. False when either deck is not there.
bool ReplaceDeckFolder(const std::string& decksFolder, const std::string& newFolder, const DeckReplacement& old,
                       std::string& problem);
// Ends a replacement cut short; called before the decks are listed. A new
// deck that never appeared is dropped and the old one stays; one that did
// takes the old one's place.
void FinishReplacing(const std::string& decksFolder);
// The journal of a replacement cut short: ".replacing", the new deck's
// hidden folder ("" once it is in place), the new deck's folder, the old
// one's, the identity and the name, a line each.
constexpr const char* kReplacingJournal = ".replacing";
// Whether a replacement was cut short, so that FinishReplacing has work to
// do: a look for its journal, without the code that finishes one (which
// the page fetches only once decks change).
bool ReplacingCutShort(const std::string& decksFolder);
