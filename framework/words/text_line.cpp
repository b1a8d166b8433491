// A line of text as pixels (see text_line.h).
#include "text_line.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

#include "cairo_pixels.h"

Picture SetLine(const std::string& text, int pixels, int maxWidth) {
    if (text.empty() || pixels <= 0 || maxWidth <= 0) return Picture{};
    // Laid out on a scratch surface first: the picture is as wide as the text.
    std::unique_ptr<cairo_surface_t, CairoFree> scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    std::unique_ptr<cairo_t, CairoFree> measure(cairo_create(scratch.get()));
    std::unique_ptr<PangoLayout, GFree> layout(pango_cairo_create_layout(measure.get()));
    PangoLayout* l = layout.get();
    pango_layout_set_single_paragraph_mode(l, TRUE);
    pango_layout_set_width(l, maxWidth * PANGO_SCALE);
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
    // Letters of a size that makes a line of about `pixels` with its accents;
    // smaller where a script's fonts need more room above and below.
    PangoRectangle ink{}, logical{};
    double size = 0.78 * pixels;
    for (int tries = 0; tries < 3; ++tries) {
        PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(l, font);
        pango_font_description_free(font);
        pango_layout_get_pixel_extents(l, &ink, &logical);
        if (logical.height <= pixels) break;
        size *= 0.97 * pixels / logical.height;
    }
    const int w = std::clamp(logical.width, 1, maxWidth), h = pixels;

    std::unique_ptr<cairo_surface_t, CairoFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
    pango_cairo_update_layout(cr.get(), l);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_move_to(cr.get(), -logical.x, (h - logical.height) / 2.0 - logical.y);
    pango_cairo_show_layout(cr.get(), l);
    return CairoToPicture(surface.get());
}
