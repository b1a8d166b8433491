// The launcher's icons (see install_icons.hpp): the same drawing as the
// window's icon sheet, so the menu and the task bar show one picture.
#include "install_icons.hpp"

#include "paint.hpp"
#include "sheet.hpp"

#include <cairo-svg.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs the window icon's drawing code afresh for each output size instead of resizing one finished
// picture. writeInstallIcons makes a surface per file, drawIcon fits the frame to it, and check
// ends the program if Cairo reported an error. The sheets are built once and kept for the whole
// run, so the reference returned here stays valid; without an "icon" sheet the program exits with
// 1.
const Sheet& iconSheet() {
    static const std::vector<Sheet> sheets = allSheets();
    for (const Sheet& s : sheets)
        if (s.name == "icon") return s;
    std::fprintf(stderr, "assetgen: no icon sheet\n");
    std::exit(1);
}

// Draws the icon's one frame filling `size` units of the context.
void drawIcon(cairo_t* c, double size) {
    const Sheet& s = iconSheet();
    cairo_scale(c, size / s.fw, size / s.fh);
    cairo_rectangle(c, 0, 0, s.fw, s.fh);
    cairo_clip(c);
    cairo_new_path(c);
    // A global that other drawing code sets too, so it is set again before each drawing.
    gLine = 1.4;
    s.draw(c, 0);
}

// A Cairo context keeps its first error, so one check after the drawing covers all its calls.
void check(cairo_t* c, const char* what) {
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", what, cairo_status_to_string(cairo_status(c)));
        std::exit(1);
    }
}

}  // namespace

void writeInstallIcons(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* c = cairo_create(surf);
        drawIcon(c, size);
        check(c, "an icon");
        cairo_destroy(c);
        cairo_surface_flush(surf);
        writePng(surf, dir / (std::to_string(size) + ".png"));
        cairo_surface_destroy(surf);
    }
    const std::filesystem::path svg = dir / "scalable.svg";
    cairo_surface_t* surf = cairo_svg_surface_create(svg.c_str(), 128, 128);
    cairo_svg_surface_set_document_unit(surf, CAIRO_SVG_UNIT_PX);
    cairo_t* c = cairo_create(surf);
    drawIcon(c, 128);
    check(c, "the scalable icon");
    cairo_destroy(c);
    // Finishing writes out the rest of the SVG, so the status must be read after this, not before.
    cairo_surface_finish(surf);
    if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", svg.c_str());
        std::exit(1);
    }
    cairo_surface_destroy(surf);
}
