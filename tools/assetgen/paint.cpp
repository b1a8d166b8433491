// Drawing vocabulary of the generator (see paint.hpp).
#include "paint.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Builds Cairo paths from simple shapes and paints them in one outlined style. The builders only
// append to the context's current path, so several shapes can be gathered first; a consumer such
// as fl, sh, st or thick then paints all of it and leaves the path empty. The ink rim width is the
// global gLine, read at each sh, shFlat or thick call, so a change affects later drawing only.
// Text joins the same route: glyphPath turns a string into outlines, using a font face loaded on
// first use and then kept.
double gLine = 1.4;

namespace {

constexpr double kPi = 3.14159265358979323846;

double rad(double deg) { return deg * kPi / 180.0; }

}  // namespace

// Takes 0xRRGGBB and ignores higher bits: 0xf5901e gives 245/255, 144/255 and 30/255.
Col hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// Linear in all four channels, alpha included. t is not clamped, so values outside 0 to 1
// extrapolate.
Col mix(Col x, Col y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// The white target carries c's own alpha, so only the colour moves, not the opacity.
Col lighter(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Col darker(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Col alpha(Col c, double a) { return {c.r, c.g, c.b, a}; }

void setCol(cairo_t* c, Col col) { cairo_set_source_rgba(c, col.r, col.g, col.b, col.a); }

void circle(cairo_t* c, double x, double y, double r) {
    // Without a new sub-path, cairo_arc would join the previous current point to the arc with a
    // straight line.
    cairo_new_sub_path(c);
    cairo_arc(c, x, y, r, 0, 2 * kPi);
    cairo_close_path(c);
}

// Draws a unit circle under a scaled matrix and restores the matrix before any stroke, so the
// outline keeps an even width. Both radii must be non-zero, since Cairo rejects a matrix it cannot
// invert.
void ell(cairo_t* c, double x, double y, double rx, double ry, double rotDeg) {
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, rad(rotDeg));
    cairo_scale(c, rx, ry);
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(c);
    cairo_restore(c);
}

void rr(cairo_t* c, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that corners cannot overlap: a 10 by 4 box
    // with r = 3 gets r = 2 and round ends.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(c, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(c);
}

void poly(cairo_t* c, std::initializer_list<double> xy, bool close) {
    std::vector<double> v(xy);
    cairo_new_sub_path(c);
    // With no current point, the first cairo_line_to acts as a move. An unpaired last number is
    // ignored.
    for (size_t i = 0; i + 1 < v.size(); i += 2) cairo_line_to(c, v[i], v[i + 1]);
    if (close) cairo_close_path(c);
}

void star(cairo_t* c, double x, double y, int points, double ro, double ri, double rotDeg) {
    cairo_new_sub_path(c);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every half step: five points give ten vertices 36 degrees
        // apart, the even ones on ro.
        double a = rad(rotDeg) + kPi * i / points;
        double r = (i % 2) ? ri : ro;
        cairo_line_to(c, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(c);
}

void regular(cairo_t* c, double x, double y, int sides, double r, double rotDeg) {
    cairo_new_sub_path(c);
    for (int i = 0; i < sides; ++i) {
        double a = rad(rotDeg) + 2 * kPi * i / sides;
        cairo_line_to(c, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(c);
}

void heart(cairo_t* c, double x, double y, double s) {
    // s is the half width; the point sits at y + s.
    cairo_new_sub_path(c);
    cairo_move_to(c, x, y + s);
    cairo_curve_to(c, x - 0.35 * s, y + 0.62 * s, x - s, y + 0.25 * s, x - s, y - 0.3 * s);
    cairo_curve_to(c, x - s, y - 0.8 * s, x - 0.35 * s, y - 1.02 * s, x, y - 0.55 * s);
    cairo_curve_to(c, x + 0.35 * s, y - 1.02 * s, x + s, y - 0.8 * s, x + s, y - 0.3 * s);
    cairo_curve_to(c, x + s, y + 0.25 * s, x + 0.35 * s, y + 0.62 * s, x, y + s);
    cairo_close_path(c);
}

void crescent(cairo_t* c, double x, double y, double r, double dx, double dy, double r2) {
    // Law of cosines on the triangle of both centres and a crossing point. With r = 10, offset (6,
    // 0) and r2 = 8, a1 is acos(0.6), about 53 degrees, and a2 is 90, which meet at (6, 8) and (6,
    // -8) from the first centre.
    double d = std::hypot(dx, dy);
    double base = std::atan2(dy, dx);
    // Angle, seen from each centre, of the two points where the circles cross.
    double a1 = std::acos(std::clamp((d * d + r * r - r2 * r2) / (2 * d * r), -1.0, 1.0));
    double a2 = std::acos(std::clamp((d * d + r2 * r2 - r * r) / (2 * d * r2), -1.0, 1.0));
    cairo_new_sub_path(c);
    // Follows the first circle the long way round, on the side away from the offset.
    cairo_arc(c, x, y, r, base + a1, base - a1 + 2 * kPi);
    // Returns along the second circle in the opposite direction, through the side facing the first
    // centre; this carves the hollow and ends where the outer arc began.
    cairo_arc_negative(c, x + dx, y + dy, r2, base + kPi + a2, base + kPi - a2);
    cairo_close_path(c);
}

void mv(cairo_t* c, double x, double y) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x, y);
}
void ln(cairo_t* c, double x, double y) { cairo_line_to(c, x, y); }
void cv(cairo_t* c, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(c, x1, y1, x2, y2, x3, y3);
}
void cl(cairo_t* c) { cairo_close_path(c); }

void fl(cairo_t* c, Col col) {
    setCol(c, col);
    cairo_fill(c);
}

void sh(cairo_t* c, Col col) {
    double x0, y0, x1, y1;
    // The gradient spans the height of the whole current path, so shapes gathered in one path
    // share a single light-to-dark run.
    cairo_fill_extents(c, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Col top = lighter(col, 0.35), bottom = darker(col, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, col.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, col.a);
    cairo_set_source(c, g);
    // Keeps the path, which the outline stroke below still needs.
    cairo_fill_preserve(c);
    cairo_pattern_destroy(g);
    // The rim takes the fill's alpha, so a translucent shape gets an equally translucent outline.
    setCol(c, alpha(pal::ink, col.a));
    cairo_set_line_width(c, gLine);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(c);
}

void shFlat(cairo_t* c, Col col) {
    setCol(c, col);
    cairo_fill_preserve(c);
    setCol(c, alpha(pal::ink, col.a));
    cairo_set_line_width(c, gLine);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c);
}

void st(cairo_t* c, Col col, double width) {
    setCol(c, col);
    cairo_set_line_width(c, width);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(c);
}

void thick(cairo_t* c, Col col, double width) {
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    setCol(c, pal::ink);
    // The ink stroke shows gLine beyond each side of the colour: width 6 with gLine 1.4 gives 8.8
    // underneath. It must come first, or it would cover the colour.
    cairo_set_line_width(c, width + 2 * gLine);
    cairo_stroke_preserve(c);
    setCol(c, col);
    cairo_set_line_width(c, width);
    cairo_stroke(c);
}

void gleam(cairo_t* c, double x, double y, double rx, double ry, double rotDeg, double a) {
    // The ellipse joins any path still pending, which would be filled with it, so paint the shape
    // beneath first.
    ell(c, x, y, rx, ry, rotDeg);
    fl(c, alpha(pal::white, a));
}

namespace {

struct Fonts {
    FT_Library lib = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};
};

// Opens each face on its first request and returns the cached one afterwards. Both share one
// FreeType library; a failure ends the program, so callers need no null check.
cairo_font_face_t* fontFace(Face face) {
    static Fonts fonts;
    int i = face == Face::Sans ? 0 : 1;
    if (fonts.faces[i]) return fonts.faces[i];
    static const char* const kFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    if (!fonts.lib && FT_Init_FreeType(&fonts.lib) != 0) {
        std::fprintf(stderr, "assetgen: FreeType would not start\n");
        std::exit(1);
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(fonts.lib, kFiles[i], 0, &ft) != 0) {
        std::fprintf(stderr, "assetgen: cannot open %s (install fonts-dejavu-core)\n", kFiles[i]);
        std::exit(1);
    }
    // The face lives as long as the program, like the cached font face.
    fonts.faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
    return fonts.faces[i];
}

void useFont(cairo_t* c, double px, Face face) {
    cairo_set_font_face(c, fontFace(face));
    cairo_set_font_size(c, px);
    // Unhinted outlines keep every resolution level the same shape.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(c, o);
    cairo_font_options_destroy(o);
}

}  // namespace

void glyphPath(cairo_t* c, const std::string& utf8, double x, double y, double px, Face face) {
    useFont(c, px, face);
    cairo_text_extents_t e;
    cairo_text_extents(c, utf8.c_str(), &e);
    cairo_new_sub_path(c);
    // Text starts at its baseline origin, not its box corner, so the bearings are taken off. For
    // x_bearing 1, width 10, y_bearing -8 and height 8 centred on (50, 50), the origin is (44, 54)
    // and the ink spans 45 to 55 by 46 to 54.
    cairo_move_to(c, x - e.x_bearing - e.width / 2, y - e.y_bearing - e.height / 2);
    cairo_text_path(c, utf8.c_str());
}

void glyphSize(cairo_t* c, const std::string& utf8, double px, Face face, double* w, double* h) {
    // The same font setup as glyphPath, so the measured size matches what is drawn. The font stays
    // set on the context.
    useFont(c, px, face);
    cairo_text_extents_t e;
    cairo_text_extents(c, utf8.c_str(), &e);
    *w = e.width;
    *h = e.height;
}
