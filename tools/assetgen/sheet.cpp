// Picture sheets (see sheet.hpp).
#include "sheet.hpp"

#include "paint.hpp"

#include <cstdio>
#include <cstdlib>

cairo_surface_t* renderSheet(const Sheet& s, int scale) {
    int rows = (s.count + s.cols - 1) / s.cols;
    cairo_surface_t* surf =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.cols * s.fw * scale, rows * s.fh * scale);
    cairo_t* c = cairo_create(surf);
    for (int k = 0; k < s.count; ++k) {
        cairo_save(c);
        cairo_translate(c, (k % s.cols) * s.fw * scale, (k / s.cols) * s.fh * scale);
        cairo_scale(c, scale, scale);
        cairo_rectangle(c, 0, 0, s.fw, s.fh);
        cairo_clip(c);
        cairo_new_path(c);
        gLine = 1.4;
        s.draw(c, k);
        cairo_restore(c);
    }
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", s.name.c_str(),
                     cairo_status_to_string(cairo_status(c)));
        std::exit(1);
    }
    cairo_destroy(c);
    cairo_surface_flush(surf);
    return surf;
}

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

void writeSheet(const Sheet& s, const std::filesystem::path& dataDir) {
    for (const Level& lv : kLevels) {
        cairo_surface_t* surf = renderSheet(s, lv.scale);
        writePng(surf, dataDir / (s.name + lv.suffix + ".png"));
        cairo_surface_destroy(surf);
    }
}
