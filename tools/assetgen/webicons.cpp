// The browser page's app icons (see webicons.hpp). They live outside the
// data folder, which the game packs as its own files.
#include "webicons.hpp"

#include "paint.hpp"
#include "sheet.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kGrid = 32;  // the window icon's drawing units

// For launchers that cut icons to a circle, squircle or teardrop: sky to
// every edge, and the cards shrunk into the middle 80% circle that every
// such shape keeps.
void drawMaskable(cairo_t* c) {
    cairo_rectangle(c, 0, 0, kGrid, kGrid);
    cairo_pattern_t* sky = appIconSky(0, kGrid);
    cairo_set_source(c, sky);
    cairo_fill(c);
    cairo_pattern_destroy(sky);
    // The cards and the star reach about 15 units from the centre: at 0.75
    // they keep inside the safe circle's 12.8.
    cairo_translate(c, kGrid / 2, kGrid / 2);
    cairo_scale(c, 0.75, 0.75);
    cairo_translate(c, -kGrid / 2, -kGrid / 2);
    drawAppIconCards(c);
}

void writeIcon(const std::filesystem::path& file, int pixels, void (*draw)(cairo_t*)) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* c = cairo_create(surf);
    cairo_scale(c, pixels / kGrid, pixels / kGrid);
    draw(c);
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", file.c_str(),
                     cairo_status_to_string(cairo_status(c)));
        std::exit(1);
    }
    cairo_destroy(c);
    cairo_surface_flush(surf);
    writePng(surf, file);
    cairo_surface_destroy(surf);
}

}  // namespace

void writeWebIcons(const std::filesystem::path& dir) {
    for (int px : {192, 512}) {
        std::string size = std::to_string(px);
        // The rounded tile as the window shows it, for launchers that show
        // icons as they are.
        writeIcon(dir / ("icon-" + size + ".png"), px, drawAppIcon);
        writeIcon(dir / ("icon-maskable-" + size + ".png"), px, drawMaskable);
    }
}
