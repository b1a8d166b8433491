// The card frame shared by every deck, the back patterns, and the deck and
// preview sheets built from them.
#include "decks.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Draws playing cards in a 48 by 64 unit frame and describes the sheets that hold them. A sheet's
// callback turns a frame index into a deck through deckArt, then calls drawCardFace or
// drawCardBack. Both lay down cardBody first and end with drawIcon, so later layers cover earlier
// ones. The back also calls the deck's pattern function inside a clip, which lets patterns run
// past the panel edge.
constexpr double kPi = 3.14159265358979323846;

// Card body in frame units, leaving a hair of transparent margin so that
// neighbouring frames never bleed into each other when filtered.
constexpr double kX = 1.5, kY = 1.5, kW = 45, kH = 60, kR = 5;
// The inner panel sits 3 units inside the card body on each side: 4.5 - 1.5 = 3, and 45 - 39
// leaves 6 for two sides.
constexpr double kInX = 4.5, kInY = 4.5, kInW = 39, kInH = 54, kInR = 3.5;

void cardBody(cairo_t* c, Col fillTop, Col fillBottom, Col rim) {
    rr(c, kX, kY + 1.5, kW, kH, kR);
    fl(c, {0, 0, 0, 0.28});
    rr(c, kX, kY, kW, kH, kR);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, kY, 0, kY + kH);
    cairo_pattern_add_color_stop_rgb(g, 0, fillTop.r, fillTop.g, fillTop.b);
    cairo_pattern_add_color_stop_rgb(g, 1, fillBottom.r, fillBottom.g, fillBottom.b);
    cairo_set_source(c, g);
    // The path is kept so that the stroke below can rim the same outline.
    cairo_fill_preserve(c);
    // Cairo holds its own reference to the source, so this releases only the local one.
    cairo_pattern_destroy(g);
    setCol(c, rim);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
}

}  // namespace

void drawIcon(cairo_t* c, const Icon& icon, double x, double y, double scale) {
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_scale(c, scale, scale);
    // gLine is a global that cairo_save does not cover, so a change made by one icon would
    // otherwise carry over into the next.
    double saved = gLine;
    icon(c);
    gLine = saved;
    cairo_restore(c);
}

void drawCardFace(cairo_t* c, const DeckArt& d, int value) {
    cardBody(c, pal::white, hex(0xf3ecdc), darker(d.main, 0.35));
    rr(c, kInX, kInY, kInW, kInH, kInR);
    fl(c, lighter(d.main, 0.86));
    rr(c, kInX, kInY, kInW, kInH, kInR);
    st(c, alpha(d.main, 0.45), 1);
    // Values count from 1. Art reaching 16 units from its origin grows to 19.2, just inside the
    // panel's half width of 19.5.
    drawIcon(c, d.faces[value - 1], 24, 32, 1.2);
}

void drawCardBack(cairo_t* c, const DeckArt& d) {
    cardBody(c, lighter(d.main, 0.1), darker(d.main, 0.15), darker(d.main, 0.45));
    cairo_save(c);
    rr(c, kInX, kInY, kInW, kInH, kInR);
    // A clip can only shrink, so the restore after the pattern is what lets the disc and outline
    // draw freely.
    cairo_clip(c);
    d.pattern(c, d);
    cairo_restore(c);
    rr(c, kInX, kInY, kInW, kInH, kInR);
    st(c, alpha(pal::white, 0.9), 1.2);
    circle(c, 24, 32, 12.5);
    setCol(c, pal::white);
    cairo_fill_preserve(c);
    st(c, darker(d.main, 0.45), 1.2);
    // Unlike a card value, emblem indexes faces from 0.
    drawIcon(c, d.faces[d.emblem], 24, 32, 0.62);
}

Sheet deckSheet(int deck) {
    char name[16];
    std::snprintf(name, sizeof name, "Deck_%02d", deck);
    // Frames 0 to 19 show values 1 to 20 and frame 23 the back; other frames draw nothing. The
    // deck number is captured by value because the callback outlives this call.
    return {name, 48, 64, 25, 5, [deck](cairo_t* c, int k) {
                const DeckArt& d = deckArt(deck);
                if (k < 20)
                    drawCardFace(c, d, k + 1);
                else if (k == 23)
                    drawCardBack(c, d);
            }};
}

