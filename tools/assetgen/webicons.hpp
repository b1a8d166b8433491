// The app icons of the browser page (its web app manifest and home-screen
// icon): the window's icon, drawn large, and a full-bleed version for
// launchers that cut icons to their own shape. Depends on Cairo.
#pragma once

#include <cairo.h>

#include <filesystem>

// The window's icon in ui.cpp, on its 32-unit grid: the whole icon, the
// cards and stars without the tile, and the tile's sky from y0 down to y1
// (the caller destroys the pattern).
void drawAppIcon(cairo_t* c);
void drawAppIconCards(cairo_t* c);
cairo_pattern_t* appIconSky(double y0, double y1);

// Writes icon-192.png, icon-512.png, icon-maskable-192.png and
// icon-maskable-512.png into dir.
void writeWebIcons(const std::filesystem::path& dir);
