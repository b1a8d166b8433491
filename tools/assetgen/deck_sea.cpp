// Deck 6, "Sea": creatures and things of the ocean and the shore.
#include "decks.hpp"

#include <cmath>

using namespace pal;

namespace {
// Builds the Sea deck as a list of small drawing routines, one per picture, each painting on the
// cairo context passed to it. Building the deck draws nothing; a picture appears when its lambda
// is called. Coordinates centre on the origin with y growing downwards, and the art stays within
// roughly 17 units of it. Painting runs back to front, so a later shape hides the joints of
// earlier ones and reordering calls changes the picture. Faces that clip or rotate wrap that part
// in cairo_save and cairo_restore, because both settings would otherwise carry on into later
// shapes.
constexpr double kPi = 3.14159265358979323846;

// The pupil is shifted right by 0.2 r and has radius 0.55 r, so it reaches 0.75 r and stays inside
// the white. For the fish, r = 2.4 gives a pupil of 1.32 whose edge lies 1.8 from the centre.
void eye(cairo_t* c, double x, double y, double r) {
    circle(c, x, y, r);
    shFlat(c, white);
    circle(c, x + r * 0.2, y, r * 0.55);
    fl(c, ink);
}

// Adds two contours to the path and paints nothing, so the caller can fill it, as the anchor does,
// or clip to it, as the life ring does. The inner circle runs through decreasing angles: under
// cairo's default winding rule a hole opens where the two contours run in opposite directions.
// Keep hole smaller than r.
void ringPath(cairo_t* c, double x, double y, double r, double hole) {
    circle(c, x, y, r);
    // Without a new sub-path, cairo would join the outer circle's last point to the start of the
    // inner arc with a straight line.
    cairo_new_sub_path(c);
    cairo_arc_negative(c, x, y, hole, 0, -2 * kPi);
}
}  // namespace

