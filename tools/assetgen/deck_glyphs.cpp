// Decks 7 and 8, "Symbols" and "Numbers": faces made from font outlines,
// filled and rimmed like the drawn decks.
#include "decks.hpp"

#include <algorithm>
#include <string>

using namespace pal;

namespace {

// A glyph scaled to fit a box of `box` units, centred, filled and rimmed.
Icon glyphIcon(std::string text, Col col, double box, bool underline = false) {
    return [text, col, box, underline](cairo_t* c) {
        double w, h;
        glyphSize(c, text, 100, Face::SansBold, &w, &h);
        double px = 100 * std::min(box / w, box / h);
        double dy = underline ? -3 : 0;
        if (underline) {
            rr(c, -7, 13, 14, 3, 1.5);
            shFlat(c, col);
        }
        glyphPath(c, text, 0, dy, px, Face::SansBold);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        setCol(c, ink);
        cairo_set_line_width(c, 3);
        cairo_stroke_preserve(c);
        double x0, y0, x1, y1;
        cairo_fill_extents(c, &x0, &y0, &x1, &y1);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        Col top = lighter(col, 0.4);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, col.r, col.g, col.b);
        cairo_set_source(c, g);
        cairo_fill(c);
        cairo_pattern_destroy(g);
    };
}

}  // namespace

DeckArt symbolsDeck() {
    DeckArt d{"Symbols", hex(0x3d3868), hex(0xd9b85c), patternLattice, {}, 0};
    const Col chess = hex(0x6a5acd);
    d.faces = {
        glyphIcon("\u2660", slate, 28),   // spade
        glyphIcon("\u2665", red, 28),     // heart
        glyphIcon("\u2666", orange, 28),  // diamond
        glyphIcon("\u2663", green, 28),   // club
        glyphIcon("\u265A", chess, 30),   // king
        glyphIcon("\u265B", chess, 30),   // queen
        glyphIcon("\u265C", chess, 28),   // rook
        glyphIcon("\u265D", chess, 30),   // bishop
        glyphIcon("\u265E", chess, 30),   // knight
        glyphIcon("\u265F", chess, 26),   // pawn
        glyphIcon("\u266A", blue, 28),    // note
        glyphIcon("\u266B", teal, 28),    // two notes
        glyphIcon("\u262F", slate, 28),   // yin and yang
        glyphIcon("\u263A", gold, 28),    // smiling face
        glyphIcon("\u2699", grey, 28),    // gear
        glyphIcon("\u2708", sky, 30),     // aeroplane
        glyphIcon("\u2618", leaf, 28),    // shamrock
        glyphIcon("\u2691", crimson, 27), // flag
        glyphIcon("\u260E", pink, 28),    // telephone
        glyphIcon("\u273F", violet, 28),  // flower
    };
    return d;
}

DeckArt numbersDeck() {
    DeckArt d{"Numbers", hex(0xa88a64), hex(0xe9d6b4), patternGrid, {}, 0};
    static const Col kCols[5] = {red, blue, green, orange, purple};
    for (int v = 1; v <= 20; ++v) {
        // 6 and 9 carry a bar so that they read the same way up on any card.
        bool bar = v == 6 || v == 9;
        d.faces[v - 1] = glyphIcon(std::to_string(v), kCols[(v - 1) % 5], bar ? 24 : (v < 10 ? 26 : 27), bar);
    }
    return d;
}
