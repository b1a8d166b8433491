// The interface pictures: icons, menu buttons, the studio mark, the title,
// the main menu's layers, particles, badges, the heart and the game
// background, plus the two controller pictures the game loads but never shows.
#include "decks.hpp"
#include "fonts.hpp"
#include "paint.hpp"
#include "sheet.hpp"
#include "webicons.hpp"

#include <cmath>
#include <cstring>
#include <string>

using namespace pal;

namespace {

constexpr double kPi = 3.14159265358979323846;

double rad(double deg) { return deg * kPi / 180.0; }

// Pixel-font lettering centred on (x, y), each glyph pixel `unit` wide.
void pixelText(cairo_t* c, const char* text, double x, double y, double unit) {
    // A character takes six units, with no gap after the last: EASY is 4 * 6 - 1 = 23 units wide.
    // Only the shapes are laid down here; the caller colours them afterwards, as pixelLabel does.
    double w = (std::strlen(text) * 6 - 1) * unit;
    for (size_t i = 0; i < std::strlen(text); ++i)
        drawFontGlyph(c, static_cast<unsigned char>(text[i]), x - w / 2 + i * 6 * unit, y - 3.5 * unit, unit);
}

// Outlined pixel lettering: an ink rim one unit wide, then the letters.
void pixelLabel(cairo_t* c, const char* text, double x, double y, double unit, Col col) {
    // The text is laid down eight times, shifted by one unit in each direction including the
    // diagonals, and inked in one go. The centre copy is skipped since the coloured letters cover
    // that place.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) pixelText(c, text, x + dx * unit, y + dy * unit, unit);
    fl(c, ink);
    pixelText(c, text, x, y, unit);
    fl(c, col);
}

// Bold smooth lettering with an ink rim, centred on (x, y).
void boldLabel(cairo_t* c, const std::string& text, double x, double y, double px, Col col, double rim) {
    glyphPath(c, text, x, y, px, Face::SansBold);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    setCol(c, ink);
    cairo_set_line_width(c, rim);
    // The stroke is centred on the outline, and the fill drawn next covers its inner half. A rim
    // of 3.2 therefore shows as 1.6 outside the letters. The path is preserved because the fill
    // needs it again.
    cairo_stroke_preserve(c);
    setCol(c, col);
    cairo_fill(c);
}

// ---- icons (drawn white; the game tints them) ----

void iconDisc(cairo_t* c) {
    circle(c, 16, 16, 13.2);
    fl(c, {0.07, 0.07, 0.13, 0.6});
    circle(c, 16, 16, 13.2);
    st(c, white, 2.2);
    circle(c, 16, 16, 14.6);
    st(c, alpha(ink, 0.8), 0.8);
}

void speaker(cairo_t* c) {
    // Ends at x = 16, which leaves the right half of the disc free for the sound waves or the
    // cross.
    poly(c, {7.5, 13, 11, 13, 16, 8.5, 16, 23.5, 11, 19, 7.5, 19});
    shFlat(c, white);
}

void drawIconFrame(cairo_t* c, int k) {
    gLine = 1.0;
    // The case number is the cell in the sheet, so renumbering moves a picture to another place in
    // the file. Numbers without a case, such as 2 and those from 7 on, leave a clear cell.
    switch (k) {
        case 0:  // pause
            iconDisc(c);
            rr(c, 10.5, 9, 4.2, 14, 1.4);
            rr(c, 17.3, 9, 4.2, 14, 1.4);
            shFlat(c, white);
            break;
        case 1:  // quit
            iconDisc(c);
            mv(c, 11, 11);
            ln(c, 21, 21);
            mv(c, 21, 11);
            ln(c, 11, 21);
            thick(c, white, 3.6);
            break;
        case 3:  // resume
            iconDisc(c);
            poly(c, {12.5, 8.5, 23.5, 16, 12.5, 23.5});
            shFlat(c, white);
            break;
        case 4:  // sound on
            iconDisc(c);
            speaker(c);
            // Without a new sub-path Cairo would draw a straight line from the current point to
            // the start of the arc, tying the two sound waves together.
            cairo_new_sub_path(c);
            cairo_arc(c, 16.5, 16, 4.5, rad(-50), rad(50));
            cairo_new_sub_path(c);
            cairo_arc(c, 16.5, 16, 8, rad(-50), rad(50));
            thick(c, white, 1.8);
            break;
        case 5:  // sound off
            iconDisc(c);
            speaker(c);
            mv(c, 18.5, 12.5);
            ln(c, 24.5, 19.5);
            mv(c, 24.5, 12.5);
            ln(c, 18.5, 19.5);
            thick(c, white, 2.0);
            break;
        case 6:  // selection ring, drawn around an entry
            circle(c, 16, 16, 13.8);
            st(c, alpha(white, 0.3), 4.2);
            circle(c, 16, 16, 13.8);
            st(c, white, 2.2);
            for (int i = 0; i < 4; ++i) {
                // The stars sit on the diagonals at 45, 135, 225 and 315 degrees. The first is at
                // 16 + 13.8 * 0.707, about 25.8, in both directions.
                double a = rad(45 + 90 * i);
                star(c, 16 + 13.8 * std::cos(a), 16 + 13.8 * std::sin(a), 4, 2.6, 0.9, -90);
            }
            fl(c, white);
            break;
        default:
            break;
    }
}

// ---- menu buttons ----

void starRow(cairo_t* c, int n, double y) {
    // Row n - 1 holds the positions for n stars, so n must be 1 to 3; the zeros only pad the
    // shorter rows. With three stars and y = 26 the centres are at heights 29, 25 and 29, a
    // shallow arch.
    static const double kX[3][3] = {{32, 0, 0}, {24, 40, 0}, {17, 32, 47}};
    static const double kY[3][3] = {{0, 0, 0}, {0, 0, 0}, {3, -1, 3}};
    double r = n == 1 ? 11 : (n == 2 ? 9 : 8);
    for (int i = 0; i < n; ++i) {
        star(c, kX[n - 1][i], y + kY[n - 1][i], 5, r, r * 0.45);
        sh(c, yellow);
    }
}

void difficultyButton(cairo_t* c, int k) {
    static const Col kCols[3] = {hex(0x3fbf5a), hex(0xf0a12a), hex(0xe24848)};
    static const char* const kWords[3] = {"EASY", "NORMAL", "HARD"};
    gLine = 2.0;
    // Each difficulty has its own outline too: a disc, a rounded square and
    // an octagon, so the three differ without colour.
    auto tile = [&](double grow) {
        // grow moves the outline in or out around the same centre, so the shadow, the face and the
        // inner line keep one shape. For the square, 1.5 gives a corner at 4.5 and a side of 55,
        // whose middle is still 32.
        if (k == 0)
            circle(c, 32, 32, 27 + grow);
        else if (k == 1)
            rr(c, 6 - grow, 6 - grow, 52 + 2 * grow, 52 + 2 * grow, 11 + grow);
        else
            regular(c, 32, 32, 8, 28.5 + grow, 22.5);
    };
    // Drawn from back to front: the larger dark shape first, then the face over it, then the light
    // inner line. Another order would hide the smaller parts.
    tile(1.5);
    fl(c, {0, 0, 0, 0.3});
    tile(0);
    sh(c, kCols[k]);
    tile(-3);
    st(c, alpha(white, 0.45), 1.2);
    gleam(c, 24, 14, 10, 3.2, -8, 0.35);
    gLine = 1.2;
    // One star for the first difficulty up to three for the last, so the rank can also be read
    // without the word or the colour.
    starRow(c, k + 1, 26);
    pixelLabel(c, kWords[k], 32, 47, 1, white);
}

void trophy(cairo_t* c, double x, double y, double s) {
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_scale(c, s, s);
    // handles
    cairo_new_sub_path(c);
    // The two arcs are mirror images. The left one runs from 90 up to 270 degrees; the right one
    // goes backwards from 90 to -90, through 0, so it bulges to the right. They come before the
    // cup, which covers their inner ends.
    cairo_arc(c, -10, -6, 5, rad(90), rad(270));
    cairo_new_sub_path(c);
    cairo_arc_negative(c, 10, -6, 5, rad(90), rad(-90));
    thick(c, gold, 2.4);
    // cup
    mv(c, -11, -13);
    ln(c, 11, -13);
    cv(c, 11, -1, 6, 4, 0, 4);
    cv(c, -6, 4, -11, -1, -11, -13);
    cl(c);
    sh(c, gold);
    rr(c, -2.5, 3, 5, 6, 1);
    sh(c, gold);
    rr(c, -8, 8.5, 16, 5, 1.5);
    sh(c, wood);
    star(c, 0, -5, 5, 4.5, 2);
    fl(c, lighter(gold, 0.7));
    gleam(c, -6, -9, 1.5, 3, 10);
    cairo_restore(c);
}

void drawButtonFrame(cairo_t* c, int k) {
    // Frames 0 to 2 index the tables in difficultyButton, which have three entries. Frames 3 to 13
    // match no branch and stay clear, though the sheet still keeps their cells.
    if (k <= 2) {
        difficultyButton(c, k);
    } else if (k == 14) {  // badge list
        gLine = 1.6;
        circle(c, 32, 33.5, 25);
        fl(c, {0, 0, 0, 0.3});
        circle(c, 32, 32, 25);
        sh(c, hex(0x3a4fa8));
        circle(c, 32, 32, 21.5);
        st(c, alpha(white, 0.5), 1.2);
        trophy(c, 32, 31, 1.15);
    } else if (k == 15) {  // selection mark over the chosen difficulty
        rr(c, 2.5, 2.5, 59, 59, 16);
        st(c, alpha(hex(0xfff27a), 0.45), 5);
        rr(c, 2.5, 2.5, 59, 59, 16);
        st(c, hex(0xfffbd0), 2.4);
        static const double kCorners[4][2] = {{8, 8}, {56, 8}, {8, 56}, {56, 56}};
        for (const auto& p : kCorners) star(c, p[0], p[1], 4, 6, 1.6, -90);
        fl(c, white);
    }
}

// ---- controller pictures (loaded, never shown) ----

void drawDpadFrame(cairo_t* c, int k) {
    gLine = 1.2;
    if (k == 0) {
        poly(c, {12, 4, 20, 4, 20, 12, 28, 12, 28, 20, 20, 20, 20, 28, 12, 28, 12, 20, 4, 20, 4, 12, 12, 12});
        sh(c, slate);
        circle(c, 16, 16, 2.5);
        fl(c, darker(slate, 0.3));
    } else if (k >= 1 && k <= 4) {
        cairo_save(c);
        cairo_translate(c, 16, 16);
        // One arrow pointing up serves four directions. Each step turns it by a quarter, clockwise
        // on Cairo's downward y axis: frame 1 is up, 2 right, 3 down and 4 left.
        cairo_rotate(c, (k - 1) * kPi / 2);
        poly(c, {0, -11, 10, 1, 4, 1, 4, 10, -4, 10, -4, 1, -10, 1});
        // The path survives cairo_restore, which brings back the transformation but not the path.
        // The arrow is therefore coloured in the unrotated coordinates of the frame.
        cairo_restore(c);
        sh(c, silver);
    } else if (k == 5) {
        circle(c, 16, 16, 10);
        sh(c, red);
    }
}

void drawIcadeFrame(cairo_t* c, int k) {
    gLine = 1.6;
    if (k == 0) {
        rr(c, 14, 44, 36, 12, 4);
        sh(c, slate);
        mv(c, 32, 46);
        ln(c, 32, 24);
        thick(c, silver, 4);
        circle(c, 32, 19, 9);
        sh(c, red);
        gleam(c, 29, 16, 3, 2, -30);
    } else {
        circle(c, 32, 34, 20);
        sh(c, slate);
        circle(c, 32, 31, 15);
        sh(c, blue);
        gleam(c, 27, 25, 5, 3, -30);
    }
}

// ---- studio mark ----

void drawStudioMark(cairo_t* c) {
    // Drawn at 0.8 of the frame: at half size, as the credits button near the
    // bottom edge, the whole disc stays on screen.
    cairo_translate(c, 128, 128);
    // Together with the translations around it this shrinks the drawing about (128, 128), so the
    // code below can keep full-frame coordinates. The disc of radius 104 comes out as 83.2,
    // reaching from 44.8 to 211.2.
    cairo_scale(c, 0.8, 0.8);
    cairo_translate(c, -128, -128);
    gLine = 4;
    circle(c, 128, 134, 104);
    fl(c, {0, 0, 0, 0.3});
    circle(c, 128, 128, 104);
    sh(c, hex(0x27336b));
    // soft rays behind the cards
    cairo_save(c);
    circle(c, 128, 128, 92);
    // The rays are triangles reaching 130 from the centre, well past the inner circle of 92, and
    // the clip trims them to it. The restore after them lifts the clip, without which the rim and
    // the cards would be cut as well.
    cairo_clip(c);
    for (int i = 0; i < 12; ++i) {
        // Each ray covers 14 of every 30 degrees, leaving gaps of 16.
        double a0 = rad(i * 30), a1 = rad(i * 30 + 14);
        poly(c, {128, 128, 128 + 130 * std::cos(a0), 128 + 130 * std::sin(a0), 128 + 130 * std::cos(a1),
                 128 + 130 * std::sin(a1)});
    }
    fl(c, alpha(hex(0x4a5cb0), 0.55));
    cairo_restore(c);
    circle(c, 128, 128, 92);
    st(c, cream, 5);
    // ring of dots between the rims
    for (int i = 0; i < 24; ++i) {
        double a = rad(i * 15);
        // At 98.5 from the centre with a radius of 2, the dots stay between 96.5 and 100.5, so
        // they fit between the inner circle of 92 and the disc's edge of 104.
        circle(c, 128 + 98.5 * std::cos(a), 128 + 98.5 * std::sin(a), 2);
    }
    fl(c, alpha(cream, 0.8));
    // two fanned cards, one with a heart and one with a star
    auto card = [&](double x, double y, double rot, Col face, bool withHeart) {
        cairo_save(c);
        cairo_translate(c, x, y);
        cairo_rotate(c, rad(rot));
        gLine = 4;
        // The shadow has the size of the face but lies 2 right and 3 down of it. The face runs
        // from -32 to 28, so its middle is at x = -2, which is why the symbols are placed there.
        rr(c, -30, -41, 60, 82, 10);
        fl(c, {0, 0, 0, 0.25});
        rr(c, -32, -44, 60, 82, 10);
        sh(c, face);
        rr(c, -25, -37, 46, 68, 6);
        st(c, alpha(white, 0.7), 2.5);
        gLine = 3.5;
        if (withHeart)
            heart(c, -2, -5, 17);
        else
            star(c, -2, -2, 5, 21, 9);
        sh(c, withHeart ? red : yellow);
        cairo_restore(c);
    };
    // The cards overlap, so the order decides which is in front: the one with the star covers the
    // one with the heart.
    card(100, 130, -14, hex(0x2fb7a8), true);
    card(158, 126, 12, hex(0xf4f0e6), false);
    // a sparkle where the cards meet
    gLine = 2.5;
    star(c, 128, 62, 4, 17, 4.5, -90);
    sh(c, hex(0xfff1a8));
    star(c, 186, 186, 4, 9, 2.5, -90);
    sh(c, hex(0xfff1a8));
}

// ---- title logo ----

void drawTitle(cairo_t* c) {
    // The word must have six letters, because the tables of tilt, lift and colour and the loops
    // below are fixed at that length.
    const char* word = "Velkin";
    const double px = 60;
    // Letters are placed one by one with a little bounce and tilt.
    static const double kTilt[6] = {-6, 4, -3, 5, -4, 6};
    static const double kLift[6] = {0, -3, 1, -2, 2, -3};
    static const Col kFill[6] = {hex(0xffd23c), hex(0xff9f3a), hex(0x7ad85a), hex(0x4cc8ec), hex(0xc27ae8),
                                 hex(0xff7aa8)};
    double widths[6], total = 0;
    for (int i = 0; i < 6; ++i) {
        double w, h;
        glyphSize(c, std::string(1, word[i]), px, Face::SansBold, &w, &h);
        // A first run over the letters collects their widths, with 3 units of spacing each,
        // because the total must be known before the word can be centred on x = 128.
        widths[i] = w + 3;
        total += widths[i];
    }
    double x = 128 - total / 2;
    // Each pass covers the whole word before the next begins. Drawn letter by letter instead, the
    // thick rim and shadow of one letter would lie over the finished face of its neighbour.
    for (int pass = 0; pass < 3; ++pass) {
        double cx = x;
        for (int i = 0; i < 6; ++i) {
            std::string ch(1, word[i]);
            double h, w;
            glyphSize(c, ch, px, Face::SansBold, &w, &h);
            // Letters share a baseline, so centre each by its own height.
            double base = 70 + kLift[i];
            // Drawing happens around the letter's centre so that the tilt turns it in place. With
            // no lift, a letter 40 high gets its centre at 70 - 20 = 50 and its foot at 70.
            double gx = cx + widths[i] / 2, gy = base - h / 2;
            cairo_save(c);
            cairo_translate(c, gx, gy);
            cairo_rotate(c, rad(kTilt[i]));
            if (pass == 0) {  // drop shadow
                glyphPath(c, ch, 2, 5, px, Face::SansBold);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                setCol(c, {0.05, 0.02, 0.12, 0.45});
                cairo_set_line_width(c, 9);
                cairo_stroke_preserve(c);
                cairo_fill(c);
            } else if (pass == 1) {  // ink rim
                glyphPath(c, ch, 0, 0, px, Face::SansBold);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                setCol(c, ink);
                // Half of this width falls inside the letter and is covered by the last pass, so
                // about 4 units of rim remain visible.
                cairo_set_line_width(c, 8);
                cairo_stroke(c);
            } else {  // fill with a light top
                glyphPath(c, ch, 0, 0, px, Face::SansBold);
                // The gradient is set while the letter's own transformation is active, so it is
                // measured from the letter's centre and tilts along with it. Short and tall
                // letters alike run through all the shades.
                cairo_pattern_t* g = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
                Col top = lighter(kFill[i], 0.55), bottom = darker(kFill[i], 0.1);
                cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
                cairo_pattern_add_color_stop_rgb(g, 0.55, kFill[i].r, kFill[i].g, kFill[i].b);
                cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
                cairo_set_source(c, g);
                cairo_fill(c);
                cairo_pattern_destroy(g);
            }
            cairo_restore(c);
            cx += widths[i];
        }
    }
    // "GAME" on a ribbon under the word
    gLine = 2.5;
    // A dark shape with notched ends, wider than the band drawn over it: it spans 66 to 190 and
    // the band 70 to 186, so the points stick out on both sides.
    mv(c, 66, 88);
    ln(c, 190, 88);
    ln(c, 184, 99);
    ln(c, 190, 110);
    ln(c, 66, 110);
    ln(c, 72, 99);
    cl(c);
    fl(c, {0, 0, 0, 0.35});
    rr(c, 70, 84, 116, 24, 5);
    sh(c, hex(0x2a8fd0));
    rr(c, 73, 87, 110, 18, 3);
    st(c, alpha(white, 0.45), 1.2);
    boldLabel(c, "G A M E", 128, 96, 17, white, 3.5);
    // The first two stars flank the ribbon at 70 units on either side of x = 128; the third is set
    // apart in the upper right corner.
    star(c, 58, 96, 4, 8, 2.2, -90);
    star(c, 198, 96, 4, 8, 2.2, -90);
    star(c, 226, 26, 4, 6, 1.8, -90);
    fl(c, hex(0xfff1a8));
}

// ---- main menu layers ----

void drawMenuBack(cairo_t* c) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.09, 0.08, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 0.30, 0.18, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 0.72, 0.78, 0.38, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.98, 0.66, 0.45);
    cairo_set_source(c, g);
    // Paints the whole cell, so this layer is opaque, unlike the middle layer, which leaves most
    // of its cell clear.
    cairo_paint(c);
    cairo_pattern_destroy(g);
    // a low evening sun
    cairo_pattern_t* sun = cairo_pattern_create_radial(150, 176, 0, 150, 176, 70);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.93, 0.7, 0.95);
    cairo_pattern_add_color_stop_rgba(sun, 0.28, 1, 0.85, 0.55, 0.8);
    // The last stop is fully transparent, and Cairo goes on using it beyond the radius of 70.
    // Painting the whole cell therefore changes nothing outside the glow.
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.6, 0.5, 0);
    cairo_set_source(c, sun);
    cairo_paint(c);
    cairo_pattern_destroy(sun);
    // stars in the dark part of the sky
    unsigned s = 12345;
    for (int i = 0; i < 70; ++i) {
        // A small generator with a fixed start, so the stars are the same on each run; the
        // unsigned overflow is well defined and simply wraps. The values are taken from bit 8
        // upwards because the lowest bits of such a generator repeat quickly.
        s = s * 1103515245u + 12345u;
        double x = (s >> 8) % 256;
        s = s * 1103515245u + 12345u;
        double y = (s >> 8) % 120;
        s = s * 1103515245u + 12345u;
        double r = 0.3 + ((s >> 8) % 100) / 140.0;
        circle(c, x, y, r);
        // Stars fade towards the horizon: opacity is 0.95 at the top, 0.65 at y = 60 and about
        // 0.36 at the lowest possible y, 119.
        fl(c, alpha(white, 0.35 + 0.6 * (1 - y / 120)));
    }
    // far hills
    mv(c, 0, 200);
    cv(c, 40, 180, 70, 188, 100, 196);
    cv(c, 140, 206, 170, 178, 210, 182);
    cv(c, 230, 184, 245, 192, 256, 196);
    ln(c, 256, 256);
    ln(c, 0, 256);
    cl(c);
    fl(c, hex(0x6b3a78));
    mv(c, 0, 214);
    cv(c, 50, 204, 90, 212, 130, 214);
    cv(c, 170, 216, 200, 200, 256, 208);
    ln(c, 256, 256);
    ln(c, 0, 256);
    cl(c);
    fl(c, hex(0x4c2c62));
}

