// The card art of a deck of your own, drawn in software in the look of the
// built-in decks: a photo set in a card face, the deck's back (marked with a
// small picture sign, so it reads as yours), and the deck box's thumbnail.
// Sizes are per resolution level L (1, 2, 4): a card frame is 48L x 64L.
#pragma once

#include "../framework/pictures/picture.h"

constexpr int kCardW = 48, kCardH = 64;

// Where a photo sits in a face at level L, in whole pixels. The photo is
// cropped to exactly this window's shape (3:4, near enough at level 1).
struct PhotoWindow {
    int x, y, w, h;
};
PhotoWindow PhotoWindowAt(int level);

// `photo` must be PhotoWindowAt(level).w x .h; transparent parts lie on the
// face's plain light ground.
Picture FramePhoto(const Picture& photo, int level);
// The photo a face of that level shows, taken back out of its frame (as an
// opaque photo): where the frame only covers it, exact; under the rim, as
// near as the card's 8 bits allow.
Picture UnframePhoto(const Picture& face, int level);
// The same for every deck of your own: drawn once.
const Picture& UserBack(int level);
// The deck box's preview: the back behind the face, both turned a little,
// one frame of the same size. Both cards are frames of that level.
Picture Thumbnail(const Picture& back, const Picture& face, int level);
