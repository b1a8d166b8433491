// The frame the keys' focus wears: drawn around a card on the board (the
// card cursor) and around a deck preview in the deck box. One frame of 64 by
// 80 units centred on a 48 by 64 card, so its band lies in the gap between
// neighbouring cards. Yellow with a white core between two dark rims reads
// on every deck tint, on light faces and on dark or golden backs alike; the
// heavy corner brackets tell it from a card's edge by shape, not colour alone.
#include "focus_art.hpp"

#include "paint.hpp"

namespace {

// The band's centre line: the card's edge (22.5 by 30 from its centre) plus
// a little over half the gap to the next card.
constexpr double kCx = 32, kCy = 40, kHalfW = 25.5, kHalfH = 33, kRound = 6;
constexpr double kBracket = 15;  // length of each arm of a corner bracket

void band(cairo_t* c) {
    rr(c, kCx - kHalfW, kCy - kHalfH, 2 * kHalfW, 2 * kHalfH, kRound);
    cairo_path_t* path = cairo_copy_path(c);
    thick(c, pal::yellow, 3.2);
    // A white core keeps it apart from yellow and gold card backs.
    cairo_append_path(c, path);
    cairo_path_destroy(path);
    st(c, pal::white, 0.9);
}

// One corner's L, from the end of the vertical arm round to the end of the
// horizontal one; sx, sy pick the corner.
void bracket(cairo_t* c, double sx, double sy) {
    const double x = kCx + sx * kHalfW, y = kCy + sy * kHalfH;
    mv(c, x, y - sy * kBracket);
    ln(c, x, y - sy * kRound);
    cv(c, x, y - sy * kRound * 0.45, x - sx * kRound * 0.45, y, x - sx * kRound, y);
    ln(c, x - sx * kBracket, y);
    cairo_path_t* path = cairo_copy_path(c);
    thick(c, pal::yellow, 6);
    cairo_append_path(c, path);
    cairo_path_destroy(path);
    st(c, pal::white, 1.6);
}

void drawCursor(cairo_t* c) {
    gLine = 1.1;
    band(c);
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0}) bracket(c, sx, sy);
}

}  // namespace

Sheet cursorSheet() { return {"cursor", 64, 80, 1, 1, [](cairo_t* c, int) { drawCursor(c); }}; }
