// A deck file's zip on the desktop: read with deck_file.h's own listing and
// zlib's inflater, written with libzip. Reading passes every check of
// deck_file.h before a byte is used: the listing first, then deck.json, then
// only the entries it names, each unpacked no further than its listed size
// and checked whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "deck_file.h"
#include "deck_maker.h"

DeckFileRead ReadDeckFile(const std::vector<std::uint8_t>& zip);

// deck.json and `entries` as a deck file. JPEG entries are stored as they
// are (they pack no further); the rest are deflated.
bool WriteDeckFile(const DeckFileManifest& manifest, const std::map<std::string, std::vector<std::uint8_t>>& entries,
                   std::vector<std::uint8_t>& zip, std::string& problem);

// A deck file on disk made a deck: read (at most kDeckFileMaxBytes),
// checked, its faces prepared and the deck written; request.name comes
// from the file.
DeckReport ImportDeckFile(const std::string& path, DeckRequest request);
// Its manifest alone, checked with the rest of it (a question about it can
// then show its name and count): problem set when it cannot be opened.
DeckFileRead PeekDeckFile(const std::string& path);

struct ExportResult {
    bool ok = false;
    std::string path;     // the file written
    std::size_t bytes = 0;
    std::string problem;  // "The deck cannot be shared: ..."
};
// The deck in `deckFolder` as the deck file `path`, written whole or not at
// all (a file of that name is replaced).
ExportResult ExportDeckFile(const std::string& deckFolder, const std::string& path);
// Where the desktop puts shared decks, in the player's documents folder.
constexpr const char* kShareFolder = "Velkin Game";
// The same into `folder` (made when missing), under the deck's name,
// numbered where a file of that name is there already (up to
// kMaxShareNumber); a file there is never replaced.
constexpr int kMaxShareNumber = 9999;
ExportResult ExportDeckInto(const std::string& deckFolder, const std::string& folder);
