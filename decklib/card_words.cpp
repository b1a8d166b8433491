// Words set on a card (see card_words.h).
#include "card_words.h"

#include "card_art.h"
#include "../framework/words/cairo_pixels.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kFont = "Sans Bold";
// The ink: the dark slate of the built-in decks' lettering.
constexpr double kInkR = 40 / 255.0, kInkG = 44 / 255.0, kInkB = 60 / 255.0;
constexpr double kLargestPixels = 22;  // at level 1: a short word is big, not huge
constexpr double kStepPixels = 0.5;    // at level 1

void SetSize(PangoLayout* layout, double pixels) {
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
}

}  // namespace

SetWords SetWordsIn(const std::string& text, int width, int height, int level) {
    SetWords out;
    if (text.empty() || width <= 0 || height <= 0 || level <= 0) {
        out.problem = "nothing to set";
        return out;
    }
    std::unique_ptr<cairo_surface_t, CairoFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
    std::unique_ptr<PangoLayout, GFree> layout(pango_cairo_create_layout(cr.get()));
    PangoLayout* l = layout.get();
    // Laid out in whole device pixels as drawn, so what fits is what shows.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(l), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(l);

    const int margin = std::max(1, level);
    const int room = width - 2 * margin, tall = height - 2 * margin;
    pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_width(l, room * PANGO_SCALE);
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);

    // As large as fits: wrapped within the width, the lines within the height,
    // and no word broken while a smaller size keeps it whole. Both grow more
    // likely as the letters shrink, so the sizes (from the largest down, a
    // step apart) are searched by halves.
    PangoRectangle ink{}, logical{};
    const int steps = static_cast<int>((kLargestPixels - kMinWordPixels) / kStepPixels);
    auto sizeAt = [&](int k) { return (kLargestPixels - kStepPixels * k) * level; };
    struct Fit {
        bool fits = false, whole = false;
    };
    auto tryStep = [&](int k) {
        SetSize(l, sizeAt(k));
        pango_layout_get_pixel_extents(l, &ink, &logical);
        Fit f;
        f.fits = logical.height <= tall && ink.width <= room && ink.x >= 0;
        // A word cut across lines: the layout wrapped inside one.
        f.whole = true;
        PangoLogAttr* attrs = nullptr;
        int count = 0;
        pango_layout_get_log_attrs(l, &attrs, &count);
        for (GSList* line = pango_layout_get_lines_readonly(l); line; line = line->next) {
            const int start = static_cast<PangoLayoutLine*>(line->data)->start_index;
            const long at = g_utf8_pointer_to_offset(text.c_str(), text.c_str() + start);
            if (at > 0 && at < count && !attrs[at].is_line_break && !attrs[at].is_white) f.whole = false;
        }
        g_free(attrs);
        return f;
    };
    // The first step at which `wanted` holds; past the last, none.
    auto firstStep = [&](auto wanted) {
        int low = 0, high = steps + 1;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (wanted(tryStep(mid)))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    int chosen = firstStep([](Fit f) { return f.fits && f.whole; });
    // A word too long for a line at any size is broken, as large as fits.
    if (chosen > steps) chosen = std::min(firstStep([](Fit f) { return f.fits; }), steps);
    const Fit f = tryStep(chosen);
    const double pixels = sizeAt(chosen);
    if (!f.fits) {
        out.problem = "too long to fit on a card";
        return out;
    }
    out.pixels = pixels;
    out.unknownGlyphs = pango_layout_get_unknown_glyphs_count(l);
    PangoRectangle first{}, last{};
    pango_layout_index_to_pos(l, 0, &first);
    const char* end = g_utf8_find_prev_char(text.c_str(), text.c_str() + text.size());
    pango_layout_index_to_pos(l, static_cast<int>(end ? end - text.c_str() : 0), &last);
    out.rightToLeft = first.x > last.x;

    // Centred in the window, on a clear ground (the face's light ground
    // shows through).
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr.get(), kInkR, kInkG, kInkB);
    cairo_move_to(cr.get(), margin, margin + (tall - logical.height) / 2.0 - logical.y);
    pango_cairo_show_layout(cr.get(), l);
    cairo_surface_flush(surface.get());

    out.picture = CairoToPicture(surface.get());
    return out;
}

PreparedPicture PrepareWords(const std::string& text, std::string& problem) {
    PreparedPicture out;
    out.label = text;
    // The smallest level first: where a text fails, it fails there.
    for (int i = 0; i < 3; ++i) {
        const PhotoWindow w = PhotoWindowAt(kLevels[i]);
        SetWords set = SetWordsIn(text, w.w, w.h, kLevels[i]);
        if (set.problem.empty() && set.unknownGlyphs > 0) set.problem = "in letters no font on this computer has";
        if (!set.problem.empty()) {
            problem = set.problem;
            PreparedPicture none;
            none.label = text;
            return none;
        }
        out.faces[i] = FramePhoto(set.picture, kLevels[i]);
    }
    out.hash = PixelHash(out.faces[2]);
    out.words = true;
    return out;
}
