// Decks of your own in the browser build, what the game needs of them from
// its start to its menu: the decks folder and the game's OwnDecks. The rest
// comes later (main_web_decks.h).
#include <emscripten/emscripten.h>

#include <memory>

#include "../owndecks/own_decks.h"
#include "main_web_decks.h"
#include "../core/myapp.h"

// web/decks_bridge.js
extern "C" {
void velkin_decks_mount(const char* folder);
void velkin_decks_save();
// Opens the page's picture picker; browsers allow it shortly after a tap.
void velkin_decks_pick();
// Asks for a deck's new name in the page's own dialog; the answer comes
// back through velkin_deck_rename.
void velkin_decks_rename(const char* id, const char* name);
// web/deck_files_bridge.js: 1 when this build has the page's zip library.
int velkin_zip_ready();
// The deck maker's PNG writer (decklib/stb_impl.c).
extern int stbi_write_png_compression_level;
extern int stbi_write_force_png_filter;
}

namespace {

constexpr const char* kDecksFolder = "/decks";

MyApp* g_app = nullptr;

}  // namespace

MyApp* OwnDecksApp() { return g_app; }

void StartOwnDecks(MyApp& app, const std::string& dataRoot) {
    stbi_write_force_png_filter = 4;
    stbi_write_png_compression_level = 5;
    velkin_decks_mount(kDecksFolder);
    app.Own = std::make_unique<OwnDecks>(app, kDecksFolder, dataRoot, nullptr);
    app.Own->writeInSteps = true;
    app.Own->stepBudgetMs = 6;  // of a frame's 16
    app.Own->deflateElsewhere = DeflateOnPage;
    app.Own->changed = [] { velkin_decks_save(); };
    app.Own->pickPictures = [] { velkin_decks_pick(); };
    app.Own->renameDeck = [](const std::string& id, const std::string& name) {
        velkin_decks_rename(id.c_str(), name.c_str());
    };
    app.Own->readDeckFile = ReadPageDeckFile;
    // Without the zip library nothing could be sent: no share mark.
    if (velkin_zip_ready()) app.Own->shareDeck = ShareDeckFile;
    g_app = &app;
}

extern "C" {

// The stored decks are in the folder now.
EMSCRIPTEN_KEEPALIVE void velkin_decks_ready() {
    if (g_app && g_app->Own) g_app->Own->Reload();
}

}  // extern "C"