Sheet pickSheet() {
    return {"Pick", 48, 64, 8, 4, [](cairo_t* c, int k) {
                const DeckArt& d = deckArt(k + 1);
                // A small fan: the deck's back behind its first face.
                cairo_save(c);
                cairo_translate(c, 17, 29);
                cairo_rotate(c, -12 * kPi / 180);
                cairo_scale(c, 0.66, 0.66);
                // Transforms apply to the drawing in reverse: centre the card on the origin,
                // shrink, tilt, then move into place.
                cairo_translate(c, -24, -32);
                drawCardBack(c, d);
                cairo_restore(c);
                cairo_save(c);
                cairo_translate(c, 30, 35);
                cairo_rotate(c, 9 * kPi / 180);
                cairo_scale(c, 0.66, 0.66);
                cairo_translate(c, -24, -32);
                drawCardFace(c, d, 1);
                cairo_restore(c);
            }};
}

const DeckArt& deckArt(int deck) {
    static const std::array<DeckArt, 8> decks = {shapesDeck(),  foodDeck(),    homeDeck(),
                                                 spaceDeck(),   weatherDeck(), seaDeck(),
                                                 symbolsDeck(), numbersDeck()};
    // Deck numbers start at 1 and wrap, so 9 gives the first deck again; zero would yield a
    // negative index.
    return decks[(deck - 1) % 8];
}

void patternStripes(cairo_t* c, const DeckArt& d) {
    // Starting at -64 lets the slanted stripes reach the bottom left corner, since each shifts 64
    // units on its way down.
    for (double x = -64; x < 64; x += 8) poly(c, {x, 0, x + 4, 0, x + 68, 64, x + 64, 64});
    fl(c, alpha(d.accent, 0.55));
}

void patternDots(cairo_t* c, const DeckArt& d) {
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 8; ++col) circle(c, 2 + col * 6 + (row % 2) * 3, 3 + row * 6, 1.6);
    fl(c, alpha(d.accent, 0.7));
}

void patternChecks(cairo_t* c, const DeckArt& d) {
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 8; ++col)
            if ((row + col) % 2) cairo_rectangle(c, col * 6, row * 6, 6, 6);
    fl(c, alpha(d.accent, 0.5));
}

void patternStars(cairo_t* c, const DeckArt& d) {
    static const double kSpots[][3] = {{9, 9, 2.4},  {30, 7, 1.6},  {40, 16, 2.2}, {14, 22, 1.5},
                                       {7, 40, 2.0}, {38, 44, 1.7}, {20, 53, 2.4}, {41, 57, 1.4},
                                       {33, 26, 1.2}, {10, 56, 1.2}, {27, 46, 1.1}, {18, 12, 1.0}};
    for (const auto& s : kSpots) star(c, s[0], s[1], 4, s[2] * 1.6, s[2] * 0.5, -90);
    fl(c, alpha(d.accent, 0.85));
}

void patternRays(cairo_t* c, const DeckArt& d) {
    // Stepping by 2 leaves gaps as wide as the rays. Their length of 60 passes the farthest
    // corner, 40 units from the centre.
    for (int i = 0; i < 16; i += 2) {
        double a0 = 2 * kPi * i / 16, a1 = 2 * kPi * (i + 1) / 16;
        poly(c, {24, 32, 24 + 60 * std::cos(a0), 32 + 60 * std::sin(a0), 24 + 60 * std::cos(a1),
                 32 + 60 * std::sin(a1)});
    }
    fl(c, alpha(d.accent, 0.5));
}

void patternWaves(cairo_t* c, const DeckArt& d) {
    for (double y = 2; y < 66; y += 7) {
        mv(c, -2, y);
        for (double x = -2; x < 50; x += 8) cv(c, x + 2, y - 3, x + 6, y - 3, x + 8, y);
        st(c, alpha(d.accent, 0.75), 1.6);
    }
}

void patternLattice(cairo_t* c, const DeckArt& d) {
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 6; ++col) {
            double x = col * 9 + (row % 2) * 4.5, y = row * 8;
            poly(c, {x, y - 3.5, x + 3, y, x, y + 3.5, x - 3, y});
        }
    fl(c, alpha(d.accent, 0.8));
}

void patternGrid(cairo_t* c, const DeckArt& d) {
    for (double x = 1; x < 48; x += 5) {
        mv(c, x, 0);
        ln(c, x, 64);
    }
    for (double y = 1; y < 64; y += 5) {
        mv(c, 0, y);
        ln(c, 48, y);
    }
    // One stroke for the whole grid keeps the translucent crossings from darkening twice.
    st(c, alpha(d.accent, 0.55), 0.8);
}
