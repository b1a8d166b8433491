// Decks of your own in the browser build: the decks folder is filled from
// IndexedDB after the start and each change is stored back, file by file
// (web/decks_bridge.js); pictures come from the page, decoded,
// upright and shrunk (web/own_decks.js), through the functions below.
// Deck files (.velkdeck) are read with the game's own listing and checks;
// the page unpacks their entries in a worker beforehand, and zips the deck
// files it sends on (web/deck_files_bridge.js); it hands them over as files
// in memory (web/deck_files.js).
#include "main_web_decks.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>

#include "../decklib/deck_file.h"
#include "../decklib/deck_maker.h"
#include "../decklib/deck_store.h"
#include "../decklib/deck_travel.h"
#include "../decklib/pairs_file.h"
#include "../framework/files/assets.h"
#include "../owndecks/own_decks.h"
#include "../core/myapp.h"

// web/decks_bridge.js
extern "C" {
// Deflates `size` bytes (copied at once) with the browser's own compressor,
// off the game's thread; the stream comes back through velkin_deck_deflated
// with `token`.
void velkin_decks_deflate(const std::uint8_t* bytes, std::size_t size, int token);
// web/deck_files_bridge.js: 1 when this build has the page's zip library,
// which the page fetches when a deck file is first written (a deck file
// opened is unpacked by the page's worker, which has it too).
int velkin_zip_ready();
// Entry `index` of the deck file the page put at `path`, as the page's
// worker unpacked it (at most one byte past its listed size), made with
// malloc (`length` of them); null when it could not be unpacked.
std::uint8_t* velkin_zip_unpacked(const char* path, int index, std::size_t* length);
// A deck file for the page to send on: its parts, deck.json first, then
// zipped and shared or downloaded. 1 when the browser's share sheet was
// asked, 2 when it was downloaded, 0 when it could not be made.
void velkin_share_begin();
void velkin_share_entry(const char* name, const std::uint8_t* bytes, std::size_t size);
int velkin_share_end(const char* fileName, const char* deckName);
// The thumbnail of the deck file velkin_deck_file_peek looked at.
void velkin_deck_file_thumbnail(const std::uint8_t* bytes, std::size_t size);
}

namespace {

// Far above what the page hands over (it shrinks pictures to about the
// largest card's size); a bound on what one call may ask to copy.
constexpr int kMaxSide = 16384;

// Deflations under way, by token; one whose deck was given up meanwhile is
// still answered, to nobody.
std::map<int, std::shared_ptr<Deflation>> g_deflations;
int g_nextToken = 0;

OwnDecks* Own() { return OwnDecksApp() ? OwnDecksApp()->Own.get() : nullptr; }

// Pixels handed over as a Picture; empty when they are not what they claim.
Picture PictureFrom(const std::uint8_t* rgba, std::size_t length, int width, int height, const char* label) {
    Picture picture;
    picture.label = label ? label : "";
    if (rgba && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
        length == static_cast<std::size_t>(width) * height * 4) {
        picture.width = width;
        picture.height = height;
        picture.rgba.assign(rgba, rgba + length);
    }
    return picture;
}

// Entries as the page's worker unpacked them, before the game reads the
// deck file (web/deck_files.js): the listing and every check are the
// game's own, as on the desktop.
class PageUnpacker : public ZipUnpacker {
public:
    explicit PageUnpacker(const std::string& path) : path_(path) {}

    bool Unpack(std::size_t index, const ZipEntry&, std::size_t atMost, std::vector<std::uint8_t>& into) override {
        std::size_t length = 0;
        std::uint8_t* got = velkin_zip_unpacked(path_.c_str(), static_cast<int>(index), &length);
        if (!got) return false;
        into.assign(got, got + std::min(length, atMost));
        std::free(got);
        return true;
    }

private:
    const std::string& path_;
};

// The game may take a deck file now: it stands in its menu, makes no deck
// and asks nothing about another deck file.
bool FreeForDeckFile() {
    OwnDecks* own = Own();
    const MyApp* app = OwnDecksApp();
    return own && app->Mode == ModeMenu && app->Loading == 0 && own->CanMake() && !own->SameDeckAsked();
}

}  // namespace

// A deck file the page put in memory, read and checked.
DeckFileRead ReadPageDeckFile(const std::string& path) {
    DeckFileRead out;
    if (!velkin_zip_ready()) {
        out.problem = "this copy of the game was built without a zip reader";
        return out;
    }
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        out.problem = "it cannot be read";
    } else if (static_cast<std::uint64_t>(st.st_size) > kDeckFileMaxBytes) {
        out.problem = "it is larger than a deck can be";
    } else if (!ReadWholeFile(path, bytes, kDeckFileMaxBytes)) {
        out.problem = "it cannot be read";
    }
    if (!out.problem.empty()) return out;
    PageUnpacker unpacker(path);
    return ReadDeckFileFrom(bytes, unpacker);
}

