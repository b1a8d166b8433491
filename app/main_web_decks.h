// Decks of your own in the browser build: the decks folder kept in the
// page's IndexedDB, and the game's side of the hand-over of pictures the
// page decoded itself. What the game needs of them from its start is in
// app/main_web_own.cpp; the rest, app/main_web_decks.cpp, is in the part of
// the wasm the page fetches once the menu stands or decks are first used
// (web/CMakeLists.txt), so the functions it hands to the game are called
// through the wasm's table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MyApp;
struct DeckFileRead;
struct Deflation;

// Mounts the decks folder (filled from storage once the browser has read
// it, after the first frame) and gives the game its OwnDecks. Before the
// game is created, so that its start sees the folder.
void StartOwnDecks(MyApp& app, const std::string& dataRoot);
// The game StartOwnDecks was given.
MyApp* OwnDecksApp();

// A deck file the page put in memory, read and checked.
DeckFileRead ReadPageDeckFile(const std::string& path);
// The deck in `folder` zipped by the page and sent on: what the notice says.
std::string ShareDeckFile(const std::string& folder);
// Deflates `bytes` with the browser's compressor, into `into` later.
void DeflateOnPage(std::vector<std::uint8_t> bytes, std::shared_ptr<Deflation> into);
