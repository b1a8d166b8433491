// Review mock-ups of the game's screens (see mockup.hpp).
#include "mockup.hpp"

#include "paint.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Composes still pictures of the menu, board, loading and pause screens from the same sheets the
// generator writes, on a 640 by 480 area. Each draw function makes its own Sprites, which renders
// a sheet when it is first needed and keeps it until the function ends. Sprites::draw then cuts
// out one frame, tints it and places it, and text goes through the same path glyph by glyph. Each
// screen is painted from back to front inside a clip, so sprites larger than the screen are cut at
// its edge and the caller's state is restored. Positions and scores are fixed, so nothing is
// random.
constexpr double kPi = 3.14159265358979323846;

// Level-1 renders of the sheets, made on first use.
class Sprites {
public:
    // Keeps a reference, not a copy: the sheets must outlive this object.
    explicit Sprites(const std::vector<Sheet>& sheets) : sheets_(sheets) {}
    // The cache owns its surfaces, so callers of surface() must not destroy what they get, and a
    // Sprites should not be copied.
    ~Sprites() {
        for (auto& [name, surf] : cache_) cairo_surface_destroy(surf);
    }
    // Names must match exactly, case included. An unknown one aborts, so callers need no check.
    const Sheet& sheet(const std::string& name) const {
        for (const Sheet& s : sheets_)
            if (s.name == name) return s;
        std::fprintf(stderr, "assetgen: no sheet %s\n", name.c_str());
        std::abort();
    }
    cairo_surface_t* surface(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        return cache_[name] = sheetSurface(sheet(name), 1);
    }

    // Draws frame k centred on (x, y) scaled by (sx, sy), turned by rotDeg
    // clockwise, its colour multiplied by tint as the game's SetCol does.
    void draw(cairo_t* c, const std::string& name, int k, double x, double y, double sx, double sy,
              Col tint = {1, 1, 1, 1}, double rotDeg = 0) {
        // Copies the frame to a surface of its own, so tinting leaves the cached sheet unchanged
        // and smoothing cannot pull in pixels from neighbouring frames.
        const Sheet& s = sheet(name);
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.fw, s.fh);
        cairo_t* fc = cairo_create(frame);
        // Frames are numbered row by row. In a sheet of 5 columns, frame 7 is column 2, row 1, and
        // the negative offsets bring it to the origin.
        cairo_set_source_surface(fc, surface(name), -(k % s.cols) * s.fw, -(k / s.cols) * s.fh);
        cairo_paint(fc);
        cairo_destroy(fc);
        // Cairo must finish pending drawing before the pixels are touched directly, and be told
        // afterwards that they changed.
        cairo_surface_flush(frame);
        unsigned char* px = cairo_image_surface_get_data(frame);
        int stride = cairo_image_surface_get_stride(frame);
        for (int row = 0; row < s.fh; ++row)
            for (int col = 0; col < s.fw; ++col) {
                unsigned char* p = px + row * stride + col * 4;  // premultiplied B, G, R, A
                // Colours are stored already multiplied by alpha, so they take the tint's alpha as
                // well as its colour. A value of 200 with blue 0.5 and alpha 0.5 becomes 50. The
                // tint's parts must stay within 0 to 1, or the result may not fit a byte.
                p[0] = static_cast<unsigned char>(p[0] * tint.b * tint.a + 0.5);
                p[1] = static_cast<unsigned char>(p[1] * tint.g * tint.a + 0.5);
                p[2] = static_cast<unsigned char>(p[2] * tint.r * tint.a + 0.5);
                p[3] = static_cast<unsigned char>(p[3] * tint.a + 0.5);
            }
        cairo_surface_mark_dirty(frame);
        cairo_save(c);
        // Cairo applies these to the image in reverse: scale, turn, then move. A squeezed sprite
        // is thus squeezed along its own axes.
        cairo_translate(c, x, y);
        cairo_rotate(c, rotDeg * kPi / 180);
        cairo_scale(c, sx, sy);
        cairo_set_source_surface(c, frame, -s.fw / 2.0, -s.fh / 2.0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
        cairo_paint(c);
        cairo_restore(c);
        cairo_surface_destroy(frame);
    }