void floatingCard(cairo_t* c, double x, double y, double rot, double scale, double a, int symbol) {
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, rad(rot));
    cairo_scale(c, scale, scale);
    rr(c, -12, -16, 24, 32, 4);
    // The face uses a itself, the edge 1.6 times and the symbol 1.8 times as much: 0.16 gives
    // 0.256 and 0.288. To keep the last one within 1, a must not exceed about 0.55.
    fl(c, alpha(white, a));
    rr(c, -12, -16, 24, 32, 4);
    st(c, alpha(white, a * 1.6), 1.2);
    if (symbol == 0)
        heart(c, 0, -1, 7);
    else if (symbol == 1)
        star(c, 0, 1, 5, 8, 3.5);
    else
        poly(c, {0, -9, 7, 0, 0, 9, -7, 0});
    fl(c, alpha(white, a * 1.8));
    cairo_restore(c);
}

void drawMenuMiddle(cairo_t* c) {
    // A soft halo behind the title and cards drifting around it.
    cairo_pattern_t* halo = cairo_pattern_create_radial(128, 58, 0, 128, 58, 70);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 0.9, 0.35);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 0.9, 0);
    cairo_set_source(c, halo);
    cairo_paint(c);
    cairo_pattern_destroy(halo);
    floatingCard(c, 28, 40, -18, 1.2, 0.16, 0);
    floatingCard(c, 226, 44, 14, 1.0, 0.14, 1);
    floatingCard(c, 22, 128, 10, 0.9, 0.12, 2);
    floatingCard(c, 232, 130, -12, 1.1, 0.14, 0);
    floatingCard(c, 60, 222, 20, 0.8, 0.12, 1);
    floatingCard(c, 200, 218, -8, 0.9, 0.12, 2);
    static const double kSparks[][3] = {{70, 20, 4}, {190, 16, 3}, {44, 86, 3}, {214, 92, 4}, {100, 120, 2.5},
                                        {160, 118, 2.5}, {18, 176, 3}, {240, 180, 3}, {128, 240, 3}};
    // The third number is a size: 4 gives points 6.4 long with an inner radius of 1.6. The stars
    // are gathered first and coloured together after the loop.
    for (const auto& p : kSparks) star(c, p[0], p[1], 4, p[2] * 1.6, p[2] * 0.4, -90);
    fl(c, alpha(white, 0.5));
}

