// Decks of your own in the browser build: the decks folder kept in the
// page's IndexedDB, and the game's side of the hand-over of pictures the
// page decoded itself (app/main_web_decks.cpp).
#pragma once

#include <string>

class MyApp;

// Mounts the decks folder (filled from storage once the browser has read
// it, after the first frame) and gives the game its OwnDecks. Before the
// game is created, so that its start sees the folder.
void StartOwnDecks(MyApp& app, const std::string& dataRoot);