    // The game's text layout: advance 7 and line height 10 at size 1.
    void text(cairo_t* c, double x, double y, const std::string& str, double size, Col tint, double alignX,
              double alignY) {
        // alignX 0 puts the first glyph's centre at x, 1 centres the line and 2 puts the last
        // glyph there. The 14 characters of the score at size 2 start at 320 - 91 = 229 and end at
        // 411. The count takes in the whole string, line breaks too, so text of several lines fits
        // alignX 0 only.
        double n = double(str.size());
        double px = x - alignX / 2 * (n - 1) * 7 * size, py = y - (alignY - 1) / 2 * 10 * size;
        double cx = px;
        int line = 0;
        for (size_t i = 0; i < str.size(); ++i) {
            unsigned char ch = static_cast<unsigned char>(str[i]);
            // A line break is the two characters backslash and n, not a newline, which is why
            // callers write a doubled backslash. Both are skipped here.
            if (ch == '\\' && i + 1 < str.size() && str[i + 1] == 'n') {
                ++line;
                cx = px;
                ++i;
                continue;
            }
            // The font sheet starts at the space, code 32, so "A" (65) is frame 33. Spaces just
            // advance.
            if (ch > 32) draw(c, "fonts/editundo", ch - 32, cx, py + line * 10 * size, size, size, tint);
            cx += 7 * size;
        }
    }

private:
    const std::vector<Sheet>& sheets_;
    std::map<std::string, cairo_surface_t*> cache_;
};

// Takes colours from 0 to 255 but alpha from 0 to 1.
Col rgb(double r, double g, double b, double a = 1) { return {r / 255, g / 255, b / 255, a}; }

void rect(cairo_t* c, double x, double y, double w, double h, Col col) {
    cairo_rectangle(c, x, y, w, h);
    fl(c, col);
}

}  // namespace

void drawMenuMockup(cairo_t* c, const std::vector<Sheet>& sheets) {
    Sprites sp(sheets);
    const double W = 640, H = 480;
    cairo_save(c);
    cairo_rectangle(c, 0, 0, W, H);
    cairo_clip(c);
    rect(c, 0, 0, W, H, rgb(0, 0, 80));
    sp.draw(c, "menu", 0, W / 2, H / 2, 3, 3);
    sp.draw(c, "menu", 2, 0.4 * W, H / 2, 2, 2);
    sp.draw(c, "menu", 1, W / 2, H / 2, 3, 3);
    sp.draw(c, "logo", 0, 0.4 * W, 0.2 * H, 1, 1);
    rect(c, W - 140, 0, 140, H, rgb(0, 0, 0, 0.75));
    sp.draw(c, "common/icons", 4, 320, 32, 2, 2, rgb(50, 250, 50));
    sp.draw(c, "common/Buttons", 14, 32, 32, 1, 1, rgb(255, 255, 255, 0.75));
    std::string top = "Top 10", last = "Last 10";
    static const int kScores[10] = {48210, 31975, 20480, 12005, 9870, 4415, 1200, 0, 0, 0};
    for (int k = 0; k < 10; ++k) {
        char row[16];
        // Padding to eight characters lines the digits up on the right, since each character
        // advances equally.
        std::snprintf(row, sizeof row, "%8d", kScores[k]);
        top += std::string("\\n") + row;
        // Mixes the order of the first seven scores: k from 0 to 6 picks 0, 3, 6, 2, 5, 1, 4, then
        // it repeats.
        std::snprintf(row, sizeof row, "%8d", kScores[(k * 3) % 7]);
        last += std::string("\\n") + row;
    }
    sp.text(c, W - 140 + 20, 60, top, 1.5, rgb(255, 200, 100), 0, 0);
    sp.text(c, W - 140 + 20, H / 2, last, 1.5, rgb(200, 255, 100), 0, 0);
    for (int k = 0; k < 3; ++k) {
        double x = (0.2 + 0.2 * k) * W, y = 0.7 * H;
        sp.draw(c, "common/Buttons", k, x, y, 1.5, 1.5);
        if (k == 1) sp.draw(c, "common/Buttons", 15, x, y, 1.5, 1.5, {1, 1, 1, 0.75});
    }
    sp.draw(c, "Deck_01", 0, W - 38, 38, 1, 1);
    sp.draw(c, "common/TamselLogo", 0, W - 70, H - 40, 0.5, 0.5);
    sp.text(c, 16, H - 16, "60", 1, {1, 1, 1, 1}, 0, 0);
    cairo_restore(c);
}

