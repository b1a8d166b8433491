// Deck 5, "Weather": sun, clouds, rain, snow and what goes with them.
#include "decks.hpp"

#include <cmath>

using namespace pal;

namespace {
// Builds a deck record whose twenty faces are drawing callbacks, so calling weatherDeck paints
// nothing; the art appears when a face is later called with a Cairo context. A callback lays down
// a path, paints it, then goes on to the next shape, so later shapes cover earlier ones and the
// order of statements is the stacking order. The helpers come in two kinds: cloud and sunDisc
// paint what they draw, while dropAt leaves its path for the caller to colour. The callbacks
// capture nothing and depend only on the context they are given.
constexpr double kPi = 3.14159265358979323846;

// A puffy cloud whose bottom edge is flat at y + 5; w scales its width.
void cloud(cairo_t* c, double x, double y, double w, Col col) {
    // Translating before scaling keeps (x, y) unscaled as the cloud's own origin. The scale acts
    // on both axes, so the flat bottom lands at y + 5 * w: the rainbow's clouds, at y 8 and scale
    // 0.45, end at 10.25.
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_scale(c, w, w);
    mv(c, -12, 5);
    cv(c, -16, 5, -16, -3, -11, -3);
    cv(c, -11, -9, -3, -11, 0, -6);
    cv(c, 3, -12, 12, -10, 11, -3);
    cv(c, 16, -3, 16, 5, 12, 5);
    cl(c);
    // The current path is not part of Cairo's saved state, so it survives the restore. Painting
    // afterwards happens in the face's own units, whatever w was.
    cairo_restore(c);
    sh(c, col);
}

// Lays all rays as one path and paints them before the disc. They run from 2.5 to 5.5 units
// outside the rim, so r = 8.5 gives rays from 11 to 14 units out, close to the edge of the face
// box.
void sunDisc(cairo_t* c, double x, double y, double r, int rays) {
    for (int i = 0; i < rays; ++i) {
        // kPi makes the product a double before the division, so nothing is truncated: ten rays
        // stand 36 degrees apart, starting on the right.
        double a = i * 2 * kPi / rays;
        mv(c, x + (r + 2.5) * std::cos(a), y + (r + 2.5) * std::sin(a));
        ln(c, x + (r + 5.5) * std::cos(a), y + (r + 5.5) * std::sin(a));
    }
    thick(c, orange, 2);
    circle(c, x, y, r);
    sh(c, yellow);
}

// Only builds the outline, point at the top, down the right side and back up the mirrored left. It
// spans 4 * s above and below y and is widest, 2.6 * s each side, at y + 1.2 * s. The caller must
// paint it before starting another shape.
void dropAt(cairo_t* c, double x, double y, double s) {
    mv(c, x, y - 4 * s);
    cv(c, x + 1.5 * s, y - 1.5 * s, x + 2.6 * s, y, x + 2.6 * s, y + 1.2 * s);
    cv(c, x + 2.6 * s, y + 3 * s, x + 1.4 * s, y + 4 * s, x, y + 4 * s);
    cv(c, x - 1.4 * s, y + 4 * s, x - 2.6 * s, y + 3 * s, x - 2.6 * s, y + 1.2 * s);
    cv(c, x - 2.6 * s, y, x - 1.5 * s, y - 1.5 * s, x, y - 4 * s);
    cl(c);
}
}  // namespace

