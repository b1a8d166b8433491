// Start-up of the browser game: make the canvas context and the audio device,
// the one game object and the loop, then hand the loop to the browser, which
// runs one pass per animation frame; tell the page when the game first plays
// (its loader done). Decks of your own live in the page's storage
// (main_web_decks.cpp). Also velkin_probe, a read-only look at the game for
// the page's tests and benchmark.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../framework/loop.h"
#include "../framework/web/web_platform.h"
#include "../owndecks/own_decks.h"
#include "main_web_decks.h"
#include "../core/myapp.h"
#include "../focus/key_focus.h"

// web/bridge.js
extern "C" {
void velkin_page_ready();
void velkin_page_playing();
void velkin_page_settled();
void velkin_page_error(const char* text);
char* velkin_audio_state();
}

namespace {

// They live as long as the page: main returns while the browser goes on
// calling the frame function.
WebPlatform* g_platform = nullptr;
MyApp* g_app = nullptr;
Loop* g_loop = nullptr;

void Frame() {
    g_loop->Pass(false);
    // Once the first load is done the page may fetch what the game may
    // want later (web/sw.js), taking nothing from the start.
    static bool playing = false;
    if (!playing && g_loop->Updates() > 0 && g_app->Loading == 0) {
        playing = true;
        velkin_page_playing();
    }
    // Once the menu stands, or the player has left it: the page marks the
    // moment (for the benchmark).
    static bool settled = false;
    if (playing && !settled && (g_app->Mode != ModeMenu || g_app->MenuSlide == 0)) {
        settled = true;
        velkin_page_settled();
    }
}

void AppendInts(std::string& out, const char* name, const int* values, int count) {
    out += ",\"";
    out += name;
    out += "\":[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

// A string as a JSON string.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace

// The game as the tests need to see it, as JSON: mode and round state, the
// virtual screen and its scale, the board, the keys' focus (card cursor,
// menu ring, deck selection), the buttons drawn last tick, the score tables,
// the image and sound slots that hold something, the state of the audio, the
// file of the cards shown, and the decks of your own (how many, the chosen
// one or -1, the last notice, where the add tile and the first deck's name
// tag and share mark stand).
extern "C" EMSCRIPTEN_KEEPALIVE const char* velkin_probe() {
    static std::string out;
    if (!g_app || !g_loop) return "{}";  // not started (or no WebGL 2)
    const MyApp& a = *g_app;
    auto num = [](const char* name, double v) {
        return std::string(",\"") + name + "\":" + std::to_string(v);
    };
    out = "{\"mode\":" + std::to_string(a.Mode);
    out += num("loading", a.Loading) + num("paused", a.Paused) + num("pauseSel", a.PauseSel);
    out += num("menuSlide", a.MenuSlide) + num("phase", a.Phase);
    out += num("pickCount", a.PickCount) + num("shownCount", a.ShownCount);
    out += num("lives", a.Lives) + num("score", a.Score) + num("gameEnded", a.GameEnded);
    out += num("difficulty", a.Difficulty) + num("scale", a.ScaleX);
    out += num("screenW", jscrw) + num("screenH", jscrh);
    out += num("deviceW", DeviceWidth()) + num("deviceH", DeviceHeight());
    out += num("updates", static_cast<double>(g_loop->Updates()));
    out += num("renders", static_cast<double>(g_loop->Renders()));
    out += num("hdLevel", a.HDLevel) + num("boardW", a.BoardW) + num("boardH", a.BoardH);
    const KeyFocus::State keys = a.Keys ? a.Keys->s : KeyFocus::State{};
    out += num("cursorOn", keys.cursorOn) + num("cursorX", keys.cursorX) + num("cursorY", keys.cursorY);
    out += num("menuFocus", keys.menuStop) + num("deckOpen", a.DeckOpen) + num("deckSel", keys.deckSel);
    out += num("deck", a.Deck);
    // The file of the cards shown, which may not yet be the deck's.
    const std::string& sheet = a.Img[ImgDeck] ? a.Img[ImgDeck]->path : std::string();
    out += ",\"deckSheet\":" + Quoted(sheet.substr(sheet.find_last_of('/') + 1));
    out += num("ownDecks", a.Own ? a.Own->Count() : 0) + num("ownChosen", a.Own ? a.Own->ChosenIndex() : -1);
    out += ",\"notice\":" + Quoted(a.Own ? a.Own->Notice() : std::string());
    // Where your decks' add tile stands when its page shows.
    if (a.Own && a.Own->Shown()) {
        const Spot tile = a.Own->ItemAt(a.Own->Count());
        out += num("addTileX", tile.x) + num("addTileY", tile.y);
        const Spot tag = a.Own->NameTagAt(0);
        out += num("nameTagX", tag.x) + num("nameTagY", tag.y);
        if (a.Own->CanShare()) {
            const Spot share = a.Own->ShareMarkAt(0);
            out += num("shareMarkX", share.x) + num("shareMarkY", share.y);
        }
    }
    AppendInts(out, "sequence", a.Sequence.data(),
               std::clamp(1 + a.ShownCount, 0, static_cast<int>(a.Sequence.size())));
    AppendInts(out, "board", a.Board.data(), static_cast<int>(a.Board.size()));
    AppendInts(out, "scores", a.Scores.data(), static_cast<int>(a.Scores.size()));
    // Image records of the display list: slot, frame, x, y.
    out += ",\"images\":[";
    bool first = true;
    for (int i = 0; i + kRecordFloats <= a.DrawLen; i += kRecordFloats) {
        const float* r = &a.DrawList[static_cast<std::size_t>(i)];
        if (r[0] < 0) continue;
        if (!first) out += ',';
        first = false;
        out += "[" + std::to_string(static_cast<int>(r[0])) + "," +
               std::to_string(static_cast<int>(r[6])) + "," + std::to_string(r[1]) + "," +
               std::to_string(r[2]) + "]";
    }
    out += "]";
    std::string held;
    for (int i = 0; i < static_cast<int>(a.Img.size()); ++i)
        if (a.Img[static_cast<std::size_t>(i)]) held += (held.empty() ? "" : ",") + std::to_string(i);
    out += ",\"imageSlots\":[" + held + "]";
    held.clear();
    for (int i = 0; i < static_cast<int>(a.Sfx.size()); ++i)
        if (a.Sfx[static_cast<std::size_t>(i)]) held += (held.empty() ? "" : ",") + std::to_string(i);
    out += ",\"soundSlots\":[" + held + "]";
    char* audio = velkin_audio_state();
    out += std::string(",\"audio\":\"") + (audio ? audio : "") + "\"}";
    std::free(audio);
    return out.c_str();
}

int main() {
    g_platform = new WebPlatform();
    if (!g_platform->Open("#canvas")) {
        velkin_page_error("This browser cannot show the game: it has no WebGL 2.");
        return 1;
    }
    SetPlatform(g_platform);
    g_app = new MyApp();
    StartOwnDecks(*g_app, g_platform->dataRoot);
    g_loop = new Loop(*g_platform, *g_app);
    // Hidden pages get no animation frames: suspend (and save) right away.
    g_platform->onVisibilityChange = [] { g_loop->Pass(false); };
    g_loop->Create();
    g_loop->Pass(false);  // the first frame, before the loading line goes
    velkin_page_ready();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
