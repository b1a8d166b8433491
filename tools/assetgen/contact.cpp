// The contact sheet: one picture that shows every generated image, for
// reviewing the art. Decks appear at their in-game size, the rest at 2x.
#include "contact.hpp"

#include "decks.hpp"
#include "mockup.hpp"
#include "paint.hpp"
#include "sheet.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Lays out the art in labelled rows and writes the result as one PNG. The same drawing code runs
// twice: the first pass only finds the height, and the second draws on a surface of that height.
// Within a pass, Layout hands out positions, and the frames and screen helpers draw at them
// through blit or a mock-up function. Both passes must place the same boxes in the same order, or
// the measured height will not fit.
constexpr int kWidth = 1340;
constexpr int kMargin = 20;

// A cursor over the page: x and y are the next box's top left corner, and rowH is the tallest box
// in the open row. The cairo context is borrowed, and the caller destroys it.
struct Layout {
    cairo_t* c;
    double y = kMargin;
    double x = kMargin;
    double rowH = 0;

    void label(const std::string& text) {
        newRow();
        double w, h;
        glyphSize(c, text, 15, Face::SansBold, &w, &h);
        // glyphPath takes the centre of the text, so half the measured width is added to align its
        // left edge with the margin.
        glyphPath(c, text, kMargin + w / 2, y + 9, 15, Face::SansBold);
        fl(c, hex(0xe8ecf4));
        y += 24;
    }
    void newRow() {
        // An empty row adds no space, so calling this twice in succession is harmless.
        if (rowH > 0) y += rowH + 14;
        x = kMargin;
        rowH = 0;
    }
    // Places a w by h box, wrapping to a new row when it does not fit.
    void place(double w, double h, double* px, double* py) {
        // The second test keeps a box wider than the page at the start of its row instead of
        // wrapping it again. Two 640 wide screens fit: the second starts at 668 and ends at 1308,
        // within the limit of 1320.
        if (x + w > kWidth - kMargin && x > kMargin) {
            y += rowH + 8;
            x = kMargin;
            rowH = 0;
        }
        *px = x;
        *py = y;
        x += w + 8;
        rowH = std::max(rowH, h);
    }
};

// Draws frame k of a rendered sheet at (x, y), enlarged by `zoom`.
void blit(cairo_t* c, cairo_surface_t* src, const Sheet& s, int level, int k, double x, double y, double zoom,
          bool checker) {
    double w = s.fw * level * zoom, h = s.fh * level * zoom;
    if (checker) {
        for (double cy = 0; cy < h; cy += 8)
            for (double cx = 0; cx < w; cx += 8)
                if ((int(cx / 8) + int(cy / 8)) % 2)
                    cairo_rectangle(c, x + cx, y + cy, std::min(8.0, w - cx), std::min(8.0, h - cy));
        fl(c, hex(0x2c3244));
    }
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    // The paint below covers the whole sheet, so the clip is what limits it to a single frame.
    cairo_clip(c);
    cairo_translate(c, x, y);
    cairo_scale(c, zoom, zoom);
    // With 5 columns, frame 23 lies in column 3 of row 4. The offsets are in unzoomed sheet pixels
    // because the scale is already set.
    double sx = (k % s.cols) * s.fw * level, sy = (k / s.cols) * s.fh * level;
    cairo_set_source_surface(c, src, -sx, -sy);
    // The filter belongs to the source pattern, so it must be set after the source; nearest keeps
    // enlarged pixels sharp.
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
    cairo_restore(c);
}

}  // namespace