void drawMenuFront(cairo_t* c) {
    // Hills in the foreground with a few flowers; all of it below the buttons.
    mv(c, 0, 176);
    cv(c, 20, 170, 40, 178, 62, 192);
    cv(c, 90, 206, 160, 200, 200, 192);
    cv(c, 220, 186, 240, 168, 256, 166);
    ln(c, 256, 256);
    ln(c, 0, 256);
    cl(c);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 166, 0, 230);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.55, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.10, 0.28, 0.30);
    cairo_set_source(c, g);
    // The path is kept for the light line drawn along the same hill edge just below. Past y = 230
    // the gradient goes on with its last colour down to the bottom.
    cairo_fill_preserve(c);
    cairo_pattern_destroy(g);
    st(c, alpha(hex(0x8de0b0), 0.8), 1.5);
    // bushes at the sides
    gLine = 1.5;
    static const double kBush[][3] = {{14, 172, 11}, {30, 176, 9}, {4, 182, 9}, {238, 162, 12}, {252, 168, 9},
                                      {224, 172, 8}};
    for (const auto& b : kBush) circle(c, b[0], b[1], b[2]);
    // The circles of neighbouring bushes overlap. Under the winding rule the overlaps are filled;
    // with the even-odd rule they would show as holes.
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    fl(c, hex(0x2e7a58));
    // The highlight is a smaller circle moved up and left in proportion to the bush. The first,
    // with radius 11, gets one of radius 4.95 centred at (10.7, 168.15).
    for (const auto& b : kBush) circle(c, b[0] - b[2] * 0.3, b[1] - b[2] * 0.35, b[2] * 0.45);
    fl(c, alpha(hex(0x6fcf8f), 0.45));
    // flowers on the near hill
    static const double kFlowers[][2] = {{46, 190}, {78, 203}, {118, 206}, {172, 201}, {208, 189}};
    int i = 0;
    for (const auto& f : kFlowers) {
        static const Col kPetal[3] = {hex(0xffd23c), hex(0xff8fb8), white};
        // The stem comes first so that the petals and the heart of the flower cover its upper end.
        mv(c, f[0], f[1]);
        ln(c, f[0], f[1] + 7);
        st(c, hex(0x1d5a42), 1.2);
        for (int p = 0; p < 5; ++p) {
            double a = rad(p * 72 - 90);
            circle(c, f[0] + 2.2 * std::cos(a), f[1] + 2.2 * std::sin(a), 1.6);
        }
        // The three petal colours repeat in order, so the fourth and fifth flowers look like the
        // first and second.
        fl(c, kPetal[i++ % 3]);
        circle(c, f[0], f[1], 1.1);
        fl(c, hex(0xf08a2a));
    }
}

