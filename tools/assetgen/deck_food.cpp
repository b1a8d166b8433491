// Deck 2, "Food": fruit and vegetables, each with its own silhouette.
#include "decks.hpp"

#include <cmath>

using namespace pal;

namespace {

// Builds a deck of twenty small drawing callbacks, which run only when a card or sheet asks for a
// face. Each draws around the origin, with y pointing down, and stays within roughly 16 units so
// that the card code can scale and place it. Shapes are painted back to front: a path is built,
// then filled or stroked, and later shapes hide the joints of earlier ones. Stems and leaves come
// from two shared helpers, where a stem's control points sit at mid height so that it leaves both
// ends vertically.
void stem(cairo_t* c, double x0, double y0, double x1, double y1) {
    mv(c, x0, y0);
    cv(c, x0, (y0 + y1) / 2, x1, (y0 + y1) / 2, x1, y1);
    thick(c, brown, 2.2);
}

void leafAt(cairo_t* c, double x, double y, double len, double rotDeg) {
    // The leaf is drawn along the positive x axis with its base at the origin, then turned about
    // that base. As y points down, a negative angle lifts the tip.
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, rotDeg * 3.14159265 / 180);
    mv(c, 0, 0);
    cv(c, len * 0.3, -len * 0.45, len * 0.8, -len * 0.4, len, 0);
    cv(c, len * 0.8, len * 0.4, len * 0.3, len * 0.45, 0, 0);
    cl(c);
    // Cairo transforms points as they are added, so the path keeps its tilt after the restore,
    // while the outline is drawn in the caller's own coordinates.
    cairo_restore(c);
    sh(c, green);
}

}  // namespace