DeckArt weatherDeck() {
    // The values follow the field order of DeckArt. The faces start empty and are filled below;
    // the closing 0 puts the first face, the sun, on the card back.
    DeckArt d{"Weather", hex(0xe8a21c), hex(0xffe08a), patternRays, {}, 0};
    // A face's place in this list is its card value minus 1, so inserting or moving one renumbers
    // those after it. A list shorter than twenty still compiles but leaves empty callbacks at the
    // end, and calling one throws.
    d.faces = {
        [](cairo_t* c) {  // sun
            sunDisc(c, 0, 0, 8.5, 10);
            circle(c, -3, -1, 1.2);
            circle(c, 3, -1, 1.2);
            fl(c, ink);
            // cairo_arc draws a line from the current point to its start if there is one. Opening
            // a new sub-path drops that point, so the mouth is a bare curve.
            cairo_new_sub_path(c);
            // With y pointing down, angles between 0 and pi lie below the centre, which makes this
            // a smile; swapping to pi..2 * pi would turn it into a frown.
            cairo_arc(c, 0, 1, 3, 0.4, kPi - 0.4);
            st(c, ink, 1);
        },
        [](cairo_t* c) {  // cloud
            cloud(c, 0, 2, 1.1, white);
        },
        [](cairo_t* c) {  // rain
            for (int i = -1; i <= 1; ++i) {
                // The middle drop hangs 3 lower. The outer drops start at 10 - 4.4 = 5.6, clear of
                // the cloud's bottom edge at 0.
                dropAt(c, i * 7, 10 + (i == 0 ? 3 : 0), 1.1);
                sh(c, blue);
            }
            cloud(c, 0, -5, 1.0, hex(0xb8c4d4));
        },
        [](cairo_t* c) {  // snowflake
            for (int i = 0; i < 6; ++i) {
                // Six arms 60 degrees apart; the quarter turn taken off makes the first one point
                // straight up.
                double a = i * kPi / 3 - kPi / 2, ca = std::cos(a), sa = std::sin(a);
                mv(c, 0, 0);
                ln(c, 14 * ca, 14 * sa);
                // Two twigs leave each arm 8 of its 14 units out, 0.8 radians (about 46 degrees)
                // to either side. On the upright arm they run from (0, -8) to about (3.2, -11.1)
                // and (-3.2, -11.1).
                double bx = 8 * ca, by = 8 * sa;
                mv(c, bx, by);
                ln(c, bx + 4.5 * std::cos(a + 0.8), by + 4.5 * std::sin(a + 0.8));
                mv(c, bx, by);
                ln(c, bx + 4.5 * std::cos(a - 0.8), by + 4.5 * std::sin(a - 0.8));
            }
            thick(c, sky, 2.2);
            regular(c, 0, 0, 6, 3, 0);
            sh(c, white);
        },
        [](cairo_t* c) {  // thunderstorm
            poly(c, {1, 1, -6, 10, -1, 10, -4, 17, 6, 6, 1, 6, 4, 1});
            sh(c, yellow);
            cloud(c, 0, -5, 1.0, hex(0x7d8899));
        },
        [](cairo_t* c) {  // rainbow
            static const Col kBands[4] = {red, orange, yellow, green};
            // The same four arcs are laid twice, first in ink and then narrower in colour, so ink
            // stays visible along the edges. Radii 15, 12, 9 and 6 with bands 2.4 wide leave 0.6
            // of ink between colours.
            for (int i = 0; i < 4; ++i) {
                cairo_new_sub_path(c);
                cairo_arc(c, 0, 6, 15 - i * 3, kPi, 2 * kPi);
                st(c, ink, 3.6);
            }
            for (int i = 0; i < 4; ++i) {
                cairo_new_sub_path(c);
                cairo_arc(c, 0, 6, 15 - i * 3, kPi, 2 * kPi);
                setCol(c, kBands[i]);
                cairo_set_line_width(c, 2.4);
                // Butt caps end the colour exactly at y 6, where the arcs stop; other caps would
                // push it past the ends.
                cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
                cairo_stroke(c);
            }
            // The clouds come last because they sit over the feet of the arch.
            cloud(c, -11, 8, 0.45, white);
            cloud(c, 11, 8, 0.45, white);
        },
        [](cairo_t* c) {  // umbrella
            mv(c, 0, -2);
            ln(c, 0, 11);
            // The arc starts at (3 - 3, 11), the shaft's lower end, so the handle continues it
            // without a gap. Running the angle down from pi to 0 takes it through the bottom, y
            // 14.
            cairo_arc_negative(c, 3, 11, 3, kPi, 0);
            thick(c, brown, 1.6);
            mv(c, -15, -1);
            cv(c, -15, -10, -8, -15, 0, -15);
            cv(c, 8, -15, 15, -10, 15, -1);
            // Three scallops, each 10 wide, form the lower edge. They meet at x 5 and -5, which is
            // where the two ribs below end, so move those together.
            cv(c, 12, -3, 8, -3, 5, -1);
            cv(c, 2, -3, -2, -3, -5, -1);
            cv(c, -8, -3, -12, -3, -15, -1);
            cl(c);
            sh(c, red);
            mv(c, 0, -15);
            cv(c, -3, -10, -5, -5, -5, -1);
            mv(c, 0, -15);
            cv(c, 3, -10, 5, -5, 5, -1);
            st(c, alpha(ink, 0.7), 0.9);
        },
        [](cairo_t* c) {  // wind
            mv(c, -15, -6);
            ln(c, 6, -6);
            cv(c, 12, -6, 12, -14, 6, -13);
            mv(c, -15, 1);
            ln(c, 10, 1);
            cv(c, 17, 1, 17, -9, 10.5, -8);
            mv(c, -15, 8);
            ln(c, 4, 8);
            cv(c, 11, 8, 11, 16, 5, 15);
            thick(c, sky, 2.4);
        },
        [](cairo_t* c) {  // thermometer
            rr(c, -4, -16, 8, 24, 4);
            sh(c, white);
            circle(c, 0, 9, 6.5);
            sh(c, red);
            // The column reaches down to y 6, inside the bulb that starts at 2.5, so the red runs
            // on without a break.
            rr(c, -1.6, -6, 3.2, 12, 1.6);
            fl(c, red);
            for (int i = 0; i < 4; ++i) {
                mv(c, 2, -12 + i * 4);
                ln(c, 4, -12 + i * 4);
            }
            st(c, ink, 0.9);
        },
        [](cairo_t* c) {  // snowman
            circle(c, 0, 7, 8.5);
            sh(c, white);
            circle(c, 0, -6.5, 6);
            sh(c, white);
            rr(c, -6, -15, 12, 3, 1);
            sh(c, slate);
            rr(c, -4, -17, 8, 4, 1);
            sh(c, slate);
            circle(c, -2, -7.5, 0.9);
            circle(c, 2, -7.5, 0.9);
            circle(c, 0, 4, 1);
            circle(c, 0, 8, 1);
            fl(c, ink);
            poly(c, {0, -5.5, 5, -4.5, 0, -3.8});
            fl(c, orange);
            // The scarf is painted last, across the join where the head overlaps the body.
            mv(c, -6, -1);
            cv(c, -2, 1, 2, 1, 6, -1);
            thick(c, red, 2);
        },
        [](cairo_t* c) {  // tornado
            mv(c, -15, -14);
            ln(c, 15, -14);
            cv(c, 10, -6, 3, 2, 3, 8);
            cv(c, 3, 12, 0, 15, -2, 16);
            cv(c, -1, 12, -3, 8, -3, 6);
            cv(c, -5, 0, -10, -6, -15, -14);
            cl(c);
            sh(c, silver);
            // The stripe lengths 22, 14 and 8 are set by hand to follow the narrowing funnel; a
            // change to the outline needs new ends here.
            mv(c, -11, -9);
            ln(c, 11, -9);
            mv(c, -6, -3);
            ln(c, 8, -3);
            mv(c, -3, 3);
            ln(c, 5, 3);
            st(c, alpha(slate, 0.8), 1.2);
        },
        [](cairo_t* c) {  // raindrop
            dropAt(c, 0, 2, 3.4);
            sh(c, blue);
            gleam(c, -4, 4, 1.8, 3.5, 15, 0.6);
            circle(c, -3, 3, 1.2);
            circle(c, 3, 3, 1.2);
            fl(c, ink);
            cairo_new_sub_path(c);
            cairo_arc(c, 0, 5, 2.2, 0.4, kPi - 0.4);
            st(c, ink, 1);
        },
        [](cairo_t* c) {  // clear night
            crescent(c, -3, 2, 12, 6, -4, 10);
            sh(c, hex(0xfff1a8));
            star(c, 9, -9, 5, 5, 2.2);
            sh(c, yellow);
            star(c, 11, 7, 5, 3.2, 1.4);
            sh(c, yellow);
        },
        [](cairo_t* c) {  // sunrise
            cairo_save(c);
            // The clip's lower edge is y 4, the same as the sun's centre, so just the upper half
            // of the disc and rays is drawn.
            cairo_rectangle(c, -20, -20, 40, 24);
            cairo_clip(c);
            sunDisc(c, 0, 4, 9, 9);
            // Drops the clip again; otherwise the water lines at y 9 and 14 would be cut away.
            cairo_restore(c);
            mv(c, -16, 4);
            ln(c, 16, 4);
            st(c, ink, 1.8);
            mv(c, -11, 9);
            ln(c, 11, 9);
            mv(c, -6, 14);
            ln(c, 6, 14);
            st(c, blue, 2);
        },
        [](cairo_t* c) {  // sun behind a cloud
            sunDisc(c, 5, -5, 7.5, 8);
            cloud(c, -2, 5, 0.9, white);
        },
        [](cairo_t* c) {  // kite
            // The tail goes first so that the sail covers its upper end.
            mv(c, 0, 9);
            cv(c, -4, 12, 4, 13, 0, 17);
            st(c, ink, 1);
            poly(c, {0, -16, 10, -3, 0, 9, -10, -3});
            sh(c, pink);
            // Lightens two diagonally opposite quarters of the sail. The spars follow, so they
            // stay dark over the lighter panels.
            poly(c, {0, -16, 10, -3, 0, -3});
            fl(c, alpha(white, 0.35));
            poly(c, {0, -3, 0, 9, -10, -3});
            fl(c, alpha(white, 0.35));
            mv(c, 0, -16);
            ln(c, 0, 9);
            mv(c, -10, -3);
            ln(c, 10, -3);
            st(c, alpha(ink, 0.8), 1);
            poly(c, {-2, 13, 2, 12, 1, 15});
            poly(c, {-1, 16, 3, 16, 1, 18});
            fl(c, yellow);
        },
        [](cairo_t* c) {  // autumn leaf
            mv(c, 0, 8);
            ln(c, 2, 16);
            thick(c, brown, 1.6);
            // The points go round from the tip, and the left half mirrors the right in reverse
            // order. Moving one means moving its twin, as with (15, 0) and (-15, 0).
            poly(c, {0, -16, 4, -8, 11, -11, 9, -3, 15, 0, 8, 4, 10, 10, 0, 8, -10, 10, -8, 4, -15, 0, -9, -3,
                     -11, -11, -4, -8});
            sh(c, orange);
            mv(c, 0, 8);
            ln(c, 0, -10);
            mv(c, 0, 1);
            ln(c, 7, -4);
            mv(c, 0, 1);
            ln(c, -7, -4);
            st(c, alpha(darker(orange, 0.4), 0.9), 1);
        },
        [](cairo_t* c) {  // mitten
            mv(c, -8, 8);
            ln(c, -9, -4);
            cv(c, -10, -12, 0, -16, 4, -10);
            ln(c, 6, -5);
            cv(c, 9, -9, 14, -6, 12, -1);
            cv(c, 10, 3, 8, 5, 7, 8);
            cl(c);
            sh(c, teal);
            // The cuff covers the straight closing edge of the hand at y 8.
            rr(c, -10, 7, 19, 7, 2);
            sh(c, white);
            star(c, -1, -3, 4, 4, 1.3, -90);
            fl(c, white);
        },
        [](cairo_t* c) {  // hot-air balloon
            mv(c, -5, 5);
            ln(c, -3, 10);
            mv(c, 5, 5);
            ln(c, 3, 10);
            st(c, ink, 1);
            rr(c, -4, 10, 8, 6, 1.5);
            sh(c, wood);
            mv(c, 0, 6);
            cv(c, -6, 4, -14, -2, -14, -7);
            cv(c, -14, -13, -8, -17, 0, -17);
            cv(c, 8, -17, 14, -13, 14, -7);
            cv(c, 14, -2, 6, 4, 0, 6);
            cl(c);
            sh(c, red);
            // A cubic curve does not reach its control points: with controls at 7 and 6 units this
            // panel bulges about 4.9 to each side at its middle.
            mv(c, 0, -17);
            cv(c, -7, -12, -6, 0, 0, 6);
            cv(c, 6, 0, 7, -12, 0, -17);
            cl(c);
            sh(c, yellow);
        },
        [](cairo_t* c) {  // rain boot
            mv(c, -9, -15);
            ln(c, 3, -15);
            ln(c, 3, 2);
            cv(c, 10, 3, 14, 6, 14, 10);
            ln(c, 14, 14);
            ln(c, -9, 14);
            cl(c);
            sh(c, yellow);
            // Sole and cuff are painted after the boot and reach slightly beyond it, hiding its
            // bottom and top edges.
            rr(c, -10, 11, 25, 4, 1.5);
            sh(c, slate);
            rr(c, -10, -16, 14, 4, 1.5);
            sh(c, gold);
        },
    };
    return d;
}