void drawGameMockup(cairo_t* c, const std::vector<Sheet>& sheets, int deck) {
    static const double kTint[8][4] = {{0, 0, 80, 0.6},   {140, 0, 0, 0.6},    {140, 80, 0, 0.6},
                                       {80, 0, 80, 0.6},  {140, 140, 20, 0.4}, {0, 80, 0, 0.8},
                                       {0, 0, 0, 1.0},    {140, 120, 100, 0.5}};
    Sprites sp(sheets);
    const double W = 640, H = 480;
    char deckName[16];
    std::snprintf(deckName, sizeof deckName, "Deck_%02d", deck);
    cairo_save(c);
    cairo_rectangle(c, 0, 0, W, H);
    cairo_clip(c);
    rect(c, 0, 0, W, H, rgb(0, 0, 80));
    sp.draw(c, "BG_01", 0, W / 2, H / 2, 5, 5);
    // deck must be 1 to 8; it indexes the table directly.
    const double* t = kTint[deck - 1];
    rect(c, -1, -1, W + 2, H + 2, rgb(t[0], t[1], t[2], t[3]));
    // A 9 by 5 board, a mix of faces and backs, one card half turned.
    const int cols = 9, rows = 5;
    // The board's middle falls at (320, 248): columns run from 120 to 520 in steps of 50, rows
    // from 116 to 380 in steps of 66.
    double x0 = W / 2 - (cols - 1) * 25, y0 = H / 2 - (rows - 1) * 33 + 8;
    for (int x = 0; x < cols; ++x)
        for (int y = rows - 1; y >= 0; --y) {
            int i = y * cols + x;
            // 7 and 20 share no factor, so any twenty cells in a row show all twenty values. Cell
            // 3 gives 21 % 20 + 1 = 2.
            int value = (i * 7) % 20 + 1;
            bool face = (i % 3) != 1;
            double sx = i == 20 ? 0.45 : 1.0;
            // Faces are frames 0 to 19, one below their value; frame 23 serves as the back.
            sp.draw(c, deckName, face ? value - 1 : 23, x0 + 50 * x, y0 + 66 * y, sx, 1);
            if (i == 12 || i == 30)
                sp.draw(c, "parts", 1, x0 + 50 * x, y0 + 66 * y, 4, 4, rgb(40, 255, 40, 0.8));
        }
    // A burst of correct-pick sparks above one card.
    static const double kSparks[][5] = {{-20, -30, 30, 210, 150}, {14, -44, 100, 150, 210}, {30, -12, 200, 210, 180},
                                        {-34, -8, 290, 180, 180}, {2, -60, 45, 210, 210},   {-10, -48, 160, 150, 180}};
    // Each spark holds an offset from the card in column 4, row 2, a turn in degrees, and its red
    // and green; blue is fixed at 210. The counter cycles through the first four frames.
    int s = 0;
    for (const auto& p : kSparks)
        sp.draw(c, "parts", s++ % 4, x0 + 50 * 4 + p[0], y0 + 66 * 2 + p[1], 1.5, 1.5, rgb(p[3], p[4], 210),
                p[2]);
    sp.text(c, W / 2, 16, "Score 00012480", 2, rgb(100, 255, 100, 0.8), 1, 1);
    sp.text(c, W / 2, 48, " 12 Combo", 2, rgb(100, 255, 100, 0.8), 1, 1);
    for (int k = 1; k <= 3; ++k) sp.draw(c, "heart", 0, W / 2 - 16 * 3 + 32 * k, H - 16, 1, 1);
    sp.draw(c, "common/icons", 0, 16, 16, 1, 1);
    cairo_restore(c);
}

