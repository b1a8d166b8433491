// The terminal's deck commands: --add-deck, --list-decks, --remove-deck,
// --rename-deck and --export-deck. They go through the deck library like
// the deck box, do their work, say what they did and return the exit
// status; the window is never opened. Desktop only (the browser has no
// command line).
#pragma once

#include <string>

#include "command_line.h"

struct DeckPlaces {
    std::string decksFolder;  // "" when there is nowhere to keep decks
    std::string dataRoot;     // the game's data folder, with its trailing '/'
};

// What would go to stdout and stderr lands in out and err.
int RunDeckCommand(const CommandLine& line, const DeckPlaces& places, std::string& out, std::string& err);