// The deck in `folder` zipped by the page and sent on: what the notice says.
std::string ShareDeckFile(const std::string& folder) {
    const DeckFileParts parts = DeckFileOf(folder);
    if (!parts.problem.empty()) return "The deck cannot be shared: " + parts.problem + ".";
    const std::string json = DeckJson(parts.manifest);
    velkin_share_begin();
    velkin_share_entry(kDeckFileManifest, reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    for (const auto& [name, bytes] : parts.entries) velkin_share_entry(name.c_str(), bytes.data(), bytes.size());
    const std::string fileName = DeckFileName(parts.manifest.name);
    switch (velkin_share_end(fileName.c_str(), parts.manifest.name.c_str())) {
        case 1:
            return "";  // the browser's share sheet says the rest
        case 2:
            return "The deck \"" + parts.manifest.name + "\" is saved as \"" + fileName +
                   "\" in your downloads: give that file to anyone who plays Velkin Game.";
        default:
            return "The deck cannot be shared: the deck file cannot be made.";
    }
}

void DeflateOnPage(std::vector<std::uint8_t> bytes, std::shared_ptr<Deflation> into) {
    const int token = ++g_nextToken;
    g_deflations[token] = std::move(into);
    velkin_decks_deflate(bytes.data(), bytes.size(), token);
}

extern "C" {

// The size the page may shrink a picture to, as width * 65536 + height: the
// centred crop of this shape must stay at least this big.
EMSCRIPTEN_KEEPALIVE int velkin_deck_size() {
    int width = 0, height = 0;
    LargestPhoto(width, height);
    return width * 65536 + height;
}

// 1 when a deck can be made now (else velkin_deck_begin says why not).
EMSCRIPTEN_KEEPALIVE int velkin_deck_room() {
    OwnDecks* own = Own();
    return own && own->CanMake() ? 1 : 0;
}

// A new deck's pictures follow. 0 when none can be made now (the game says
// why); else velkin_deck_size().
EMSCRIPTEN_KEEPALIVE int velkin_deck_begin() {
    OwnDecks* own = Own();
    if (!own || !own->BeginPictures()) return 0;
    return velkin_deck_size();
}

// One decoded picture, upright, straight RGBA rows, `length` bytes of them;
// copied. A picture whose length is not its size's is refused (said as no
// picture). 1 while more pictures are wanted.
EMSCRIPTEN_KEEPALIVE int velkin_deck_picture(const std::uint8_t* rgba, std::size_t length, int width,
                                             int height, const char* label) {
    OwnDecks* own = Own();
    if (!own) return 0;
    return own->AddPicture(PictureFrom(rgba, length, width, height, label)) ? 1 : 0;
}

// A pair of a deck of pairs: each face a decoded picture, upright, or words
// the page set at velkin_deck_size() (`words` 1), with its label (the
// file's name, or the words). 1 while more pairs are wanted.
EMSCRIPTEN_KEEPALIVE int velkin_deck_pair(const std::uint8_t* rgbaA, std::size_t lengthA, int widthA, int heightA,
                                          const char* labelA, int wordsA, const std::uint8_t* rgbaB,
                                          std::size_t lengthB, int widthB, int heightB, const char* labelB,
                                          int wordsB, int line) {
    OwnDecks* own = Own();
    if (!own) return 0;
    return own->AddPair(PictureFrom(rgbaA, lengthA, widthA, heightA, labelA), wordsA != 0,
                        PictureFrom(rgbaB, lengthB, widthB, heightB, labelB), wordsB != 0, line)
               ? 1
               : 0;
}

// A file the browser could not decode.
EMSCRIPTEN_KEEPALIVE void velkin_deck_skip(const char* label, const char* problem) {
    if (OwnDecks* own = Own()) own->SkipPicture(label ? label : "", problem ? problem : "");
}

// The deck is made from what came, with `leftOut` more files never decoded,
// under the name the player gave ("" for "My pictures N"); with `replaceId`
// (a deck's identity, or ""), in that deck's place, as one step: an edited
// deck of pairs takes the place of the one it was opened from, its name
// and, where that one was in play, its place.
EMSCRIPTEN_KEEPALIVE void velkin_deck_end(int leftOut, const char* name, const char* replaceId) {
    if (OwnDecks* own = Own()) own->EndPictures(leftOut, name ? name : "", replaceId ? replaceId : "");
}

// A stream velkin_decks_deflate made: `size` bytes, none when the page
// could not deflate them (the game then does it itself).
EMSCRIPTEN_KEEPALIVE void velkin_deck_deflated(int token, const std::uint8_t* zlib, std::size_t size) {
    const auto it = g_deflations.find(token);
    if (it == g_deflations.end()) return;
    if (zlib && size > 0) it->second->zlib.assign(zlib, zlib + size);
    it->second->done = true;
    g_deflations.erase(it);
}

// Every deck there is, as JSON: [{"id", "folder", "name", "faces"}], for the
// page to propose names and to open a deck of pairs again.
EMSCRIPTEN_KEEPALIVE const char* velkin_decks_list() {
    static std::string out;
    nlohmann::json list = nlohmann::json::array();
    if (OwnDecks* own = Own())
        for (const DeckInfo& deck : own->Library().ListAll())
            list.push_back({{"id", deck.id}, {"folder", deck.folderName}, {"name", deck.name}, {"faces", deck.faces}});
    out = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

// The folder of the deck `id`, for the page to read its files; "" for none.
EMSCRIPTEN_KEEPALIVE const char* velkin_deck_folder(const char* id) {
    static std::string out;
    OwnDecks* own = Own();
    out.clear();
    if (own && id)
        for (const DeckInfo& deck : own->Library().ListAll())
            if (deck.id == id) out = deck.folder;
    return out.c_str();
}

// Tab sync: the deck this tab made in the folder `from`, which another tab
// took meanwhile, moves to `to` with `suffix` added to its name. 1 when it
// moved.
EMSCRIPTEN_KEEPALIVE int velkin_deck_settle(const char* from, const char* to, const char* suffix) {
    OwnDecks* own = Own();
    return own && from && to && suffix && own->Library().Settle(from, to, suffix).ok ? 1 : 0;
}

// The name the player gave the deck `id`.
EMSCRIPTEN_KEEPALIVE void velkin_deck_rename(const char* id, const char* name) {
    if (OwnDecks* own = Own(); own && id && name) own->Rename(id, name);
}

// ---- deck files the page was given (web/deck_files.js) ----

// What the page's worker is to unpack of the deck file `size` bytes at
// `zip`, as JSON: the listing checked, then for each entry of it [where its
// packed bytes start, how many, 0 stored or 8 deflated, at most how many
// bytes to unpack] (null for a folder); or a string saying why it cannot
// be opened, with nothing to unpack.
EMSCRIPTEN_KEEPALIVE const char* velkin_deck_file_plan(const std::uint8_t* zip, std::size_t size) {
    static std::string out;
    const std::vector<std::uint8_t> bytes(zip, zip + size);
    std::vector<ZipEntry> listing;
    const std::string problem = ListDeckFile(bytes, listing);
    nlohmann::json plan = nlohmann::json::array();
    for (const ZipEntry& e : listing)
        if (e.directory) plan.push_back(nullptr);
        else plan.push_back({e.dataOffset, e.compressed, e.method, e.size + 1});
    out = (problem.empty() ? plan : nlohmann::json(problem)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

// 1 when the game may take a deck file now (else the page waits).
EMSCRIPTEN_KEEPALIVE int velkin_deck_file_free() { return FreeForDeckFile() ? 1 : 0; }

// 1 while the game asks whether to replace a deck by a deck file's or keep
// both: the file at its path is still wanted.
EMSCRIPTEN_KEEPALIVE int velkin_deck_file_asked() {
    OwnDecks* own = Own();
    return own && own->SameDeckAsked() ? 1 : 0;
}

// The deck file at `path` opened as the game opens a dropped one: made, or
// refused with a notice, or, where a deck of the same identity is here,
// asked about in the deck box (velkin_deck_file_asked).
EMSCRIPTEN_KEEPALIVE void velkin_deck_file_open(const char* path) {
    if (OwnDecks* own = Own(); own && path) {
        own->OpenDeckFile(path);
        OwnDecksApp()->LoadDeckSheetIfAsked();
    }
}

// What the page shows before a deck file from a link is added, as JSON:
// {"ok", "problem" (completes "The deck file cannot be opened: "), "name",
// "pairs", "faces", "same": {"id", "name"} of the deck of the same identity
// here, or null}; the thumbnail's bytes go to velkin_deck_file_thumbnail.
// Every face is decoded, so that a deck offered can be made.
EMSCRIPTEN_KEEPALIVE const char* velkin_deck_file_peek(const char* path) {
    static std::string out;
    nlohmann::json answer = nlohmann::json::object();
    OwnDecks* own = Own();
    std::string problem = "it cannot be read";
    static const DeckFileRead none;
    const DeckFileRead& read = own ? own->PeekDeckFile(path ? path : "", problem) : none;
    answer["ok"] = problem.empty();
    answer["problem"] = problem;
    answer["same"] = nullptr;
    if (problem.empty()) {
        answer["name"] = read.manifest.name;
        answer["pairs"] = read.manifest.pairs.size();
        answer["faces"] = read.manifest.faces;
        if (const int at = own->Library().Find(own->Library().SameDeck(read.manifest.id)); at >= 0) {
            const DeckInfo& deck = own->Decks()[static_cast<std::size_t>(at)];
            answer["same"] = {{"id", deck.id}, {"name", deck.name}};
        }
        const auto thumbnail = read.entries.find(read.manifest.thumbnail);
        if (thumbnail != read.entries.end())
            velkin_deck_file_thumbnail(thumbnail->second.data(), thumbnail->second.size());
    }
    out = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

// The deck file at `path` made a deck, in the place of the deck
// `replaceId`, or with "" beside the others.
EMSCRIPTEN_KEEPALIVE void velkin_deck_file_add(const char* path, const char* replaceId) {
    if (OwnDecks* own = Own(); own && path) own->AddDeckFile(path, replaceId ? replaceId : "");
}

// ---- what the page names, orders and reads as the game does ----

// A spreadsheet's .csv, `size` bytes, read for the page's editor of decks of
// pairs as the game reads a pairs file (decklib/pairs_file.h), but every cell
// a word, as JSON: {"pairs": [[a, b, line]...], "notes": [...] (lines left
// out), "leftOut": usable pairs past a deck's most}; or {"notUtf8": the
// line where the text stops being UTF-8}. Too few pairs is no problem here:
// the editor adds them to its own.
EMSCRIPTEN_KEEPALIVE const char* velkin_words_csv(const std::uint8_t* bytes, std::size_t size) {
    static std::string out;
    const std::string_view text(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? size : 0);
    nlohmann::json answer = nlohmann::json::object();
    const PairsFile read = ReadPairs(text, {}, PairsReading{.allWords = true, .noteLeftOut = false});
    if (read.notUtf8Line) {
        answer["notUtf8"] = read.notUtf8Line;
    } else {
        nlohmann::json pairs = nlohmann::json::array();
        for (const DeckPair& p : read.pairs) pairs.push_back({p.a.text, p.b.text, p.line});
        answer["pairs"] = std::move(pairs);
        answer["notes"] = read.notes;
        answer["leftOut"] = read.leftOut;
    }
    out = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

// The order of names a person expects, runs of digits by their value, as
// the game orders the pictures of a folder (NaturalLess): given a JSON
// array of strings, the JSON array of their indices in that order; null
// when it is not one.
EMSCRIPTEN_KEEPALIVE const char* velkin_natural_order(const char* namesJson) {
    static std::string out;
    const nlohmann::json names = nlohmann::json::parse(namesJson ? namesJson : "", nullptr, false);
    nlohmann::json order = nullptr;
    const auto isText = [](const nlohmann::json& n) { return n.is_string(); };
    if (names.is_array() && std::all_of(names.begin(), names.end(), isText)) {
        std::vector<std::string> texts;
        for (const nlohmann::json& n : names) texts.push_back(n.get<std::string>());
        std::vector<std::size_t> at(texts.size());
        std::iota(at.begin(), at.end(), std::size_t{0});
        std::stable_sort(at.begin(), at.end(),
                         [&texts](std::size_t x, std::size_t y) { return NaturalLess(texts[x], texts[y]); });
        order = at;
    }
    out = order.dump();
    return out.c_str();
}

// The name a new deck is offered, as a JSON string, given JSON {"decks":
// [{"name", "folder"}...] (the decks there are), "stem"}: "STEM N" with the
// first N from 1 that no deck has as its name or folder. Without a stem,
// "My pictures N", the name the game gives a deck it is given none for.
// Null when the JSON is not that.
EMSCRIPTEN_KEEPALIVE const char* velkin_loose_name(const char* json) {
    static std::string out;
    const nlohmann::json given = nlohmann::json::parse(json ? json : "", nullptr, false);
    const auto text = [](const nlohmann::json& at, const char* key) {
        const auto it = at.find(key);
        return it != at.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    nlohmann::json name = nullptr;
    if (given.is_object() && given.contains("decks") && given["decks"].is_array()) {
        std::vector<DeckInfo> decks;
        for (const nlohmann::json& d : given["decks"]) {
            if (!d.is_object()) continue;
            DeckInfo info;
            info.name = text(d, "name");
            info.folderName = text(d, "folder");
            decks.push_back(std::move(info));
        }
        const std::string stem = text(given, "stem");
        if (stem.empty()) {
            name = NextLooseName(decks);
        } else {
            for (int n = 1;; ++n) {
                const std::string candidate = stem + " " + std::to_string(n);
                if (UniqueDeckName(candidate, decks) == candidate) {
                    name = candidate;
                    break;
                }
            }
        }
    }
    out = name.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

}  // extern "C"
