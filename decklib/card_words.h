// A word or short phrase set as a card's picture, in any script: centred,
// wrapped between words (inside a word only when one word is too long),
// as large as fits, dark on the face's light ground. Pango lays it out,
// with fontconfig's fallback to a font for each script and for emoji, and
// Cairo draws it. Desktop only: the page sets words with its canvas.
#pragma once

#include <string>

#include "deck_maker.h"
#include "../framework/pictures/picture.h"

// The smallest letters set, as the font's size in pixels at level 1 (twice
// that at level 2, four times at level 4): smaller cannot be read on the
// smallest cards.
constexpr double kMinWordPixels = 7;

struct SetWords {
    Picture picture;        // width x height, straight RGBA; clear around the letters
    double pixels = 0;      // the font's size it was set at
    int unknownGlyphs = 0;  // characters no font on this system has
    bool rightToLeft = false;  // its first character stands right of its last
    std::string problem;    // set: it could not be set, and why (no picture then)
};

// `text` (UTF-8) set in a width x height window at resolution level `level`.
SetWords SetWordsIn(const std::string& text, int width, int height, int level);

// A word face of a deck: `text` set in the photo window of each level and
// framed as a photo is. Empty faces, with `problem` completing "<text> is
// ...", when it cannot be set at kMinWordPixels or some of its characters
// have no font here (a card of empty boxes teaches nothing).
PreparedPicture PrepareWords(const std::string& text, std::string& problem);
