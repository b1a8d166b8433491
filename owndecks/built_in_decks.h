// The deck box's own part over the menu or the pause panel: the box at the
// top right and the eight built-in decks' previews in it, in rows of four.
#pragma once

#include "deck_box_host.h"

// Where built-in deck `i` (from 0) stands on a screen W wide.
Spot BuiltInDeckAt(int i, float W);
// The box and the previews; the deck whose preview the pointer pressed (1
// to 8; the press is taken), or 0. While a question shows nothing is
// pressed.
int DrawBuiltInDecks(DeckBoxHost& host, bool asking);
