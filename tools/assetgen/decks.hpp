// Card decks: the art of each of the eight decks (a theme with twenty faces
// and a back), the card frame they share, and the deck and preview sheets.
// Depends on Cairo through paint.hpp. Faces are drawn in a box of about
// -16..16 units around the origin; the card places and scales them.
#pragma once

#include "paint.hpp"
#include "sheet.hpp"

#include <array>
#include <functional>

using Icon = std::function<void(cairo_t*)>;

struct DeckArt {
    const char* theme;
    Col main;    // card rim and back
    Col accent;  // back pattern
    // Back pattern in card units, already clipped to the back's inner panel.
    std::function<void(cairo_t*, const DeckArt&)> pattern;
    std::array<Icon, 20> faces;  // value 1 to 20
    int emblem = 0;              // index of the face repeated on the back
};

DeckArt shapesDeck();
DeckArt foodDeck();
DeckArt homeDeck();
DeckArt spaceDeck();
DeckArt weatherDeck();
DeckArt seaDeck();
DeckArt symbolsDeck();
DeckArt numbersDeck();

// Deck number 1 to 8, in the order the game numbers them.
const DeckArt& deckArt(int deck);

void drawCardFace(cairo_t* c, const DeckArt& d, int value);
void drawCardBack(cairo_t* c, const DeckArt& d);
// Draws a face icon centred on (x, y) at `scale`.
void drawIcon(cairo_t* c, const Icon& icon, double x, double y, double scale);

Sheet deckSheet(int deck);
Sheet pickSheet();

// Back patterns shared by several decks.
void patternStripes(cairo_t* c, const DeckArt& d);
void patternDots(cairo_t* c, const DeckArt& d);
void patternChecks(cairo_t* c, const DeckArt& d);
void patternStars(cairo_t* c, const DeckArt& d);
void patternRays(cairo_t* c, const DeckArt& d);
void patternWaves(cairo_t* c, const DeckArt& d);
void patternLattice(cairo_t* c, const DeckArt& d);
void patternGrid(cairo_t* c, const DeckArt& d);
