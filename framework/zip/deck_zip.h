// A deck file's zip, read and written with libzip (desktop). Reading passes
// every check of deck_file.h before a byte is used: the listing first, then
// deck.json, then only the entries it names, each read no further than its
// listed size and checked whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../decks/deck_file.h"

struct DeckFileRead {
    DeckFileManifest manifest;
    std::map<std::string, std::vector<std::uint8_t>> entries;  // the ones deck.json names
    std::string problem;  // "The deck file cannot be opened: " + problem + "."
};
DeckFileRead ReadDeckFile(const std::vector<std::uint8_t>& zip);

// deck.json and `entries` as a deck file. JPEG entries are stored as they
// are (they pack no further); the rest are deflated.
bool WriteDeckFile(const DeckFileManifest& manifest, const std::map<std::string, std::vector<std::uint8_t>>& entries,
                   std::vector<std::uint8_t>& zip, std::string& problem);