void drawLoadingMockup(cairo_t* c, const std::vector<Sheet>& sheets) {
    Sprites sp(sheets);
    const double W = 640, H = 480, size = 480;
    cairo_save(c);
    cairo_rectangle(c, 0, 0, W, H);
    cairo_clip(c);
    rect(c, 0, 0, W, H, rgb(40, 40, 80));
    // Freezes the spinner at 144 degrees. Each trail has eleven dots 16 degrees apart, fading in
    // from invisible to solid; angle 0 is up and angles grow clockwise.
    const double spin = 16 * 9;
    for (int i = 0; i <= 10; ++i) {
        double a = (spin + 16 * i + 180) * kPi / 180;
        circle(c, W / 2 + size * std::sin(a) * 0.25, H / 2 - size * std::cos(a) * 0.25, 8);
        fl(c, rgb(250, 250, 250, i / 10.0));
    }
    // The disc's radius of 144 covers the light trail, which lies 120 out, but at 0.8 alpha lets
    // it show faintly. The dark trail, half a turn away, is drawn later and stays on top.
    circle(c, W / 2, H / 2, size * 0.3);
    fl(c, rgb(255, 255, 0, 0.8));
    rect(c, 0, H * 0.4, W, H * 0.2, rgb(250, 160, 60, 0.7));
    sp.draw(c, "common/TamselLogo", 0, W / 2, H * 0.48, 1, 1);
    for (int i = 0; i <= 10; ++i) {
        double a = (spin + 16 * i) * kPi / 180;
        circle(c, W / 2 + size * std::sin(a) * 0.25, H / 2 - size * std::cos(a) * 0.25, 8);
        fl(c, rgb(50, 50, 50, i / 10.0));
    }
    cairo_restore(c);
}

void drawPauseMockup(cairo_t* c, const std::vector<Sheet>& sheets, int deck) {
    // Paints the complete game screen first; the rest is laid over it.
    drawGameMockup(c, sheets, deck);
    Sprites sp(sheets);
    const double W = 640, H = 480, P = 248;
    cairo_save(c);
    cairo_rectangle(c, 0, 0, W, H);
    cairo_clip(c);
    // Dims the board by 248 / 384, about 0.65. P is also the board's middle row, and the three
    // bars below are balanced around it with gaps of 4.
    rect(c, 0, 0, W, H, rgb(0, 0, 0, P / (0.8 * H)));
    rect(c, W / 2 - 128, P - 64, 256, 8, rgb(255, 255, 10, 0.6));
    rect(c, W / 2 - 140, P - 52, 280, 104, rgb(255, 150, 10, 0.7));
    rect(c, W / 2 - 128, P + 56, 256, 8, rgb(10, 150, 255, 0.6));
    sp.draw(c, "common/icons", 3, W / 2, P, 2, 2, rgb(50, 50, 250));
    sp.draw(c, "common/icons", 6, W / 2, P, 2.5, 2.5, rgb(255, 255, 100));
    sp.draw(c, "common/icons", 1, W / 2 - 140, P - 64, 2, 2, rgb(255, 50, 50));
    sp.draw(c, "common/icons", 5, W / 2 + 140, P - 64, 2, 2, rgb(50, 250, 50));
    char deckName[16];
    std::snprintf(deckName, sizeof deckName, "Deck_%02d", deck);
    sp.draw(c, deckName, 0, W - 38, 38, 1, 1);
    cairo_restore(c);
}