// ---- particles ----

void drawPart(cairo_t* c, int k) {
    // The cell is only 8 units wide and clipped, so the shapes stay inside it: a radius of 3.8
    // around 4 leaves 0.2 at the edge. Frames from 4 on stay clear.
    if (k == 0) {
        star(c, 4, 4, 4, 3.8, 1.1, -90);
        fl(c, white);
    } else if (k == 1) {
        cairo_pattern_t* g = cairo_pattern_create_radial(4, 4, 0, 4, 4, 4);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.6);
        // The glow reaches zero exactly at the edge of the cell, 4 units from the centre, so its
        // square border does not show.
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(c, g);
        cairo_paint(c);
        cairo_pattern_destroy(g);
    } else if (k == 2) {
        star(c, 4, 4.3, 5, 3.8, 1.6);
        fl(c, white);
    } else if (k == 3) {
        poly(c, {4, 0.6, 6.2, 4, 4, 7.4, 1.8, 4});
        fl(c, white);
    }
}

// ---- badges ----

void ribbon(cairo_t* c, Col col) {
    // Two slanted bands that cross, the second a little darker to set it apart. Their lower ends
    // at y = 30 lie behind the medal, so drawBadge has to call this before drawing the medal.
    poly(c, {20, 4, 30, 4, 36, 30, 26, 30});
    sh(c, col);
    poly(c, {44, 4, 34, 4, 28, 30, 38, 30});
    sh(c, darker(col, 0.15));
}

