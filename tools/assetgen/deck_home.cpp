// Deck 3, "Home": tools and everyday things around the house.
#include "decks.hpp"

#include <cmath>

using namespace pal;

namespace {
// Builds a deck of twenty household pictures as callbacks, each drawing around the origin for the
// card code to scale and place. Parts are painted back to front, so handles, shafts and legs are
// usually drawn first and a later shape hides where they join. Tilted objects are drawn upright
// inside a save, rotate and restore, which keeps their coordinates simple. Rings come from
// ringPath, which only adds to the path, so the caller must fill it.
constexpr double kPi = 3.14159265358979323846;

// A ring: a disc with a round hole, filled as one shape.
void ringPath(cairo_t* c, double x, double y, double r, double hole) {
    circle(c, x, y, r);
    // Starts the hole without a line joining it to the outer circle.
    cairo_new_sub_path(c);
    // The hole runs the opposite way to the disc, so under cairo's default winding rule the two
    // cancel and it stays empty. Running both the same way would fill it.
    cairo_arc_negative(c, x, y, hole, 0, -2 * kPi);
}
}  // namespace

DeckArt homeDeck() {
    DeckArt d{"Home", hex(0xa8692f), hex(0xd9a066), patternChecks, {}, 0};
    d.faces = {
        [](cairo_t* c) {  // key
            // The shaft starts at x = -2, inside the ring's band from -5 to -0.5, so the ring
            // covers its end and nothing shows through the hole.
            mv(c, -2, 2);
            ln(c, 14, 2);
            ln(c, 14, 8);
            mv(c, 9, 2);
            ln(c, 9, 6.5);
            thick(c, gold, 3.2);
            ringPath(c, -8, 2, 7.5, 3);
            sh(c, gold);
        },
        [](cairo_t* c) {  // hammer
            cairo_save(c);
            cairo_rotate(c, -0.5);
            // The handle's top at y = -6 lies under the head, which reaches down to -4 and is
            // painted next.
            rr(c, -2.2, -6, 4.4, 22, 2);
            sh(c, wood);
            poly(c, {-11, -13, 7, -13, 12, -10, 12, -4, 7, -4, -11, -4});
            sh(c, slate);
            gleam(c, -2, -11, 6, 1, 0, 0.4);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // wrench
            cairo_save(c);
            cairo_rotate(c, 0.785);
            rr(c, -2.8, -6, 5.6, 21, 2.8);
            sh(c, silver);
            mv(c, 3, -10);
            ln(c, 3, -16.32);
            // The jaw is a circle of radius 7 with a slot 6 wide. The start angle is acos(3 / 7) =
            // 1.1279, which puts the arc's first point at (3, -16.32), where the line above ends.
            // A new slot width or radius needs both numbers worked out again.
            cairo_arc(c, 0, -10, 7, -1.1279, kPi + 1.1279);
            ln(c, -3, -10);
            cl(c);
            sh(c, silver);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // scissors
            cairo_save(c);
            cairo_translate(c, 0, 1);
            for (int side = -1; side <= 1; side += 2) {
                // Each blade starts on the opposite side of the centre from its tip, so the two
                // cross at the pivot.
                mv(c, -side * 2.5, 2);
                cv(c, side * 1, -3, side * 5, -9, side * 6, -16);
                cv(c, side * 8, -10, side * 5, -3, side * 3, 1);
                cl(c);
                sh(c, silver);
            }
            circle(c, 0, 0, 1.4);
            fl(c, ink);
            ringPath(c, -6, 9, 5, 2.6);
            sh(c, red);
            ringPath(c, 6, 9, 5, 2.6);
            sh(c, red);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // light bulb
            for (int i = 0; i < 5; ++i) {
                // Five rays, 45 degrees apart, run from left over the top to right. Each goes from
                // 13 to 15.5 units out, clear of the glass at radius 10.
                double a = kPi + i * kPi / 4;
                mv(c, 13 * std::cos(a), -5 + 13 * std::sin(a));
                ln(c, 15.5 * std::cos(a), -5 + 15.5 * std::sin(a));
            }
            st(c, gold, 1.6);
            mv(c, -5, 6);
            cv(c, -5, 2, -10, 0, -10, -5);
            // The arc begins at (-10, -5), exactly where the curve before it ends, and passes over
            // the top to (10, -5).
            cairo_arc(c, 0, -5, 10, kPi, 2 * kPi);
            cv(c, 10, 0, 5, 2, 5, 6);
            cl(c);
            sh(c, yellow);
            gleam(c, -4, -8, 2, 3.5, 30);
            // The socket starts at y = 6, on the glass's flat lower edge, and is painted over it.
            rr(c, -5.5, 6, 11, 8, 1.5);
            sh(c, grey);
            mv(c, -5.5, 8.7);
            ln(c, 5.5, 8.7);
            mv(c, -5.5, 11.3);
            ln(c, 5.5, 11.3);
            st(c, ink, 0.9);
            rr(c, -2.5, 14, 5, 2.5, 1);
            fl(c, ink);
        },
        [](cairo_t* c) {  // clock
            circle(c, 0, 0, 15);
            sh(c, blue);
            circle(c, 0, 0, 11.5);
            sh(c, white);
            for (int i = 0; i < 12; ++i) {
                double a = i * kPi / 6;
                // Every third mark is a quarter hour and starts further in, giving it a length of
                // 2.5 instead of 1.
                double r0 = i % 3 ? 9.5 : 8;
                mv(c, r0 * std::cos(a), r0 * std::sin(a));
                ln(c, 10.5 * std::cos(a), 10.5 * std::sin(a));
            }
            st(c, ink, 1);
            mv(c, 0, 0);
            ln(c, 0, -7.5);
            mv(c, 0, 0);
            // The shorter hand points about 27 degrees below the horizontal, so the clock reads
            // close to four.
            ln(c, 5, 2.5);
            st(c, ink, 2);
            circle(c, 0, 0, 1.5);
            fl(c, red);
        },
        [](cairo_t* c) {  // bell
            // The loop reaches down to y = -10, past the bell's top at -12, and is drawn first so
            // that the bell covers its foot.
            ringPath(c, 0, -13, 3, 1.3);
            sh(c, gold);
            mv(c, -13, 9);
            cv(c, -9, 6, -10, -2, -9, -4);
            cv(c, -8, -10, -4, -12, 0, -12);
            cv(c, 4, -12, 8, -10, 9, -4);
            cv(c, 10, -2, 9, 6, 13, 9);
            cl(c);
            sh(c, gold);
            circle(c, 0, 11.5, 3.3);
            sh(c, wood);
            gleam(c, -4.5, -5, 1.5, 4, 10);
        },
        [](cairo_t* c) {  // mug
            mv(c, 1, -15);
            cv(c, -2, -12, 4, -10, 1, -7);
            mv(c, -5, -15);
            cv(c, -8, -12, -2, -10, -5, -7);
            st(c, alpha(grey, 0.9), 1.4);
            // A full ring serves as the handle: the cup's right edge at x = 8 covers its left part
            // and leaves a loop.
            ringPath(c, 9, 4, 6, 3);
            sh(c, teal);
            rr(c, -12, -5, 20, 19, 3);
            sh(c, teal);
            heart(c, -2, 4, 4);
            fl(c, white);
        },
        [](cairo_t* c) {  // pencil
            cairo_save(c);
            // Drawn point down, then turned 45 degrees, which brings the point to the lower right
            // and the eraser to the upper left.
            cairo_rotate(c, -0.785);
            rr(c, -4, -8, 8, 18, 0.5);
            sh(c, yellow);
            mv(c, -1.3, -8);
            ln(c, -1.3, 10);
            mv(c, 1.3, -8);
            ln(c, 1.3, 10);
            st(c, alpha(darker(gold, 0.2), 0.8), 0.8);
            poly(c, {-4, 10, 4, 10, 0, 19});
            sh(c, sand);
            // At y = 15.5 the wooden cone is about 1.56 wide on each side, so a half width of 1.5
            // keeps the lead within it.
            poly(c, {-1.5, 15.5, 1.5, 15.5, 0, 19});
            fl(c, ink);
            rr(c, -4, -12, 8, 4, 0.5);
            sh(c, silver);
            rr(c, -4, -17, 8, 5.5, 2);
            sh(c, pink);
            cairo_restore(c);
        },
        [](cairo_t* c) {  // house
            rr(c, 6, -14, 4, 8, 0.5);
            sh(c, brown);
            rr(c, -11, -2, 22, 16, 1);
            sh(c, cream);
            // The roof comes after the walls and reaches 2 units below their top edge, hiding it.
            poly(c, {-15, 0, 0, -14, 15, 0});
            sh(c, red);
            rr(c, -8, 3, 6, 11, 1);
            sh(c, wood);
            rr(c, 2, 3, 6, 6, 1);
            sh(c, sky);
            mv(c, 5, 3);
            ln(c, 5, 9);
            mv(c, 2, 6);
            ln(c, 8, 6);
            st(c, ink, 0.8);
        },
        [](cairo_t* c) {  // padlock
            mv(c, -7, -1);
            ln(c, -7, -6);
            // The arc joins the two legs over the top. The legs end at y = -1, under the body that
            // starts at -2.
            cairo_arc(c, 0, -6, 7, kPi, 2 * kPi);
            ln(c, 7, -1);
            thick(c, silver, 3.6);
            rr(c, -12, -2, 24, 17, 3);
            sh(c, gold);
            circle(c, 0, 4.5, 2.6);
            // The round hole and the slot below it go into one path, so a single fill makes the
            // keyhole.
            poly(c, {-1.5, 5, 1.5, 5, 2, 10.5, -2, 10.5});
            fl(c, ink);
        },
        [](cairo_t* c) {  // envelope
            rr(c, -15, -10, 30, 21, 2);
            sh(c, white);
            mv(c, -14.5, -9.5);
            ln(c, 0, 2);
            ln(c, 14.5, -9.5);
            mv(c, -14.5, 10.5);
            ln(c, -4, 0);
            mv(c, 14.5, 10.5);
            ln(c, 4, 0);
            st(c, ink, gLine);
            // The heart acts as a seal over the point where the flap lines meet.
            heart(c, 0, 1, 4.5);
            sh(c, red);
        },
        [](cairo_t* c) {  // magnifying glass
            // The handle starts about 11.3 units from the lens centre, between the frame's radii
            // of 8.5 and 11.5, so the frame drawn last hides its end.
            mv(c, 5, 5);
            ln(c, 13, 13);
            thick(c, brown, 4.5);
            // The glass is half a unit larger than the frame's opening, which leaves no gap
            // between them.
            circle(c, -3, -3, 9);
            fl(c, alpha(sky, 0.6));
            gleam(c, -6, -6, 2.5, 4, 45, 0.8);
            ringPath(c, -3, -3, 11.5, 8.5);
            sh(c, slate);
        },
        [](cairo_t* c) {  // book
            // The pages are drawn first and slightly offset, so white shows 3 units past the cover
            // on the right and 2 below it.
            rr(c, -11, -14, 23, 29, 2);
            sh(c, white);
            rr(c, -13, -15, 22, 28, 2);
            sh(c, blue);
            rr(c, -13, -15, 5, 28, 2);
            sh(c, navy);
            rr(c, -5, -10, 11, 6, 1);
            fl(c, alpha(white, 0.85));
            mv(c, -7, 13);
            ln(c, 12, 13);
            st(c, ink, 0.8);
        },
        [](cairo_t* c) {  // camera
            // The hump extends one unit below the body's top edge, which then covers its base.
            rr(c, -6, -12, 10, 5, 1.5);
            sh(c, slate);
            rr(c, -15, -8, 30, 20, 3.5);
            sh(c, slate);
            rr(c, 8, -6, 5, 3, 1);
            fl(c, yellow);
            circle(c, 0, 2, 8);
            sh(c, silver);
            circle(c, 0, 2, 5);
            sh(c, navy);
            gleam(c, -1.8, 0, 1.5, 1.2, 0, 0.8);
        },
        [](cairo_t* c) {  // glasses
            mv(c, -15, -2);
            ln(c, -16, -8);
            mv(c, 15, -2);
            ln(c, 16, -8);
            mv(c, -3, 0);
            cv(c, -2, -3, 2, -3, 3, 0);
            thick(c, ink, 1.4);
            circle(c, -8.5, 1, 7);
            fl(c, alpha(sky, 0.55));
            circle(c, 8.5, 1, 7);
            fl(c, alpha(sky, 0.55));
            // The frame's opening of 6.3 is smaller than the lens radius of 7, so the frame covers
            // the edge of the tinted glass.
            ringPath(c, -8.5, 1, 8.3, 6.3);
            sh(c, red);
            ringPath(c, 8.5, 1, 8.3, 6.3);
            sh(c, red);
            gleam(c, -11, -2, 1.4, 2.2, 30, 0.8);
            gleam(c, 6, -2, 1.4, 2.2, 30, 0.8);
        },
        [](cairo_t* c) {  // teapot
            // The spout and handle both begin inside the body's ellipse, so painting the body
            // after them hides the joints.
            mv(c, 9, 2);
            cv(c, 14, 0, 14, -6, 17, -8);
            cv(c, 16, -3, 14, 6, 10, 8);
            cl(c);
            sh(c, pink);
            ringPath(c, -12, 2, 6, 3);
            sh(c, pink);
            ell(c, 0, 3, 12, 10);
            sh(c, pink);
            rr(c, -7, -9, 14, 4, 2);
            sh(c, lighter(pink, 0.3));
            circle(c, 0, -11, 2.4);
            sh(c, lighter(pink, 0.3));
            mv(c, -10, 5);
            ln(c, 10, 5);
            st(c, alpha(white, 0.8), 1.6);
        },
        [](cairo_t* c) {  // paintbrush
            cairo_save(c);
            cairo_rotate(c, 0.6);
            rr(c, -2.5, -2, 5, 19, 2.5);
            sh(c, wood);
            // The metal band covers the handle's top, and the bristles start on the band's upper
            // edge at y = -7.
            rr(c, -3.5, -7, 7, 6, 1);
            sh(c, silver);
            mv(c, -3.5, -7);
            cv(c, -4, -12, -1, -15, 0, -18);
            cv(c, 1, -15, 4, -12, 3.5, -7);
            cl(c);
            sh(c, blue);
            cairo_restore(c);
            // The paint spot comes after the restore, so its position is in the upright
            // coordinates, not along the tilted brush.
            circle(c, -8, 12, 3);
            sh(c, blue);
        },
        [](cairo_t* c) {  // candle
            rr(c, -6, -3, 12, 18, 2);
            sh(c, cream);
            mv(c, -6, 0);
            cv(c, -4, 0, -4, 5, -2.5, 5);
            cv(c, -1, 5, -1, 1, 1, 1);
            st(c, sand, 1.2);
            // The wick goes in before the flame, which covers its upper end and leaves the lower
            // part showing.
            mv(c, 0, -3);
            ln(c, 0, -6);
            st(c, ink, 1.2);
            mv(c, 0, -16);
            cv(c, 3, -12, 5, -9, 4, -7);
            cv(c, 3, -5, -3, -5, -4, -7);
            cv(c, -5, -9, -3, -12, 0, -16);
            cl(c);
            sh(c, orange);
            ell(c, 0, -8.5, 1.6, 2.6);
            fl(c, yellow);
        },
        [](cairo_t* c) {  // gift box
            rr(c, -12, -3, 24, 17, 1.5);
            sh(c, purple);
            rr(c, -14, -8, 28, 6, 1.5);
            sh(c, violet);
            // The ribbon runs from the lid's top at y = -8 to the box's bottom at 14, so its
            // height must follow any change to either.
            rr(c, -2.5, -8, 5, 22, 0.5);
            sh(c, yellow);
            ell(c, -5, -11, 5, 3, 25);
            sh(c, yellow);
            ell(c, 5, -11, 5, 3, -25);
            sh(c, yellow);
            // The knot is painted last to cover the inner ends of the two mirrored loops.
            circle(c, 0, -9.5, 2.2);
            sh(c, gold);
        },
    };
    return d;
}