void writeContactSheet(const std::vector<Sheet>& sheets, const std::filesystem::path& file) {
    std::map<std::string, const Sheet*> byName;
    // The map points into the caller's vector, and a repeated name keeps its last sheet.
    for (const Sheet& s : sheets) byName[s.name] = &s;
    // A name that is not in the map makes at() throw std::out_of_range.
    auto get = [&](const std::string& n) -> const Sheet& { return *byName.at(n); };

    // Two passes: measure the height, then draw.
    double height = 0;
    // Drawing beyond the first pass's 16 pixel high surface is dropped, but the layout still
    // advances normally.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_surface_t* surf =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, pass == 0 ? 16 : int(height));
        cairo_t* c = cairo_create(surf);
        setCol(c, hex(0x1b1f2b));
        cairo_paint(c);
        Layout L{c};
        auto frames = [&](const Sheet& s, int level, std::initializer_list<int> ks, double zoom, bool checker) {
            // Rendered once for the whole list of frames and released after the last one.
            cairo_surface_t* src = sheetSurface(s, level);
            for (int k : ks) {
                double x, y;
                L.place(s.fw * level * zoom, s.fh * level * zoom, &x, &y);
                blit(c, src, s, level, k, x, y, zoom, checker);
            }
            cairo_surface_destroy(src);
        };
        for (int deck = 1; deck <= 8; ++deck) {
            char name[16];
            std::snprintf(name, sizeof name, "Deck_%02d", deck);
            L.label(std::string(name) + "  " + deckArt(deck).theme + "  (in-game size)");
            // Indices 20 to 22 are left out because deckSheet draws nothing there; 23 is the back.
            std::initializer_list<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23};
            frames(get(name), 1, all, 1, false);
        }
        L.label("Deck_01 and Deck_06 at 2x (-hd)");
        frames(get("Deck_01"), 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 23}, 1, false);
        L.newRow();
        frames(get("Deck_06"), 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 23}, 1, false);
        L.label("Pick (2x)");
        frames(get("Pick"), 2, {0, 1, 2, 3, 4, 5, 6, 7}, 1, true);
        L.label("common/icons 0 1 3 4 5 6 (2x), common/Buttons 0 1 2 14 15 (2x)");
        frames(get("common/icons"), 2, {0, 1, 3, 4, 5, 6}, 1, true);
        frames(get("common/Buttons"), 2, {0, 1, 2, 14, 15}, 1, true);
        L.label("BadgesA 0-3 (2x), parts 0-3 (8x from level 1), heart (2x)");
        frames(get("BadgesA"), 2, {0, 1, 2, 3}, 1, true);
        frames(get("parts"), 1, {0, 1, 2, 3}, 8, true);
        frames(get("heart"), 2, {0}, 1, true);
        L.label("fonts/editundo, level 1 at 3x");
        {
            const Sheet& f = get("fonts/editundo");
            cairo_surface_t* src = sheetSurface(f, 1);
            double x, y;
            // Reserves a fixed 768 by 384 pixels. The sheet is painted without a clip, so a change
            // to its size needs a matching change here.
            L.place(16 * 16 * 3, 8 * 16 * 3, &x, &y);
            cairo_save(c);
            cairo_translate(c, x, y);
            cairo_scale(c, 3, 3);
            cairo_set_source_surface(c, src, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
            cairo_paint(c);
            cairo_restore(c);
            cairo_surface_destroy(src);
        }
        L.label("logo, BG_01, menu layers 0, 2, 1 (level 1)");
        frames(get("logo"), 1, {0}, 1, true);
        frames(get("BG_01"), 1, {0}, 1, false);
        frames(get("menu"), 1, {0, 2, 1}, 1, true);
        auto screen = [&](const std::function<void()>& draw) {
            double x, y;
            L.place(640, 480, &x, &y);
            cairo_save(c);
            cairo_translate(c, x, y);
            draw();
            cairo_restore(c);
        };
        L.label("Mock-ups at 640 by 480 from the level-1 files: loading screen, main menu");
        screen([&] { drawLoadingMockup(c, sheets); });
        screen([&] { drawMenuMockup(c, sheets); });
        L.label("Mock-ups: a game with Deck_01 and with Deck_05");
        screen([&] { drawGameMockup(c, sheets, 1); });
        screen([&] { drawGameMockup(c, sheets, 5); });
        L.label("Mock-ups: the pause panel over Deck_03, a game with Deck_07");
        screen([&] { drawPauseMockup(c, sheets, 3); });
        screen([&] { drawGameMockup(c, sheets, 7); });
        L.label("common/dpad 0-5, common/icade 0-1 (level 1)");
        frames(get("common/dpad"), 1, {0, 1, 2, 3, 4, 5}, 1, true);
        frames(get("common/icade"), 1, {0, 1}, 1, true);
        // Closes the last row, whose height is not yet part of y.
        L.newRow();
        height = L.y + kMargin;
        if (pass == 1) writePng(surf, file);
        cairo_destroy(c);
        cairo_surface_destroy(surf);
    }
}
