// Deck 4, "Space": rockets, planets and other things of the night sky.
#include "decks.hpp"

#include <cmath>

using namespace pal;

namespace {
// Builds the Space deck: spaceDeck returns a DeckArt whose faces are lambdas, each drawing one
// picture around the origin on a given cairo context. Parts are painted from back to front, and
// several pictures rely on this to hide joints or to pass one part both behind and in front of
// another. Transforms, clips and dash patterns live in the context, so the faces undo them once
// the part that needs them is done. The line width gLine is state shared beyond this function: the
// constellation sets it and the earth's rim reads it.
constexpr double kPi = 3.14159265358979323846;
}

// The lambdas capture nothing and take their whole input from the context argument and globals, so
// they stay valid after this function has returned.
DeckArt spaceDeck() {
    DeckArt d{"Space", hex(0x5b3ba8), hex(0xfff1a8), patternStars, {}, 0};
    d.faces = {
        [](cairo_t* c) {  // rocket
            mv(c, -3.5, 9);
            cv(c, -4, 13, -1, 15, 0, 17);
            cv(c, 1, 15, 4, 13, 3.5, 9);
            cl(c);
            sh(c, orange);
            // The fins come before the hull, which then covers their inner edges at x = -5 and 5.
            poly(c, {-5, 0, -10, 6, -10, 11, -5, 8});
            sh(c, red);
            poly(c, {5, 0, 10, 6, 10, 11, 5, 8});
            sh(c, red);
            mv(c, 0, -16);
            cv(c, 7, -10, 7, 2, 5, 9);
            ln(c, -5, 9);
            cv(c, -7, 2, -7, -10, 0, -16);
            cl(c);
            sh(c, white);
            // The red nose starts from the same tip as the hull, (0, -16), and lies over the
            // white, so a change to the hull's top has to be repeated here.
            mv(c, 0, -16);
            cv(c, 3.5, -13, 5, -10.5, 5.5, -9);
            ln(c, -5.5, -9);
            cv(c, -5, -10.5, -3.5, -13, 0, -16);
            cl(c);
            sh(c, red);
            circle(c, 0, -2, 3.2);
            sh(c, sky);
        },
        [](cairo_t* c) {  // ringed planet
            cairo_save(c);
            cairo_rotate(c, -0.35);
            cairo_new_sub_path(c);
            cairo_save(c);
            cairo_scale(c, 1, 0.32);
            // The ring is split so that the globe can sit inside it. This first half, pi to 2 pi,
            // is the upper one and gets covered by the globe as the far side.
            cairo_arc(c, 0, 0, 16, kPi, 2 * kPi);
            // Restoring before painting keeps the squashed path but drops the 0.32 scale, so the
            // line has even thickness. The ring becomes 16 wide and 16 * 0.32 = 5.12 high,
            // measured from the centre.
            cairo_restore(c);
            thick(c, sand, 2.6);
            circle(c, 0, 0, 10);
            sh(c, orange);
            cairo_save(c);
            circle(c, 0, 0, 10);
            cairo_clip(c);
            // The bands run to x = -12 and 12, past the globe's radius of 10, and the clip trims
            // them to its edge.
            mv(c, -12, -3.5);
            ln(c, 12, -3.5);
            mv(c, -12, 3);
            ln(c, 12, 3);
            st(c, alpha(darker(orange, 0.2), 0.8), 2);
            cairo_restore(c);
            cairo_new_sub_path(c);
            cairo_save(c);
            cairo_scale(c, 1, 0.32);
            // The lower half, 0 to pi, is painted after the globe and so passes in front of it.
            // Radius and scale must match the first half or the ends will not meet.
            cairo_arc(c, 0, 0, 16, 0, kPi);
            cairo_restore(c);
            thick(c, sand, 2.6);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // flying saucer
            cairo_new_sub_path(c);
            cairo_arc(c, 0, -1, 7.5, kPi, 2 * kPi);
            cl(c);
            sh(c, alpha(sky, 1));
            gleam(c, -3, -4.5, 1.6, 2.4, 30, 0.8);
            // The hull's top is at 2 - 5.5 = -3.5, so it hides the flat base of the dome at y =
            // -1.
            ell(c, 0, 2, 16, 5.5);
            sh(c, silver);
            circle(c, -9, 2.5, 1.5);
            circle(c, 0, 4, 1.5);
            circle(c, 9, 2.5, 1.5);
            fl(c, yellow);
            // Painted last and partly transparent, the beam starts at y = 7 and overlaps the
            // hull's lower edge at 7.5 without hiding it.
            poly(c, {-5, 7, 5, 7, 9, 16, -9, 16});
            fl(c, alpha(hex(0xfff6a0), 0.55));
        },
        [](cairo_t* c) {  // crescent moon
            crescent(c, -1, 0, 14, 7, -4, 11.5);
            sh(c, hex(0xfff1a8));
            circle(c, -8, -2, 1.6);
            circle(c, -4, 8, 2.2);
            fl(c, alpha(darker(gold, 0.1), 0.5));
            star(c, 10, 7, 4, 4, 1.2, -90);
            star(c, 6, -12, 4, 2.6, 0.8, -90);
            fl(c, yellow);
        },
        [](cairo_t* c) {  // smiling star
            star(c, 0, 1.5, 5, 16, 7.5);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            sh(c, yellow);
            circle(c, -3, 0, 1.4);
            circle(c, 3, 0, 1.4);
            fl(c, ink);
            cairo_new_sub_path(c);
            // Leaving out 0.3 radians at both ends keeps the arc to the bottom of the circle,
            // which gives a smile with its lowest point at y = 5.1.
            cairo_arc(c, 0, 2.5, 2.6, 0.3, kPi - 0.3);
            st(c, ink, 1.1);
        },
        [](cairo_t* c) {  // comet
            mv(c, 3, -12);
            cv(c, -4, -6, -10, 4, -15, 15);
            cv(c, -4, 10, 6, 3, 12, -3);
            cl(c);
            sh(c, alpha(cyan, 1));
            mv(c, 4, -9);
            cv(c, -1, -4, -5, 3, -9, 10);
            cv(c, -2, 6, 4, 1, 9, -4);
            cl(c);
            fl(c, alpha(white, 0.8));
            // The head hides the blunt ends of both tails. The outer tail's corners (3, -12) and
            // (12, -3) are about 6.4 from the head's centre, just inside its radius of 6.5.
            circle(c, 7, -7, 6.5);
            sh(c, hex(0xfff1a8));
        },
        [](cairo_t* c) {  // alien
            mv(c, -4, -11);
            ln(c, -8, -16);
            mv(c, 4, -11);
            ln(c, 8, -16);
            thick(c, lime, 1.4);
            circle(c, -8, -16, 2.2);
            sh(c, pink);
            circle(c, 8, -16, 2.2);
            sh(c, pink);
            mv(c, 0, 15);
            cv(c, -8, 15, -14, 2, -14, -3);
            cv(c, -14, -10, -7, -13, 0, -13);
            cv(c, 7, -13, 14, -10, 14, -3);
            cv(c, 14, 2, 8, 15, 0, 15);
            cl(c);
            sh(c, lime);
            // The two eyes tilt by opposite angles to mirror each other. Their gleams do not
            // mirror: both sit 1 unit left of the eye's centre, as if lit from one side.
            ell(c, -5.5, -1, 3.6, 5.5, -30);
            fl(c, ink);
            ell(c, 5.5, -1, 3.6, 5.5, 30);
            fl(c, ink);
            gleam(c, -6.5, -3, 1, 1.5, -30, 0.9);
            gleam(c, 4.5, -3, 1, 1.5, 30, 0.9);
            mv(c, -2.5, 8);
            cv(c, -1, 9.5, 1, 9.5, 2.5, 8);
            st(c, ink, 1.1);
        },
        [](cairo_t* c) {  // satellite
            cairo_save(c);
            cairo_rotate(c, -0.5);
            mv(c, -6, 0);
            ln(c, -9, 0);
            mv(c, 6, 0);
            ln(c, 9, 0);
            st(c, ink, 1.5);
            for (int side = -1; side <= 1; side += 2) {
                // x is the panel's left edge, so it cannot simply be multiplied by side. The left
                // panel covers -17 to -9 and the right one 9 to 17, which meets the struts ending
                // at -9 and 9.
                double x = side < 0 ? -17 : 9;
                rr(c, x, -5, 8, 10, 0.8);
                sh(c, blue);
                mv(c, x + 4, -5);
                ln(c, x + 4, 5);
                mv(c, x, 0);
                ln(c, x + 8, 0);
                st(c, alpha(white, 0.7), 0.7);
            }
            rr(c, -6, -6, 12, 12, 1.5);
            sh(c, gold);
            mv(c, 0, -6);
            ln(c, 0, -10);
            st(c, ink, 1.2);
            cairo_new_sub_path(c);
            // The arc from 0 to pi gives the lower half of the circle, a bowl open to the top. It
            // reaches down to y = -8 and covers the mast's end at -10.
            cairo_arc(c, 0, -12, 4, 0, kPi);
            cl(c);
            sh(c, silver);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // astronaut helmet
            rr(c, -10, 9, 20, 6, 2);
            sh(c, grey);
            circle(c, 0, -1, 13);
            sh(c, white);
            rr(c, -9, -8, 18, 13, 6);
            sh(c, navy);
            gleam(c, -4, -4, 3, 1.6, -25, 0.7);
            circle(c, 5, 1, 1);
            fl(c, alpha(white, 0.7));
        },
        [](cairo_t* c) {  // telescope
            mv(c, 0, 2);
            ln(c, -8, 16);
            mv(c, 0, 2);
            ln(c, 8, 16);
            mv(c, 0, 2);
            ln(c, 0, 16);
            thick(c, brown, 1.6);
            cairo_save(c);
            cairo_rotate(c, -0.45);
            rr(c, -13, -3, 20, 7, 2);
            sh(c, blue);
            rr(c, 7, -4.5, 7, 10, 1.5);
            sh(c, navy);
            rr(c, -16, -1.8, 4, 4.6, 1);
            sh(c, gold);
            // The tilt applies to the tube alone. The pivot that follows is placed upright at (0,
            // 2), where the three legs meet, and covers that joint.
            cairo_restore(c);
            circle(c, 0, 2, 2);
            sh(c, gold);
        },
        [](cairo_t* c) {  // earth
            circle(c, 0, 0, 14);
            sh(c, blue);
            cairo_save(c);
            // The clip repeats the globe's circle because some land points lie outside it: (-12,
            // -8) is about 14.4 from the centre, against a radius of 14.
            circle(c, 0, 0, 14);
            cairo_clip(c);
            mv(c, -12, -8);
            cv(c, -6, -12, 0, -9, -2, -4);
            cv(c, -4, 0, 2, 2, -1, 6);
            cv(c, -4, 10, -10, 6, -12, 2);
            cl(c);
            mv(c, 4, -12);
            cv(c, 10, -12, 14, -6, 12, 0);
            cv(c, 10, 4, 6, 0, 5, -4);
            cv(c, 4, -7, 1, -9, 4, -12);
            cl(c);
            mv(c, 4, 8);
            cv(c, 8, 6, 10, 10, 6, 14);
            cv(c, 3, 14, 2, 11, 4, 8);
            cl(c);
            shFlat(c, green);
            cairo_restore(c);
            // The rim is traced again after the clip is lifted, so it lies over the land that runs
            // up to the edge.
            circle(c, 0, 0, 14);
            st(c, ink, gLine);
            gleam(c, -6, -7, 3, 1.6, -40, 0.5);
        },
        [](cairo_t* c) {  // spiral galaxy
            circle(c, 0, 0, 15);
            // The gradient shares the disc's centre and radius of 15. Its alpha falls from 0.9 to
            // 0 at that radius, so the glow fades out without a visible edge.
            cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 15);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.6, 1, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.36, 0.85, 0);
            cairo_set_source(c, g);
            cairo_fill(c);
            // Gives up the reference obtained from the create call. The context holds its own
            // reference from cairo_set_source, and leaving this out would leak the pattern.
            cairo_pattern_destroy(g);
            for (int arm = 0; arm < 2; ++arm) {
                cairo_new_sub_path(c);
                for (int i = 0; i <= 40; ++i) {
                    // The second arm is the first turned by half a turn. The radius grows from 2.5
                    // to 15 over 4.4 radians, about 0.7 of a turn, and the inner ends are hidden
                    // by the core of radius 4.5.
                    double t = i / 40.0, a = arm * kPi + t * 4.4, r = 2.5 + t * 12.5;
                    cairo_line_to(c, r * std::cos(a), r * std::sin(a) * 0.9);
                }
                thick(c, violet, 2.6);
            }
            circle(c, 0, 0, 4.5);
            sh(c, hex(0xfff1a8));
        },
        [](cairo_t* c) {  // asteroid
            poly(c, {-12, -6, -6, -13, 3, -12, 11, -9, 14, 0, 11, 9, 3, 13, -6, 12, -13, 5});
            sh(c, hex(0x9a8a7a));
            circle(c, -4, -4, 3.5);
            circle(c, 5, 4, 4);
            circle(c, 6, -6, 2);
            circle(c, -5, 7, 2);
            shFlat(c, hex(0x7a6a5c));
        },
        [](cairo_t* c) {  // constellation
            static const double kPts[][2] = {{-16, -9}, {-6, -14}, {3, -7}, {4, 4}, {15, 0}, {14, 13}, {1, 15}};
            mv(c, kPts[0][0], kPts[0][1]);
            // The bound 7 is the number of entries in kPts and has to change with the table. Point
            // 0 is the starting point, so the loop begins at 1.
            for (int i = 1; i < 7; ++i) ln(c, kPts[i][0], kPts[i][1]);
            // Returns to point 3, which closes the last four points into a loop and leaves points
            // 0 to 2 as its tail.
            ln(c, kPts[3][0], kPts[3][1]);
            st(c, navy, 1.3);
            gLine = 1.0;
            for (const auto& p : kPts) {
                // The stars come after the connecting line and cover its corners.
                star(c, p[0], p[1], 4, 4.2, 1.5, -90);
                sh(c, yellow);
            }
        },
        [](cairo_t* c) {  // radar dish
            poly(c, {-3, 2, 3, 2, 7, 15, -7, 15});
            sh(c, grey);
            cairo_save(c);
            // The dish, its arm and the receiver are described level and tilted together by about
            // 34 degrees. The stand is painted beforehand, so it stays upright and behind the
            // dish.
            cairo_rotate(c, -0.6);
            mv(c, -14, -2);
            cv(c, -8, 8, 8, 8, 14, -2);
            cl(c);
            sh(c, white);
            mv(c, 0, 4.5);
            ln(c, 0, -9);
            st(c, ink, 1.3);
            circle(c, 0, -9, 2.2);
            sh(c, red);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // flag on the moon
            mv(c, -16, 16);
            cv(c, -10, 7, 10, 7, 16, 16);
            cl(c);
            sh(c, silver);
            mv(c, -6, 11);
            ln(c, -6, -15);
            thick(c, grey, 1.6);
            // The cloth begins and ends at x = -6, the pole's own x, and is painted over the pole.
            mv(c, -6, -15);
            cv(c, 0, -17, 5, -12, 12, -14);
            ln(c, 12, -3);
            cv(c, 5, -1, 0, -6, -6, -4);
            cl(c);
            sh(c, red);
            star(c, 1, -9, 5, 3, 1.3);
            fl(c, white);
        },
        [](cairo_t* c) {  // lunar lander
            mv(c, -7, 3);
            ln(c, -13, 14);
            mv(c, 7, 3);
            ln(c, 13, 14);
            // The pads are centred on the leg ends: x from -16 to -10 surrounds -13, and the right
            // side mirrors this.
            mv(c, -16, 14);
            ln(c, -10, 14);
            mv(c, 10, 14);
            ln(c, 16, 14);
            thick(c, grey, 1.6);
            // The eight corners are 45 degrees apart, so a turn of half that, 22.5, puts flat
            // sides rather than corners at the top and bottom.
            regular(c, 0, -7, 8, 8, 22.5);
            sh(c, silver);
            circle(c, 0, -7, 3);
            sh(c, navy);
            rr(c, -10, -1, 20, 8, 1.5);
            sh(c, gold);
            poly(c, {-3, 7, 3, 7, 5, 11, -5, 11});
            sh(c, slate);
        },
        [](cairo_t* c) {  // rover
            mv(c, 6, -2);
            ln(c, 6, -12);
            st(c, ink, 1.4);
            rr(c, 3, -15, 7, 4, 1);
            sh(c, slate);
            rr(c, -14, -3, 28, 10, 2);
            sh(c, white);
            rr(c, -12, -9, 12, 6, 1);
            sh(c, blue);
            // Wheels stand at x = -10, 0 and 10. With radius 4.5 they leave a gap of 1 between
            // neighbours. The hub is painted after its wheel, in the same pass.
            for (int i = -1; i <= 1; ++i) {
                circle(c, i * 10, 10, 4.5);
                sh(c, slate);
                circle(c, i * 10, 10, 1.5);
                fl(c, silver);
            }
        },
        [](cairo_t* c) {  // planet with a moon
            cairo_save(c);
            cairo_scale(c, 1, 0.45);
            circle(c, 0, 0, 15);
            // The scale is undone before the orbit is painted, so that its line and dashes are not
            // flattened. The path itself remains an ellipse of 15 by 6.75.
            cairo_restore(c);
            double dash[] = {2, 2};
            cairo_set_dash(c, dash, 2, 0);
            st(c, alpha(navy, 0.8), 1);
            // A dash count of 0 turns dashing off again. Otherwise it would stay set in the
            // context and affect lines drawn for the planet and the moon.
            cairo_set_dash(c, nullptr, 0, 0);
            circle(c, 0, 0, 9);
            sh(c, teal);
            gleam(c, -3, -4, 2.5, 1.5, -30);
            // The moon's centre lies almost exactly on the orbit: (12 / 15) squared plus (4 /
            // 6.75) squared is about 0.99.
            circle(c, 12, 4, 3.5);
            sh(c, silver);
        },
        [](cairo_t* c) {  // sun
            for (int i = 0; i < 8; ++i) {
                double a = i * kPi / 4;
                double ca = std::cos(a), sa = std::sin(a), cb = std::cos(a + 0.3), sb = std::sin(a + 0.3),
                       cc = std::cos(a - 0.3), sc = std::sin(a - 0.3);
                // A ray has its tip at radius 16 and its base corners at radius 10, 0.3 radians to
                // either side. The disc of radius 10 painted afterwards covers the straight base,
                // and 0.6 out of 0.785 radians per ray leaves small gaps.
                poly(c, {16 * ca, 16 * sa, 10 * cb, 10 * sb, 10 * cc, 10 * sc});
                sh(c, orange);
            }
            circle(c, 0, 0, 10);
            sh(c, yellow);
            gleam(c, -3.5, -4, 2.6, 1.6, -30);
        },
    };
    return d;
}