DeckArt seaDeck() {
    // The braces fill the fields by position, so this list has to follow the field order of
    // DeckArt. The empty face list is replaced just below.
    DeckArt d{"Sea", hex(0x1c8f9a), hex(0x7fe0e0), patternWaves, {}, 0};
    d.faces = {
        [](cairo_t* c) {  // fish
            // The tail's point at x = 8 lies under the body, whose right end is at -2 + 12 = 10,
            // so the body painted later covers the joint.
            poly(c, {8, 0, 16, -8, 16, 8});
            sh(c, orange);
            poly(c, {-3, -8, 3, -14, 6, -7});
            sh(c, orange);
            ell(c, -2, 0, 12, 8.5);
            sh(c, orange);
            // A clip can only shrink until the state is restored. Without this pair, later shapes
            // would also be cut to the body ellipse.
            cairo_save(c);
            // The ellipse matches the body exactly. cairo_clip consumes it, so the stripes start
            // from an empty path and are trimmed to the curved edge.
            ell(c, -2, 0, 12, 8.5);
            cairo_clip(c);
            rr(c, -4, -10, 4, 20, 1);
            rr(c, 4, -10, 3.5, 20, 1);
            shFlat(c, white);
            cairo_restore(c);
            eye(c, -8, -2, 2.4);
        },
        [](cairo_t* c) {  // crab
            // s is -1 for the left side and 1 for the right and multiplies the x values, which
            // mirrors the limbs. The legs start at y = 4, 6.5 and 9, inside the body ellipse that
            // is painted over them later.
            for (int s = -1; s <= 1; s += 2) {
                for (int i = 0; i < 3; ++i) {
                    mv(c, s * 8, 4 + i * 2.5);
                    ln(c, s * 15, 7 + i * 3.5);
                }
                mv(c, s * 8, -2);
                ln(c, s * 11, -8);
            }
            thick(c, red, 1.6);
            for (int s = -1; s <= 1; s += 2) {
                // The claw's last point repeats its first, (13s, -9). Left and right are painted
                // in separate passes of the loop.
                mv(c, s * 13, -9);
                cv(c, s * 17, -12, s * 15, -17, s * 11, -16);
                ln(c, s * 12, -12);
                ln(c, s * 9, -14);
                cv(c, s * 8, -10, s * 10, -8, s * 13, -9);
                cl(c);
                sh(c, red);
            }
            ell(c, 0, 4, 11, 7.5);
            sh(c, red);
            mv(c, -3, -2);
            ln(c, -4, -6);
            mv(c, 3, -2);
            ln(c, 4, -6);
            st(c, ink, 1.2);
            // The eyes come after the stalks and cover their tips: a stalk ends at y = -6, while
            // an eye reaches down to -5.
            eye(c, -4, -7, 2);
            eye(c, 4, -7, 2);
            cairo_new_sub_path(c);
            // With y pointing down, angles from 0.4 to pi - 0.4 pass through the bottom of the
            // circle, so the mouth curves into a smile.
            cairo_arc(c, 0, 4, 3, 0.4, kPi - 0.4);
            st(c, ink, 1);
        },
        [](cairo_t* c) {  // octopus
            for (int i = 0; i < 5; ++i) {
                double x = -10 + i * 5;
                mv(c, x, 2);
                // Even arms end 3 units to the left and odd ones 3 to the right. For i = 0 to 4
                // the tips land at x = -13, -2, -3, 8 and 7.
                cv(c, x - 1, 8, x + 3, 10, x + (i % 2 ? 3 : -3), 15);
            }
            thick(c, purple, 3.2);
            mv(c, -12, 4);
            cv(c, -14, -8, -8, -15, 0, -15);
            cv(c, 8, -15, 14, -8, 12, 4);
            cl(c);
            sh(c, purple);
            gleam(c, -6, -9, 2.5, 1.6, -30, 0.5);
            eye(c, -4.5, -3, 2.6);
            eye(c, 4.5, -3, 2.6);
        },
        [](cairo_t* c) {  // scallop shell
            // Seven ribs fanning out from the hinge, each with a rounded top.
            const double hy = 10, r = 17, a0 = kPi + 0.3, span = kPi - 0.6;
            mv(c, 0, hy);
            for (int i = 0; i < 7; ++i) {
                // The fan runs from pi + 0.3 to 2 pi - 0.3, centred on straight up, and one rib
                // takes about 0.36 radians. A rib's s1 equals the next rib's s0, so the scalloped
                // edge has no gaps.
                double s0 = a0 + i * span / 7, s1 = s0 + span / 7;
                ln(c, r * std::cos(s0), hy + r * std::sin(s0));
                cv(c, r * 1.12 * std::cos(s0 + 0.02), hy + r * 1.12 * std::sin(s0 + 0.02), r * 1.12 * std::cos(s1 - 0.02),
                   hy + r * 1.12 * std::sin(s1 - 0.02), r * std::cos(s1), hy + r * std::sin(s1));
            }
            cl(c);
            sh(c, peach);
            // Starts at 1 because the outer two edges of the fan already belong to the outline,
            // which leaves six inner grooves. They stop at 0.95 r = 16.15, just short of the
            // notches at 17.
            for (int i = 1; i < 7; ++i) {
                double a = a0 + i * span / 7;
                mv(c, 0, hy);
                ln(c, r * 0.95 * std::cos(a), hy + r * 0.95 * std::sin(a));
            }
            st(c, alpha(darker(peach, 0.4), 0.9), 1);
            poly(c, {-5, hy, 5, hy, 3.5, hy + 4, -3.5, hy + 4});
            sh(c, peach);
        },
        [](cairo_t* c) {  // starfish
            star(c, 0, 1.5, 5, 16, 7.5, -90);
            // The join style is context state, so it must be set before the star is painted for it
            // to affect the corners.
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            sh(c, orange);
            for (int i = 0; i < 5; ++i) {
                // Starting at -pi / 2 points the first pair of dots up, and steps of 72 degrees
                // follow the arms. The added 1.5 matches the star's centre: for i = 0 the dots sit
                // at y = -6.5 and -2.5.
                double a = -kPi / 2 + i * 2 * kPi / 5;
                circle(c, 8 * std::cos(a), 1.5 + 8 * std::sin(a), 1.2);
                circle(c, 4 * std::cos(a), 1.5 + 4 * std::sin(a), 1.0);
            }
            fl(c, hex(0xffe2b0));
        },
        [](cairo_t* c) {  // whale
            mv(c, -3, -8);
            cv(c, -4, -12, -7, -13, -9, -13);
            mv(c, -3, -8);
            cv(c, -2, -12, 1, -13, 3, -13);
            st(c, sky, 1.8);
            mv(c, -15, 2);
            cv(c, -15, -6, -6, -9, 1, -8);
            cv(c, 9, -7, 11, 0, 13, -4);
            ln(c, 16, -9);
            ln(c, 16, 1);
            cv(c, 14, 8, 5, 11, -4, 11);
            cv(c, -11, 11, -15, 7, -15, 2);
            cl(c);
            sh(c, blue);
            mv(c, -14, 5);
            cv(c, -8, 10, 2, 10, 9, 5);
            cv(c, 4, 11, -10, 11, -14, 5);
            cl(c);
            fl(c, lighter(blue, 0.6));
            circle(c, -9, 0, 1.4);
            fl(c, ink);
        },
        [](cairo_t* c) {  // anchor
            mv(c, 0, -9);
            ln(c, 0, 14);
            mv(c, -7, -5);
            ln(c, 7, -5);
            thick(c, slate, 3);
            mv(c, -13, 4);
            cv(c, -12, 12, -6, 14, 0, 14);
            cv(c, 6, 14, 12, 12, 13, 4);
            thick(c, slate, 3);
            poly(c, {-13, 0, -16, 6, -10, 5});
            sh(c, slate);
            poly(c, {13, 0, 16, 6, 10, 5});
            sh(c, slate);
            // The ring reaches down to y = -7.8 and so covers the shaft's top at -9. Its hole ends
            // at y = -10, one unit above that top.
            ringPath(c, 0, -12, 4.2, 2);
            sh(c, slate);
        },
        [](cairo_t* c) {  // sailboat
            mv(c, -15, 7);
            ln(c, 15, 7);
            ln(c, 11, 14);
            ln(c, -11, 14);
            cl(c);
            sh(c, wood);
            mv(c, 0, 7);
            ln(c, 0, -16);
            st(c, ink, 1.5);
            // The sails start at x = 2 and x = -2, leaving a gap on both sides of the mast at x =
            // 0.
            poly(c, {2, -15, 13, 4, 2, 4});
            sh(c, white);
            poly(c, {-2, -12, -2, 4, -12, 4});
            sh(c, red);
        },
        [](cairo_t* c) {  // jellyfish
            for (int i = 0; i < 4; ++i) {
                // Gives x = -7, -2.3, 2.4 and 7.1, nearly even about the centre. The tops at y = 0
                // disappear under the bell painted next.
                double x = -7 + i * 4.7;
                mv(c, x, 0);
                cv(c, x + 3, 5, x - 3, 9, x + 1, 15);
            }
            thick(c, pink, 1.6);
            mv(c, -12, 1);
            cv(c, -12, -9, -7, -14, 0, -14);
            cv(c, 7, -14, 12, -9, 12, 1);
            cv(c, 8, -1, 4, 3, 0, 1);
            cv(c, -4, 3, -8, -1, -12, 1);
            cl(c);
            sh(c, pink);
            gleam(c, -5, -8, 2.5, 1.4, -30, 0.6);
            circle(c, -3.5, -5, 1.2);
            circle(c, 3.5, -5, 1.2);
            fl(c, ink);
        },
        [](cairo_t* c) {  // wave
            mv(c, -16, 14);
            cv(c, -16, 0, -8, -13, 4, -13);
            cv(c, 12, -13, 16, -6, 13, -1);
            cv(c, 10, -6, 3, -6, 2, 0);
            cv(c, 1, 6, 8, 8, 16, 6);
            ln(c, 16, 14);
            cl(c);
            sh(c, blue);
            mv(c, -12, 6);
            cv(c, -10, -4, -4, -10, 4, -10.5);
            st(c, alpha(white, 0.8), 1.6);
            circle(c, 13, -3, 2);
            circle(c, 9, -6, 1.4);
            fl(c, white);
        },
        [](cairo_t* c) {  // turtle
            for (int s = -1; s <= 1; s += 2) {
                // The tilt changes sign with s, so the flippers mirror each other, and the rear
                // pair tilts the opposite way to the front pair.
                ell(c, s * 9, -6, 4, 2.5, s * 35);
                sh(c, lime);
                ell(c, s * 9, 8, 4, 2.5, -s * 35);
                sh(c, lime);
            }
            circle(c, 0, -13, 4.5);
            sh(c, lime);
            circle(c, -1.5, -14, 0.9);
            circle(c, 1.5, -14, 0.9);
            fl(c, ink);
            ell(c, 0, 1, 10, 12);
            sh(c, leaf);
            regular(c, 0, 1, 6, 4.5, 0);
            for (int i = 0; i < 6; ++i) {
                double a = i * kPi / 3;
                // Seams run from the hexagon's corners at radius 4.5 to the shell's rim, using the
                // same 10 by 12 ellipse centred at y = 1. For i = 1 that is from about (2.25, 4.9)
                // to (5, 11.4).
                mv(c, 4.5 * std::cos(a), 1 + 4.5 * std::sin(a));
                ln(c, 10 * std::cos(a), 1 + 12 * std::sin(a));
            }
            st(c, alpha(darker(leaf, 0.45), 0.9), 1.1);
        },
        [](cairo_t* c) {  // lighthouse
            poly(c, {-2, -11, -16, -16, -16, -6});
            poly(c, {2, -11, 16, -16, 16, -6});
            fl(c, alpha(hex(0xfff27a), 0.8));
            poly(c, {-5, -7, 5, -7, 7, 15, -7, 15});
            sh(c, white);
            cairo_save(c);
            poly(c, {-5, -7, 5, -7, 7, 15, -7, 15});
            cairo_clip(c);
            // The bands are 16 wide while the tower is 10 to 14 wide, so the clip gives them their
            // slanted ends.
            cairo_rectangle(c, -8, -2, 16, 4.5);
            cairo_rectangle(c, -8, 7, 16, 4.5);
            fl(c, red);
            cairo_restore(c);
            // The tower path is repeated after the restore, so this pass lies on top of the bands
            // and is not cut by the clip.
            poly(c, {-5, -7, 5, -7, 7, 15, -7, 15});
            st(c, ink, gLine);
            rr(c, -4, -13, 8, 6, 1);
            sh(c, yellow);
            poly(c, {-6, -13, 6, -13, 0, -17});
            sh(c, red);
        },
        [](cairo_t* c) {  // shark fin
            mv(c, -10, 5);
            cv(c, -4, -2, 0, -10, 2, -16);
            cv(c, 6, -8, 8, -2, 12, 5);
            cl(c);
            sh(c, grey);
            mv(c, -16, 6);
            // Four pieces of 8 units end at x = -8, 0, 8 and 16, spanning the width from the start
            // at -16. The water comes after the fin so that it covers the fin's foot.
            for (int i = 0; i < 4; ++i) cv(c, -14 + i * 8, 3, -10 + i * 8, 3, -8 + i * 8, 6);
            ln(c, 16, 15);
            ln(c, -16, 15);
            cl(c);
            sh(c, blue);
        },
        [](cairo_t* c) {  // pufferfish
            poly(c, {10, 0, 16, -6, 16, 6});
            sh(c, yellow);
            for (int i = 0; i < 12; ++i) {
                double a = i * kPi / 6;
                // A spike has its tip at radius 14 and its base at radius 10. The body is centred
                // at x = -1, so its right edge is at 10, yet it still just covers the base of the
                // spike at angle 0.
                poly(c, {10 * std::cos(a - 0.15), 10 * std::sin(a - 0.15), 14 * std::cos(a),
                         14 * std::sin(a), 10 * std::cos(a + 0.15), 10 * std::sin(a + 0.15)});
            }
            sh(c, gold);
            circle(c, -1, 0, 11);
            sh(c, yellow);
            eye(c, -5, -3, 2.8);
            circle(c, -9, 3, 1.5);
            st(c, ink, 1.2);
        },
        [](cairo_t* c) {  // life ring
            ringPath(c, 0, 0, 15, 7.5);
            sh(c, white);
            cairo_save(c);
            ringPath(c, 0, 0, 15, 7.5);
            cairo_clip(c);
            for (int i = 0; i < 4; ++i) {
                // The red patches are centred on the diagonals and are 0.8 radians wide, about
                // half of a quarter turn.
                double a = i * kPi / 2 + kPi / 4;
                mv(c, 0, 0);
                // No new sub-path here: the arc has to connect to the centre point to form a
                // wedge. Radius 17 puts the wedge's outer edge beyond the ring's 15, where the
                // clip removes it.
                cairo_arc(c, 0, 0, 17, a - 0.4, a + 0.4);
                cl(c);
            }
            fl(c, red);
            cairo_restore(c);
            ringPath(c, 0, 0, 15, 7.5);
            st(c, ink, gLine);
        },
        [](cairo_t* c) {  // submarine
            mv(c, 3, -7);
            ln(c, 3, -14);
            ln(c, 8, -14);
            thick(c, grey, 1.8);
            rr(c, -5, -9, 10, 6, 2);
            sh(c, gold);
            poly(c, {-11, 0, -15.5, -5, -15.5, 5});
            sh(c, gold);
            ell(c, 0, 2, 13, 7);
            sh(c, yellow);
            for (int i = -1; i <= 1; ++i) {
                circle(c, i * 6, 2, 2.3);
                sh(c, sky);
            }
        },
        [](cairo_t* c) {  // treasure chest
            rr(c, -14, -2, 28, 15, 1.5);
            sh(c, wood);
            mv(c, -14, -2);
            cv(c, -14, -12, 14, -12, 14, -2);
            cl(c);
            sh(c, brown);
            rr(c, -10, -5, 4, 18, 0.5);
            rr(c, 6, -5, 4, 18, 0.5);
            sh(c, gold);
            rr(c, -3, -4, 6, 7, 1);
            sh(c, gold);
            circle(c, 0, -1, 1);
            fl(c, ink);
        },
        [](cairo_t* c) {  // spiral shell
            mv(c, -13, 10);
            cv(c, -15, 2, -8, -10, 4, -15);
            cv(c, 10, -8, 14, 2, 13, 10);
            cv(c, 6, 14, -6, 14, -13, 10);
            cl(c);
            sh(c, sand);
            cairo_new_sub_path(c);
            for (int i = 0; i <= 60; ++i) {
                double t = i / 60.0, a = -kPi / 2 + t * 9, r = 1 + t * 9;
                // With no current point, the first cairo_line_to acts as a move, to (1, 1). The
                // angle then grows by 9 radians, about 1.4 turns, while r goes from 1 to 10.
                cairo_line_to(c, 1 + r * std::cos(a) * 0.9, 2 + r * std::sin(a));
            }
            st(c, alpha(darker(sand, 0.45), 0.9), 1.3);
        },
        [](cairo_t* c) {  // message in a bottle
            cairo_save(c);
            // The bottle is described upright and tilted as a whole by about 34 degrees. The cork
            // end at (0, -16) lands near (-9, -13.2), the upper left.
            cairo_rotate(c, -0.6);
            rr(c, -7, -6, 14, 21, 4);
            sh(c, alpha(hex(0x6fcf8f), 0.9));
            rr(c, -3, -13, 6, 8, 1.5);
            sh(c, alpha(hex(0x6fcf8f), 0.9));
            rr(c, -3.5, -16, 7, 4, 1);
            sh(c, wood);
            rr(c, -4, -1, 8, 11, 1);
            sh(c, cream);
            mv(c, -2, 2);
            ln(c, 2, 2);
            mv(c, -2, 5);
            ln(c, 2, 5);
            st(c, alpha(ink, 0.7), 0.8);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // coral
            mv(c, 0, 15);
            ln(c, 0, -2);
            ln(c, -7, -9);
            ln(c, -7, -14);
            mv(c, 0, 4);
            ln(c, 8, -4);
            ln(c, 8, -13);
            mv(c, 0, -2);
            ln(c, 2, -12);
            mv(c, -3, 8);
            ln(c, -11, 2);
            ln(c, -13, -4);
            mv(c, 8, -4);
            ln(c, 13, -8);
            // One call after the last branch gives the whole coral the same colour and width. The
            // sand follows, to cover the foot of the trunk.
            thick(c, hex(0xff7a7a), 3.6);
            rr(c, -9, 12, 18, 4, 2);
            sh(c, sand);
        },
    };
    return d;
}