void drawBadge(cairo_t* c, int k) {
    // The sheet calls this for frames 0 to 63, but kNum has four entries. It is read only inside
    // the branches for 0 to 3, and later frames stay clear.
    gLine = 1.8;
    static const char* const kNum[4] = {"10", "20", "50", "100"};
    if (k == 0) {  // bronze disc
        ribbon(c, hex(0x3c7ddb));
        circle(c, 32, 40, 18);
        sh(c, hex(0xd08a4a));
        circle(c, 32, 40, 14);
        st(c, alpha(hex(0xffe0b8), 0.7), 1.4);
        boldLabel(c, kNum[k], 32, 40, 15, white, 3.2);
    } else if (k == 1) {  // silver scalloped medal
        ribbon(c, hex(0xe24848));
        cairo_new_sub_path(c);
        for (int i = 0; i <= 48; ++i) {
            // The cosine goes round 12 times, which makes 12 scallops. With 48 steps each scallop
            // gets four points, at radii 20.6, 19, 17.4 and 19. The step for i = 48 returns to the
            // starting point.
            double a = 2 * kPi * i / 48, r = 19 + 1.6 * std::cos(12 * a);
            cairo_line_to(c, 32 + r * std::cos(a), 40 + r * std::sin(a));
        }
        cl(c);
        sh(c, hex(0xc9d2dc));
        circle(c, 32, 40, 13.5);
        st(c, alpha(white, 0.8), 1.4);
        boldLabel(c, kNum[k], 32, 40, 15, white, 3.2);
    } else if (k == 2) {  // gold star
        ribbon(c, hex(0x3fbf5a));
        star(c, 32, 40, 5, 23, 12.5);
        sh(c, gold);
        boldLabel(c, kNum[k], 32, 41.5, 14, white, 3.2);
    } else if (k == 3) {  // crowned trophy shield
        gLine = 1.8;
        // The crown comes before the shield, and its flat base at y = 20 meets the shield's upper
        // edge at the same height, so the two read as one piece.
        poly(c, {14, 20, 20, 6, 26, 15, 32, 3, 38, 15, 44, 6, 50, 20});
        sh(c, gold);
        circle(c, 20, 6, 2.2);
        circle(c, 32, 3, 2.2);
        circle(c, 44, 6, 2.2);
        fl(c, hex(0xe24848));
        mv(c, 10, 20);
        ln(c, 54, 20);
        ln(c, 54, 36);
        cv(c, 54, 50, 42, 58, 32, 62);
        cv(c, 22, 58, 10, 50, 10, 36);
        cl(c);
        sh(c, hex(0x8e5cd9));
        mv(c, 14, 24);
        ln(c, 50, 24);
        ln(c, 50, 36);
        cv(c, 50, 47, 41, 54, 32, 57.5);
        cv(c, 23, 54, 14, 47, 14, 36);
        cl(c);
        st(c, alpha(hex(0xffe27a), 0.9), 1.4);
        boldLabel(c, kNum[k], 32, 38, 14, white, 3.2);
    }
}

