// Names from outside the game (of decks, of files) drawn in their own
// script: a name the bitmap font cannot show as it is becomes a picture the
// platform's text layout makes, in one of the view's text slots, made again
// only when its text or its size changes. A line of text for the font may
// carry such names as runs of a mark, each as wide as its picture.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "deck_box_host.h"

// What the bitmap font shows of a name or a message: its own letters, with
// no backslash (Text reads "\n" as a line break).
std::string ForFont(const std::string& utf8);

class NamePictures {
public:
    // `text` as a picture in `slot`, `height` units tall and at most
    // maxWidth wide; its width in units, 0 where the platform has no text
    // layout.
    float Picture(DeckBoxHost& host, int slot, const std::string& text, float height, float maxWidth);
    // `utf8` for the bitmap font, where each double-quoted part the font
    // cannot show as it is becomes a run of a name mark as wide as its
    // picture, made in the next free quoted slot.
    std::string WithNames(DeckBoxHost& host, const std::string& utf8, int& nextSlot, float height,
                          std::size_t maxChars, float advance);
    // A line of WithNames from its left edge.
    void Line(DeckBoxHost& host, float x, float y, const std::string& line, float advance, float lineH);

private:
    struct TextSlot {
        std::string text;
        int pixels = 0, maxWidth = 0;
        float width = 0;  // in the screen's units; 0: none
    };
    std::array<TextSlot, kOwnSlots + kQuotedSlots> slots_{};
};
