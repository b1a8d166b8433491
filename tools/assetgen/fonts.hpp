// The game's bitmap font sheet and the glyph painter the other pictures use
// for small pixel lettering. Depends on Cairo.
#pragma once

#include "sheet.hpp"

bool fontHasGlyph(int code);
// Adds the glyph's pixels as rectangles to the path: top-left (x, y), one
// glyph pixel `unit` wide. The caller fills.
void drawFontGlyph(cairo_t* c, int code, double x, double y, double unit);
Sheet fontSheet();