void drawHeart(cairo_t* c) {
    gLine = 1.6;
    // The same heart, 2 units lower and half transparent or less, serves as the shadow, so it has
    // to be drawn before the red one.
    heart(c, 16, 17.5, 13);
    fl(c, {0, 0, 0, 0.3});
    heart(c, 16, 15.5, 13);
    sh(c, hex(0xf0374f));
    gleam(c, 9.5, 10, 3.2, 2, -40, 0.7);
}

void drawBackground(cairo_t* c) {
    // A mid-dark warm grey: the deck's tint colours it, the light cards stand
    // out on it and the light score text stays readable over it.
    setCol(c, hex(0x6c6660));
    cairo_paint(c);
    // Soft diamonds on a 32-unit lattice, so the picture tiles seamlessly.
    for (int row = 0; row <= 4; ++row)
        for (int col = 0; col <= 4; ++col) {
            // Rows and columns run to 4, not 3, so that shapes centred on 0 and on 128 are both
            // drawn and the cell's edge cuts them. The right half of a diamond at x = 0 then meets
            // the left half of the one at 128 when copies lie side by side.
            double x = col * 32, y = row * 32;
            poly(c, {x, y - 11, x + 11, y, x, y + 11, x - 11, y});
            circle(c, x + 16, y + 16, 3.5);
        }
    fl(c, hex(0x7a746d));
    for (int row = 0; row <= 4; ++row)
        for (int col = 0; col <= 4; ++col) {
            double x = col * 32, y = row * 32;
            poly(c, {x, y - 5, x + 5, y, x, y + 5, x - 5, y});
        }
    fl(c, hex(0x89827a));
    // A gentle vignette keeps the eye on the board in the middle.
    cairo_pattern_t* v = cairo_pattern_create_radial(64, 64, 30, 64, 64, 96);
    // Clear up to 30 units from the centre, then darker outwards: in a corner, about 90.5 away,
    // the black has an opacity of 0.3 * 60.5 / 66, about 0.28. Being symmetric, it is equally dark
    // on opposite edges.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.3);
    cairo_set_source(c, v);
    cairo_paint(c);
    cairo_pattern_destroy(v);
}

}  // namespace

