// The panel of decks of your own in the deck box: where it stands (right of
// the difficulty buttons, below the built-in box, above the credits button,
// in pages of a grid), where each entry and its marks stand, and its
// drawing: pages of thumbnails, each with its name and its marks to
// remove, rename and share it, the add tile after them, and the page
// arrows. Drawing says what the pointer pressed; the deck box acts on it.
#pragma once

#include <vector>

#include "../decklib/deck_store.h"
#include "deck_box_host.h"
#include "name_pictures.h"

struct OwnPanel {
    float x = 0, y = 0, w = 0, h = 0;
    float scale = 1;     // of the thumbnails
    int cols = 0, rows = 0;
    int perPage = 0;     // 0: no room at all
    int pages = 0;
    float pitchX = 0, pitchY = 0;
    float gridX = 0;     // the grid's left edge: after the page arrow when paged
    // The page arrows stand at the panel's left and right ends, mid-height.
    float ArrowY() const { return y + h / 2; }
    float PrevX() const { return x + kArrowW / 2; }
    float NextX() const { return x + w - kArrowW / 2; }
    static constexpr float kArrowW = 24;

    // Where an entry stands when its page shows; the ring field carries the
    // thumbnails' scale.
    Spot At(int item) const;
    Spot NameTagAt(int item) const;    // on its top left corner
    Spot ShareMarkAt(int item) const;  // below the remove mark on its top right
    bool Holds(float px, float py) const;
};
// The panel for `items` entries (your decks and the add tile) on a W by H
// screen.
OwnPanel LayOutOwnPanel(float W, float H, int items);

// The thumbnails of `page` into their slots, the others emptied.
void LoadThumbnails(DeckBoxHost& host, const OwnPanel& p, int page, const std::vector<DeckInfo>& decks);

// What the pointer pressed on the panel this tick: an entry, one of its
// marks, or a page arrow (-1 and 0: none).
struct PanelPress {
    int item = -1, remove = -1, rename = -1, share = -1;
    int turn = 0;
};
PanelPress DrawOwnPanel(DeckBoxHost& host, NamePictures& names, const OwnPanel& p, int page,
                        const std::vector<DeckInfo>& decks, bool canShare);
