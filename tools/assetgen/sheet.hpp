// Picture sheets: a named image cut into equal frames, drawn once per
// resolution level from the same drawing function and written as PNG.
// Depends on Cairo. Frames are laid out in reading order on a grid of `cols`
// columns, which is how the game cuts them.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct Sheet {
    std::string name;  // relative to the data folder, without level suffix or ".png"
    int fw = 0, fh = 0, count = 0, cols = 1;
    // Draws frame `frame` in nominal units: (0, 0) to (fw, fh), clipped to it.
    std::function<void(cairo_t*, int frame)> draw;
};

// The three resolution levels and the suffix of each file name.
struct Level {
    int scale;
    const char* suffix;
};
inline constexpr Level kLevels[] = {{1, ""}, {2, "-hd"}, {4, "-hd2"}};

cairo_surface_t* renderSheet(const Sheet& s, int scale);
// Writes name.png, name-hd.png and name-hd2.png under dataDir.
void writeSheet(const Sheet& s, const std::filesystem::path& dataDir);
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

// Every sheet of the game, in the order the contact sheet shows them.
std::vector<Sheet> allSheets();
