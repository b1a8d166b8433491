// Deck 1, "Shapes": twenty bold geometric figures, each a different outline.
#include "decks.hpp"

#include <cmath>

using namespace pal;

// Builds the Shapes deck, a list of lambdas that each draw one figure around the origin on the
// cairo context they receive. Nothing is drawn while the deck is built. Simple figures are a
// single outline followed by a paint call, and some add a gleam on top. Compound ones depend on
// paint order, with later parts covering the joints of earlier ones. The rotated figure saves and
// restores the context so that its transform does not leak into later drawing.
DeckArt shapesDeck() {
    DeckArt d{"Shapes", hex(0x3c6fd0), hex(0x6f9cf0), patternStripes, {}, 0};
    d.faces = {
        [](cairo_t* c) {  // circle
            circle(c, 0, 0, 14);
            sh(c, red);
            gleam(c, -5, -6, 4, 2.5, -35);
        },
        [](cairo_t* c) {  // square
            rr(c, -12.5, -12.5, 25, 25, 2.5);
            sh(c, blue);
            gleam(c, -6, -7, 4, 2, 0);
        },
        [](cairo_t* c) {  // triangle
            poly(c, {0, -15, 15, 12, -15, 12});
            sh(c, green);
        },
        [](cairo_t* c) {  // diamond
            poly(c, {0, -16, 12, 0, 0, 16, -12, 0});
            sh(c, yellow);
        },
        [](cairo_t* c) {  // five-pointed star
            // The centre sits at y = 1.5 because an upright five-pointed star reaches further up
            // than down. With radius 16 the top is at -14.5 and the lower tips are near 14.4,
            // which balances the figure.
            star(c, 0, 1.5, 5, 16, 6.8);
            sh(c, orange);
        },
        [](cairo_t* c) {  // heart
            heart(c, 0, -1, 15);
            sh(c, pink);
            gleam(c, -7, -7, 3, 2, -40);
        },
        [](cairo_t* c) {  // hexagon
            regular(c, 0, 0, 6, 15, 0);
            sh(c, teal);
        },
        [](cairo_t* c) {  // plus
            poly(c, {-4.5, -14, 4.5, -14, 4.5, -4.5, 14, -4.5, 14, 4.5, 4.5, 4.5, 4.5, 14, -4.5, 14,
                     -4.5, 4.5, -14, 4.5, -14, -4.5, -4.5, -4.5});
            sh(c, purple);
        },
        [](cairo_t* c) {  // crescent
            crescent(c, -2, 0, 14, 8, -5, 12);
            sh(c, gold);
        },
        [](cairo_t* c) {  // ring
            circle(c, 0, 0, 14);
            cairo_new_sub_path(c);
            // The inner circle is traced through decreasing angles, since the winding rule leaves
            // a hole only if it runs against the outer one.
            cairo_arc_negative(c, 0, 0, 6.5, 0, -6.2832);
            sh(c, cyan);
        },
        [](cairo_t* c) {  // arrow
            poly(c, {0, -16, 14, -1, 5, -1, 5, 15, -5, 15, -5, -1, -14, -1});
            sh(c, lime);
        },
        [](cairo_t* c) {  // lightning bolt
            poly(c, {5, -16, -10, 2, -1, 2, -6, 16, 11, -4, 2, -4, 9, -16});
            sh(c, gold);
        },
        [](cairo_t* c) {  // drop
            mv(c, 0, -16);
            cv(c, 4, -9, 11, -3, 11, 5);
            cv(c, 11, 11, 6, 15, 0, 15);
            cv(c, -6, 15, -11, 11, -11, 5);
            cv(c, -11, -3, -4, -9, 0, -16);
            cl(c);
            sh(c, sky);
            gleam(c, -5, 4, 2, 4, 15);
        },
        [](cairo_t* c) {  // half disc
            cairo_new_sub_path(c);
            // With y down, pi to 2 pi passes over the top. Centre 7 and radius 15 place the dome
            // between y = -8 and 7.
            cairo_arc(c, 0, 7, 15, 3.14159265, 2 * 3.14159265);
            cl(c);
            sh(c, brown);
        },
        [](cairo_t* c) {  // four-pointed sparkle
            mv(c, 0, -16);
            cv(c, 1.5, -5, 5, -1.5, 16, 0);
            cv(c, 5, 1.5, 1.5, 5, 0, 16);
            cv(c, -1.5, 5, -5, 1.5, -16, 0);
            cv(c, -5, -1.5, -1.5, -5, 0, -16);
            cl(c);
            sh(c, violet);
        },
        [](cairo_t* c) {  // cross
            cairo_save(c);
            cairo_rotate(c, 0.785398);
            poly(c, {-4.5, -16, 4.5, -16, 4.5, -4.5, 16, -4.5, 16, 4.5, 4.5, 4.5, 4.5, 16, -4.5, 16,
                     -4.5, 4.5, -16, 4.5, -16, -4.5, -4.5, -4.5});
            // Cairo transforms points as they are added and restoring does not touch the path. The
            // cross therefore stays turned by 45 degrees while painting happens in the unrotated
            // state.
            cairo_restore(c);
            sh(c, crimson);
        },
        [](cairo_t* c) {  // clover
            mv(c, 0, 2);
            cv(c, 1, 8, 3, 12, 6, 15);
            thick(c, leaf, 2.6);
            circle(c, 0, -8, 6.8);
            circle(c, -7.5, 2, 6.8);
            circle(c, 7.5, 2, 6.8);
            // The top leaf overlaps the two side leaves. The winding rule fills such overlaps when
            // the circles run the same way, where the even-odd rule would leave them empty.
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
            sh(c, green);
            // Plugs the gap between the leaves: its centre is 7 from the top leaf's centre and
            // about 8.1 from the others, beyond their radius of 6.8.
            circle(c, 0, -1, 3);
            fl(c, green);
        },
        [](cairo_t* c) {  // hourglass
            poly(c, {-12, -15, 12, -15, 2, 0, 12, 15, -12, 15, -2, 0});
            sh(c, sand);
        },
        [](cairo_t* c) {  // flower
            for (int i = 0; i < 5; ++i) {
                // Begins straight up and steps by 72 degrees. Petals are painted one at a time, so
                // each later one overlaps its neighbour.
                double a = -1.5708 + i * 1.2566;
                circle(c, 8.5 * std::cos(a), 8.5 * std::sin(a), 6.3);
                sh(c, pink);
            }
            circle(c, 0, 0, 5.5);
            sh(c, yellow);
        },
        [](cairo_t* c) {  // arch
            mv(c, -9, 14);
            ln(c, -9, -1);
            // The arc starts at (-9, -1), exactly where the left leg ends, so the line cairo adds
            // to reach it has no length.
            cairo_arc(c, 0, -1, 9, 3.14159265, 2 * 3.14159265);
            ln(c, 9, 14);
            thick(c, slate, 8);
            mv(c, -9, 14);
            ln(c, -9, 10);
            mv(c, 9, 14);
            ln(c, 9, 10);
            st(c, silver, 8);
        },
    };
    return d;
}
