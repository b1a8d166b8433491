// Decks that travel: a deck of your own as the parts of a deck file
// (deck_file.h), and a deck file's parts as the pictures a new deck is made
// from, with the same steps that make decks from photos. Platform-neutral:
// the zip around the parts is written by each platform's zip library
// (deck_zip.h on the desktop, the page's in the browser).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "deck_file.h"
#include "deck_maker.h"

// The faces a deck file gave are kept in the deck as they came, so that the
// deck shared again gives the same bytes, and so the same pixels everywhere:
// "Face-01a.jpg" (value 1, face A).
std::string GivenFaceName(int value, bool sideB, bool jpeg);

// Faces of photos go in a deck file as JPEG of this quality, words as PNG.
constexpr int kDeckFileJpegQuality = 90;

struct DeckFileParts {
    DeckFileManifest manifest;
    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::string problem;  // completes "The deck cannot be shared: ..."
};
// The deck in `deckFolder` as a deck file's manifest and entries: each face
// the player gave, as the deck file it came from gave it, else taken from
// the largest sheet (or a deck of pairs' kept photo) and encoded.
DeckFileParts DeckFileOf(const std::string& deckFolder);

// "Animals.velkdeck": a deck's name as a file name that stays in its folder.
std::string DeckFileName(const std::string& deckName);

struct DeckFromFile {
    PictureChoice choice;
    std::string name, id;
    std::vector<DeckFile> keep;  // the given faces and the identity, for the new deck's folder
    std::string problem;         // completes "The deck file cannot be opened: ..."
};
// A checked deck file's faces decoded and prepared. A face that is not a
// PNG or JPEG that can be used refuses the whole deck.
DeckFromFile ChoiceFromDeckFile(const DeckFileRead& read);
// That, then the deck written; request.name and request.keep come from it.
DeckReport MakeDeckFromFile(const DeckFileRead& read, DeckRequest request);

// A deck file's face may be this many pixels a side: room for a few times
// the largest card's photo window (156x208) and no more, since every face
// is decoded before the deck is even offered.
constexpr int kDeckFaceMaxSide = 1024;
// A face of a deck file decoded (PNG or JPEG, at most `maxSide` pixels a
// side), the same on every device; empty when it cannot be, with
// `tooLarge` set when that is why. The deck's own sheets are larger.
Picture DecodeDeckFace(const std::vector<std::uint8_t>& bytes, int maxSide = kDeckFaceMaxSide,
                       bool* tooLarge = nullptr);
