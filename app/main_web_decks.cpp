// Decks of your own in the browser build: the decks folder is filled from
// IndexedDB after the start and each change is stored back, file by file
// (web/decks_bridge.js); pictures come from the page, decoded,
// upright and shrunk (web/own_decks.js), through the functions below.
#include "main_web_decks.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "../framework/decks/deck_maker.h"
#include "../owndecks/own_decks.h"
#include "myapp.h"

// web/decks_bridge.js
extern "C" {
void velkin_decks_mount(const char* folder);
void velkin_decks_save();
// Opens the page's picture picker; browsers allow it shortly after a tap.
void velkin_decks_pick();
// Asks for a deck's new name in the page's own dialog; the answer comes
// back through velkin_deck_rename.
void velkin_decks_rename(const char* id, const char* name);
// Deflates `size` bytes (copied at once) with the browser's own compressor,
// off the game's thread; the stream comes back through velkin_deck_deflated
// with `token`.
void velkin_decks_deflate(const std::uint8_t* bytes, std::size_t size, int token);
// The deck maker's PNG writer (framework/decks/stb_impl.c).
extern int stbi_write_png_compression_level;
extern int stbi_write_force_png_filter;
}

namespace {

constexpr const char* kDecksFolder = "/decks";
// Far above what the page hands over (it shrinks pictures to about the
// largest card's size); a bound on what one call may ask to copy.
constexpr int kMaxSide = 16384;

MyApp* g_app = nullptr;

// Deflations under way, by token; one whose deck was given up meanwhile is
// still answered, to nobody.
std::map<int, std::shared_ptr<Deflation>> g_deflations;
int g_nextToken = 0;

OwnDecks* Own() { return g_app ? g_app->Own.get() : nullptr; }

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

}  // namespace

void StartOwnDecks(MyApp& app, const std::string& dataRoot) {
    stbi_write_force_png_filter = 4;
    stbi_write_png_compression_level = 5;
    velkin_decks_mount(kDecksFolder);
    app.Own = std::make_unique<OwnDecks>(app, kDecksFolder, dataRoot, nullptr);
    app.Own->writeInSteps = true;
    app.Own->stepBudgetMs = 6;  // of a frame's 16
    app.Own->deflateElsewhere = [](std::vector<std::uint8_t> bytes, std::shared_ptr<Deflation> into) {
        const int token = ++g_nextToken;
        g_deflations[token] = std::move(into);
        velkin_decks_deflate(bytes.data(), bytes.size(), token);
    };
    app.Own->changed = [] { velkin_decks_save(); };
    app.Own->pickPictures = [] { velkin_decks_pick(); };
    app.Own->renameDeck = [](const std::string& id, const std::string& name) {
        velkin_decks_rename(id.c_str(), name.c_str());
    };
    g_app = &app;
}

extern "C" {

// The stored decks are in the folder now.
EMSCRIPTEN_KEEPALIVE void velkin_decks_ready() {
    if (OwnDecks* own = Own()) own->Reload();
}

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
// under the name the player gave ("" for "My pictures N").
EMSCRIPTEN_KEEPALIVE void velkin_deck_end(int leftOut, const char* name) {
    if (OwnDecks* own = Own()) own->EndPictures(leftOut, name ? name : "");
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

// An edited deck of pairs in the place of the one it was opened from: the
// deck in the folder `oldId` goes, the new one in `newId` takes the name
// `name` (its own clashed with the old one's while both were there) and,
// where the old one was in play, its place in play. 0 when either is gone.
EMSCRIPTEN_KEEPALIVE int velkin_deck_replace(const char* oldId, const char* newId, const char* name) {
    OwnDecks* own = Own();
    return own && oldId && newId && name && own->Replace(oldId, newId, name) ? 1 : 0;
}

// The name the player gave the deck in the folder `id`.
EMSCRIPTEN_KEEPALIVE void velkin_deck_rename(const char* id, const char* name) {
    if (OwnDecks* own = Own(); own && id && name) own->Rename(id, name);
}

}  // extern "C"