// ---- the window's icon ----
// Also drawn for the browser page's app icons (webicons.cpp).

// Two cards, one face down, one turned up on a star, and a small star above:
// everything of the icon but its tile.
void drawAppIconCards(cairo_t* c) {
    // Set here as well as in drawAppIcon, because this function is also called on its own and
    // would otherwise take whatever value the last drawing left behind.
    gLine = 1.1;
    // The face-down card, leaning left.
    cairo_save(c);
    cairo_translate(c, 11.5, 17);
    cairo_rotate(c, rad(-14));
    rr(c, -7, -9.5, 14, 19, 2.5);
    sh(c, blue);
    rr(c, -4.5, -7, 9, 14, 1.5);
    st(c, alpha(white, 0.7), 1.0);
    poly(c, {0, -3.5, 2.6, 0, 0, 3.5, -2.6, 0});
    fl(c, alpha(white, 0.85));
    cairo_restore(c);

    // The card turned up, leaning right, in front.
    cairo_save(c);
    // Drawn after the leaning blue card so that it covers part of it. Both cards have the same
    // size around their own origin; only place, tilt and face differ.
    cairo_translate(c, 20.5, 15.5);
    cairo_rotate(c, rad(12));
    rr(c, -7, -9.5, 14, 19, 2.5);
    sh(c, cream);
    star(c, 0, 0.3, 5, 5.6, 2.4);
    sh(c, gold);
    cairo_restore(c);

    star(c, 26.5, 5.5, 4, 2.6, 0.7, -90);
    fl(c, white);
}