DeckArt foodDeck() {
    // The order of the faces below sets the card values, since drawCardFace reads faces[value -
    // 1]; moving an entry changes which picture a value shows.
    DeckArt d{"Food", hex(0xd6453d), hex(0xf4877a), patternDots, {}, 0};
    d.faces = {
        [](cairo_t* c) {  // apple
            // The outline starts and ends in the dip at the top. The left half repeats the right
            // half's control points with x negated, in reverse order, so edit both sides together.
            mv(c, 0, -8);
            cv(c, 6, -13, 15, -10, 14, 1);
            cv(c, 13, 11, 6, 15, 2, 14);
            cv(c, 1, 13.5, -1, 13.5, -2, 14);
            cv(c, -6, 15, -13, 11, -14, 1);
            cv(c, -15, -10, -6, -13, 0, -8);
            cl(c);
            sh(c, red);
            gleam(c, -7, -3, 2.5, 4, 20);
            // The stem starts in the dip at y = -8 and is painted after the body, so its foot
            // stays visible.
            stem(c, 0, -8, 1.5, -15);
            leafAt(c, 1.5, -12, 9, -25);
        },
        [](cairo_t* c) {  // pear
            // Mirrored halves again: the neck is 7 units to each side at y = -1, and control
            // points at 12 swell the lower part below it.
            mv(c, 0, -11);
            cv(c, 5, -11, 5, -5, 7, -1);
            cv(c, 12, 5, 12, 15, 0, 15);
            cv(c, -12, 15, -12, 5, -7, -1);
            cv(c, -5, -5, -5, -11, 0, -11);
            cl(c);
            sh(c, lime);
            gleam(c, -5, 4, 2, 4, 15);
            // Starting one unit below the pear's top at -11 leaves no gap between fruit and stem.
            stem(c, 0, -10, -2, -16);
        },
        [](cairo_t* c) {  // cherries
            // Both stalks end at (3, -15) and are stroked together. They come before the fruit, so
            // the circles hide their lower ends.
            mv(c, -7, 6);
            cv(c, -5, -4, 0, -10, 3, -15);
            mv(c, 7, 8);
            cv(c, 7, -2, 5, -10, 3, -15);
            thick(c, leaf, 1.8);
            leafAt(c, 3, -14, 10, -10);
            circle(c, -7, 8, 6.5);
            sh(c, crimson);
            circle(c, 7, 9.5, 6.5);
            sh(c, crimson);
            gleam(c, -9, 6, 1.6, 2.4, 20);
            gleam(c, 5, 7.5, 1.6, 2.4, 20);
        },
        [](cairo_t* c) {  // banana
            // Runs down the outer curve, round the blunt tip, and back along the shallower inner
            // curve. The closing edge at y = -12 is where the brown stalk sits.
            mv(c, -12, -12);
            cv(c, -15, 4, -2, 15, 14, 9);
            cv(c, 15, 8, 15, 6, 13, 5);
            cv(c, 2, 3, -4, -2, -5, -12);
            cl(c);
            sh(c, yellow);
            mv(c, -12, -12);
            ln(c, -12, -15);
            ln(c, -7, -15);
            ln(c, -6, -12);
            cl(c);
            sh(c, brown);
        },
        [](cairo_t* c) {  // grapes
            // Berry centres in rows of four, three, two and one, each row shifted by half the
            // spacing of 6.
            static const double kBerries[][2] = {{-9, -4}, {-3, -4}, {3, -4}, {9, -4}, {-6, 2},
                                                 {0, 2},   {6, 2},   {-3, 8}, {3, 8},  {0, 14}};
            stem(c, 0, -8, 1, -15);
            leafAt(c, 1, -12, 9, -20);
            // Each berry is painted on its own to get a full outline. With a radius of 4.3 and a
            // spacing of 6 they overlap, and later berries lie in front.
            for (const auto& b : kBerries) {
                circle(c, b[0], b[1], 4.3);
                sh(c, purple);
            }
            // Highlights wait for a second loop so that no later berry can cover one.
            for (const auto& b : kBerries) gleam(c, b[0] - 1.3, b[1] - 1.5, 1, 1.4, 20, 0.5);
        },
        [](cairo_t* c) {  // lemon
            cairo_save(c);
            // This angle is in radians, about 26 degrees anticlockwise on screen; the highlight's
            // tilt of -25 below follows it.
            cairo_rotate(c, -0.45);
            mv(c, -16, 0);
            cv(c, -14, -6, -8, -11, 0, -11);
            cv(c, 8, -11, 14, -6, 16, 0);
            cv(c, 14, 6, 8, 11, 0, 11);
            cv(c, -8, 11, -14, 6, -16, 0);
            cl(c);
            cairo_restore(c);
            sh(c, yellow);
            gleam(c, -4, -4, 5, 2, -25);
        },
        [](cairo_t* c) {  // orange slice
            circle(c, 0, 0, 15);
            sh(c, orange);
            circle(c, 0, 0, 12);
            fl(c, hex(0xffd08a));
            for (int i = 0; i < 8; ++i) {
                // 0.7854 is an eighth of a turn in radians. Trimming 0.12 from both ends leaves
                // 0.24 between neighbours: the first segment runs from 0.12 to 0.6654.
                double a0 = i * 0.7854 + 0.12, a1 = (i + 1) * 0.7854 - 0.12;
                // The inner corner lies 1.2 units out along the segment's middle angle, so the
                // segments do not meet at the centre. The arc then draws a straight side from this
                // point.
                mv(c, 1.2 * std::cos((a0 + a1) / 2), 1.2 * std::sin((a0 + a1) / 2));
                cairo_arc(c, 0, 0, 10.5, a0, a1);
                cl(c);
            }
            fl(c, hex(0xffa53a));
        },
        [](cairo_t* c) {  // strawberry
            mv(c, 0, 15);
            cv(c, -10, 11, -14, 1, -12, -5);
            cv(c, -10, -10, -4, -9, 0, -8);
            cv(c, 4, -9, 10, -10, 12, -5);
            cv(c, 14, 1, 10, 11, 0, 15);
            cl(c);
            sh(c, red);
            static const double kSeeds[][2] = {{-6, -2}, {0, -3}, {6, -2}, {-3, 3}, {3, 3}, {-7, 5}, {7, 5}, {0, 8}, {-3, 11}, {3, 11}};
            // The seeds collect in one path and are filled together after the loop.
            for (const auto& s : kSeeds) ell(c, s[0], s[1], 0.8, 1.3);
            fl(c, hex(0xffe39a));
            // The leafy cap goes on last to hide the dip in the fruit's top edge.
            star(c, 0, -10, 5, 7, 3, -90);
            sh(c, green);
        },
        [](cairo_t* c) {  // watermelon wedge
            // Without a new sub-path, cairo_arc would add a line from any current point to the
            // start of the arc.
            cairo_new_sub_path(c);
            // With y pointing down, angles from 0 to pi pass through the bottom, so closing the
            // arc gives a half disc with a flat top. Radii of 16, 13.5 and 12 leave bands of rind
            // 2.5 and 1.5 wide.
            cairo_arc(c, 0, -8, 16, 0, 3.14159265);
            cl(c);
            sh(c, leaf);
            cairo_new_sub_path(c);
            cairo_arc(c, 0, -8, 13.5, 0, 3.14159265);
            cl(c);
            fl(c, hex(0xeafbe0));
            cairo_new_sub_path(c);
            cairo_arc(c, 0, -8, 12, 0, 3.14159265);
            cl(c);
            fl(c, hex(0xf2505a));
            static const double kSeeds[][2] = {{-6, -3}, {0, -1}, {6, -3}, {-3, 3}, {3, 3}};
            for (const auto& s : kSeeds) ell(c, s[0], s[1], 1, 1.7);
            fl(c, ink);
            // The paler fills covered the lower half of the outline along the flat top, so that
            // edge is drawn again.
            mv(c, -16, -8);
            ln(c, 16, -8);
            st(c, ink, gLine);
        },
        [](cairo_t* c) {  // pineapple
            // The factor i mirrors the outer leaves, with tips at x = -6 and 6. Their roots at y =
            // -5 lie below the body's top at -6, so the body hides them.
            for (int i = -1; i <= 1; ++i) {
                mv(c, i * 3.5, -5);
                cv(c, i * 5, -10, i * 7, -13, i * 6, -16);
                cv(c, i * 3, -12, i * 1.5, -10, 0, -5);
                cl(c);
                sh(c, green);
            }
            ell(c, 0, 5, 9.5, 11);
            sh(c, gold);
            cairo_save(c);
            // The body shape is traced again because the clip needs a path of its own; it trims
            // the crossed lines to the fruit.
            ell(c, 0, 5, 9.5, 11);
            cairo_clip(c);
            for (int i = -4; i <= 4; ++i) {
                // Each line moves 24 units across and 24 down, which gives 45 degree diagonals 5
                // units apart; the second pair of calls leans the other way.
                mv(c, i * 5 - 12, -6);
                ln(c, i * 5 + 12, 18);
                mv(c, i * 5 + 12, -6);
                ln(c, i * 5 - 12, 18);
            }
            st(c, alpha(brown, 0.8), 1);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // carrot
            for (int i = -1; i <= 1; ++i) {
                mv(c, 7, -7);
                // Cosines spread the three leaf tips from one root at (7, -7). The middle one, i =
                // 0, ends near (11.2, -15.6), and the one for i = 1 near (12.7, -13.9).
                ln(c, 7 + 6 * std::cos(-0.8 + i * 0.5), -7 - 9 * std::cos(0.3 + i * 0.4));
            }
            thick(c, green, 2.4);
            mv(c, -10, 14);
            ln(c, 3, -8);
            cv(c, 6, -12, 12, -8, 10, -3);
            cl(c);
            sh(c, orange);
            // Three short, separate creases share one stroke in a darker orange.
            mv(c, -2, 0);
            ln(c, 2, 2);
            mv(c, 1, -5);
            ln(c, 5, -3);
            mv(c, -5, 6);
            ln(c, -2, 8);
            st(c, darker(orange, 0.35), 1.1);
        },
        [](cairo_t* c) {  // mushroom
            // The stalk reaches up to y = -2 and the cap down to y = 1, so the cap, painted
            // second, covers the joint.
            rr(c, -5, -2, 10, 16, 3);
            sh(c, cream);
            mv(c, -15, 1);
            cv(c, -15, -12, -6, -15, 0, -15);
            cv(c, 6, -15, 15, -12, 15, 1);
            cl(c);
            sh(c, red);
            circle(c, -7, -7, 2.6);
            circle(c, 3, -10, 2.2);
            circle(c, 8, -3, 2);
            circle(c, -1, -3, 1.6);
            fl(c, white);
        },
        [](cairo_t* c) {  // avocado
            mv(c, 0, -15);
            cv(c, 6, -15, 8, -8, 10, -2);
            cv(c, 14, 8, 8, 15, 0, 15);
            cv(c, -8, 15, -14, 8, -10, -2);
            cv(c, -8, -8, -6, -15, 0, -15);
            cl(c);
            sh(c, hex(0x3d7a2c));
            // The flesh repeats the skin's outline, drawn in by 3 units at the top and bottom.
            // Changing one outline means adjusting the other to keep the rim even.
            mv(c, 0, -12);
            cv(c, 4, -12, 6, -6, 7.5, -1);
            cv(c, 10.5, 7, 6, 12, 0, 12);
            cv(c, -6, 12, -10.5, 7, -7.5, -1);
            cv(c, -6, -6, -4, -12, 0, -12);
            cl(c);
            fl(c, hex(0xd8ee8a));
            circle(c, 0, 4, 5.5);
            sh(c, brown);
            gleam(c, -1.8, 2, 1.4, 1.8, 20);
        },
        [](cairo_t* c) {  // cheese wedge
            poly(c, {-15, 2, 9, -11, 15, 2});
            sh(c, hex(0xffe27a));
            // The front face shares the edge at y = 2 with the sloping top. Of the holes below,
            // only the one at (3, -3) lies on the top.
            poly(c, {-15, 2, 15, 2, 15, 12, -15, 12});
            sh(c, gold);
            circle(c, -6, 7, 2.2);
            circle(c, 4, 8.5, 1.6);
            circle(c, 10, 5.5, 1.4);
            circle(c, 3, -3, 1.8);
            fl(c, darker(gold, 0.25));
        },
        [](cairo_t* c) {  // corn
            // s takes the values -1 and 1, drawing mirrored husks behind the cob.
            for (int s = -1; s <= 1; s += 2) {
                mv(c, 0, 15);
                cv(c, s * 12, 10, s * 12, 0, s * 9, -6);
                cv(c, s * 7, 2, s * 4, 8, 0, 15);
                cl(c);
                sh(c, green);
            }
            ell(c, 0, -2, 6.5, 14);
            sh(c, yellow);
            cairo_save(c);
            ell(c, 0, -2, 6.5, 14);
            cairo_clip(c);
            // The kernel lines deliberately overshoot the cob, and the clip trims them to its
            // curve. The four upright lines stand at x = -4.5, -1.5, 1.5 and 4.5.
            for (double y = -14; y < 14; y += 3.3) {
                mv(c, -7, y);
                ln(c, 7, y);
            }
            for (double x = -4.5; x < 5; x += 3) {
                mv(c, x, -16);
                ln(c, x, 14);
            }
            st(c, alpha(darker(gold, 0.2), 0.8), 0.8);
            cairo_restore(c);
            // The lighter front husks overlap the cob, so they come after it, and after the
            // restore so that the clip does not cut them.
            for (int s = -1; s <= 1; s += 2) {
                mv(c, 0, 15);
                cv(c, s * 10, 12, s * 8, 6, s * 6, 2);
                cv(c, s * 5, 8, s * 3, 11, 0, 15);
                cl(c);
                sh(c, leaf);
            }
        },
        [](cairo_t* c) {  // eggplant
            mv(c, -3, -9);
            cv(c, 6, -11, 9, -4, 9, 3);
            cv(c, 10, 12, 2, 16, -5, 14);
            cv(c, -12, 12, -11, 4, -8, -2);
            cv(c, -6, -6, -6, -8, -3, -9);
            cl(c);
            sh(c, purple);
            gleam(c, -5, 4, 1.6, 4.5, 15);
            // A zigzag cap hides the top of the fruit, and the short stalk is then stroked over
            // it.
            poly(c, {-7, -7, -2, -13, 3, -8, 6, -10, 3, -5, -2, -7});
            sh(c, green);
            mv(c, -2, -12);
            ln(c, 0, -16);
            thick(c, green, 2);
        },
        [](cairo_t* c) {  // broccoli
            poly(c, {-4, 1, 4, 1, 3.5, 15, -3.5, 15});
            sh(c, lime);
            // Each row is x, y and radius. The heads overlap each other and the stem's top, so
            // their order decides which is in front.
            static const double kBuds[][3] = {{-8, -2, 6}, {8, -2, 6}, {-4, -9, 6.5}, {5, -10, 6.5}, {0, -3, 6}};
            for (const auto& b : kBuds) {
                circle(c, b[0], b[1], b[2]);
                sh(c, leaf);
            }
            for (const auto& b : kBuds) gleam(c, b[0] - 2, b[1] - 2, 1.6, 1.6, 0, 0.35);
        },
        [](cairo_t* c) {  // acorn
            mv(c, -9, -3);
            cv(c, -10, 8, -4, 14, 0, 16);
            cv(c, 4, 14, 10, 8, 9, -3);
            cl(c);
            sh(c, wood);
            gleam(c, -4, 3, 1.6, 3.5, 10);
            mv(c, -12, -2);
            cv(c, -12, -12, 12, -12, 12, -2);
            cl(c);
            sh(c, brown);
            cairo_save(c);
            // The cap's outline is repeated exactly as the clip for its hatching. If the cap
            // changes shape, this copy must change too.
            mv(c, -12, -2);
            cv(c, -12, -12, 12, -12, 12, -2);
            cl(c);
            cairo_clip(c);
            for (int i = -4; i <= 4; ++i) {
                mv(c, i * 4 - 6, -12);
                ln(c, i * 4 + 6, 0);
                mv(c, i * 4 + 6, -12);
                ln(c, i * 4 - 6, 0);
            }
            st(c, alpha(darker(brown, 0.4), 0.7), 0.8);
            cairo_restore(c);
            mv(c, 0, -9);
            ln(c, 1, -14);
            thick(c, brown, 2);
        },
        [](cairo_t* c) {  // pumpkin
            // The side lobes overlap by one unit around x = 0, and the middle lobe is painted last
            // to cover that seam.
            ell(c, -7, 3, 7.5, 11);
            sh(c, orange);
            ell(c, 7, 3, 7.5, 11);
            sh(c, orange);
            ell(c, 0, 3, 7, 11.5);
            sh(c, orange);
            mv(c, 0, -8);
            cv(c, 0, -12, 2, -14, 4, -15);
            thick(c, leaf, 3);
            gleam(c, -2, -1, 1.4, 4, 0, 0.4);
        },
        [](cairo_t* c) {  // pea pod
            cairo_save(c);
            cairo_rotate(c, -0.6);
            mv(c, -17, 0);
            cv(c, -10, -8, 10, -8, 17, 0);
            cv(c, 10, 6, -10, 6, -17, 0);
            cl(c);
            sh(c, green);
            for (int i = -1; i <= 2; ++i) {
                // The centres fall at x = -9.5, -3, 3.5 and 10. At 6.5 apart and 3.3 in radius,
                // the peas just touch.
                circle(c, i * 6.5 - 3, -0.5, 3.3);
                sh(c, lime);
            }
            // The pod's front lip comes after the peas and overlaps their lower edges, so they
            // seem to sit inside.
            mv(c, -17, 0);
            cv(c, -10, 7, 10, 8, 17, 0);
            cv(c, 10, 4, -10, 3, -17, 0);
            cl(c);
            sh(c, leaf);
            cairo_restore(c);
        },
    };
    return d;
}
