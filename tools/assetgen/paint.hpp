// Drawing vocabulary shared by every picture of the generator: colours, path
// builders and the outlined "sticker" fill that gives the art one look.
// Depends on Cairo (and FreeType for glyph outlines). Everything here works in
// the caller's user space, so the same calls draw crisply at every scale.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <string>

struct Col {
    double r, g, b, a = 1.0;
};

Col hex(unsigned rgb, double a = 1.0);
Col mix(Col x, Col y, double t);
Col lighter(Col c, double t);
Col darker(Col c, double t);
Col alpha(Col c, double a);

// The palette the whole game draws from.
namespace pal {
inline const Col ink = hex(0x2a2238);
inline const Col white = hex(0xffffff);
inline const Col cream = hex(0xfff8e8);
inline const Col red = hex(0xe84a4a);
inline const Col crimson = hex(0xc0283c);
inline const Col orange = hex(0xf5901e);
inline const Col gold = hex(0xf7b500);
inline const Col yellow = hex(0xf9d83c);
inline const Col lime = hex(0x9bd83a);
inline const Col green = hex(0x3dbb5c);
inline const Col leaf = hex(0x2f9a46);
inline const Col teal = hex(0x25b0a2);
inline const Col cyan = hex(0x4cc8ec);
inline const Col sky = hex(0x8fd4f5);
inline const Col blue = hex(0x3c7ddb);
inline const Col navy = hex(0x2b3f8c);
inline const Col purple = hex(0x8e5cd9);
inline const Col violet = hex(0xb36be0);
inline const Col pink = hex(0xf06fa8);
inline const Col peach = hex(0xf9b38a);
inline const Col brown = hex(0x9a6234);
inline const Col wood = hex(0xc58a4e);
inline const Col sand = hex(0xe6c48f);
inline const Col grey = hex(0x9aa3ad);
inline const Col silver = hex(0xd5dbe2);
inline const Col slate = hex(0x5d6775);
}  // namespace pal

// Outline width used by shade(); callers may change it for one picture.
extern double gLine;

void setCol(cairo_t* c, Col col);

// Path builders: each starts a new sub-path and leaves the path for a fill.
void circle(cairo_t* c, double x, double y, double r);
void ell(cairo_t* c, double x, double y, double rx, double ry, double rotDeg = 0);
void rr(cairo_t* c, double x, double y, double w, double h, double r);
void poly(cairo_t* c, std::initializer_list<double> xy, bool close = true);
void star(cairo_t* c, double x, double y, int points, double ro, double ri, double rotDeg = -90);
void regular(cairo_t* c, double x, double y, int sides, double r, double rotDeg = -90);
void heart(cairo_t* c, double x, double y, double size);
// A crescent: the disc (x, y, r) minus the disc (x + dx, y + dy, r2).
void crescent(cairo_t* c, double x, double y, double r, double dx, double dy, double r2);
void mv(cairo_t* c, double x, double y);
void ln(cairo_t* c, double x, double y);
void cv(cairo_t* c, double x1, double y1, double x2, double y2, double x3, double y3);
void cl(cairo_t* c);

// Path consumers.
void fl(cairo_t* c, Col col);                   // flat fill
void sh(cairo_t* c, Col col);                   // soft top-lit fill plus ink outline
void shFlat(cairo_t* c, Col col);               // flat fill plus ink outline
void st(cairo_t* c, Col col, double width);     // round-capped stroke
// A bold line with an ink rim: for shapes made of strokes (handles, legs).
void thick(cairo_t* c, Col col, double width);
// Translucent white gleam, the highlight on glossy shapes.
void gleam(cairo_t* c, double x, double y, double rx, double ry, double rotDeg = 0, double a = 0.55);

// Glyph outlines from the DejaVu fonts, centred on (x, y) by their ink box.
enum class Face { Sans, SansBold };
void glyphPath(cairo_t* c, const std::string& utf8, double x, double y, double px, Face face);
// Ink box size of a text at a pixel size, for fitting.
void glyphSize(cairo_t* c, const std::string& utf8, double px, Face face, double* w, double* h);