// The night-sky gradient of the icon's tile, from y0 down to y1.
cairo_pattern_t* appIconSky(double y0, double y1) {
    // The caller owns the returned pattern and must destroy it, as drawAppIcon does once it has
    // filled the tile.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.14, 0.42);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.30, 0.58);
    return sky;
}

// Two cards on a night-sky tile: one face down, one turned up on a star.
// Bold shapes with few details, so it still reads at 32 pixels.
void drawAppIcon(cairo_t* c) {
    gLine = 1.1;
    rr(c, 1, 1, 30, 30, 7);
    cairo_pattern_t* sky = appIconSky(1, 31);
    cairo_set_source(c, sky);
    // The tile's outline is kept for the ink line that follows. The pattern can be released before
    // that, since the fill is already done.
    cairo_fill_preserve(c);
    cairo_pattern_destroy(sky);
    st(c, ink, 1.2);
    drawAppIconCards(c);
}

std::vector<Sheet> allSheets() {
    std::vector<Sheet> s;
    // Deck numbers start at 1. The order of these calls is the order of the returned list, while
    // each sheet's name decides its file.
    for (int deck = 1; deck <= 8; ++deck) s.push_back(deckSheet(deck));
    s.push_back(pickSheet());
    // The values are name, frame width, frame height, frame count, columns and drawing function.
    // The count is the number of cells in the file, not of pictures drawn: icons keep 16 cells in
    // two rows, many of them clear.
    s.push_back({"common/icons", 32, 32, 16, 8, drawIconFrame});
    s.push_back({"common/Buttons", 64, 64, 16, 8, drawButtonFrame});
    s.push_back({"BadgesA", 64, 64, 64, 8, [](cairo_t* c, int k) { drawBadge(c, k); }});
    s.push_back({"parts", 8, 8, 16, 8, drawPart});
    s.push_back({"heart", 32, 32, 1, 1, [](cairo_t* c, int) { drawHeart(c); }});
    s.push_back(fontSheet());
    s.push_back({"logo", 256, 128, 1, 1, [](cairo_t* c, int) { drawTitle(c); }});
    s.push_back({"common/TamselLogo", 256, 256, 1, 1, [](cairo_t* c, int) { drawStudioMark(c); }});
    // The cells do not follow the stacking order: 0 is the back, 1 the front and 2 the middle. The
    // fourth cell stays clear and completes the grid of two by two.
    s.push_back({"menu", 256, 256, 4, 2, [](cairo_t* c, int k) {
                     if (k == 0) drawMenuBack(c);
                     if (k == 1) drawMenuFront(c);
                     if (k == 2) drawMenuMiddle(c);
                 }});
    s.push_back({"BG_01", 128, 128, 1, 1, [](cairo_t* c, int) { drawBackground(c); }});
    s.push_back({"common/dpad", 32, 32, 16, 8, drawDpadFrame});
    s.push_back({"common/icade", 64, 64, 2, 2, drawIcadeFrame});
    s.push_back({"icon", 32, 32, 1, 1, [](cairo_t* c, int) { drawAppIcon(c); }});
    return s;
}
