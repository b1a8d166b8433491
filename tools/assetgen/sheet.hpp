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

#include "pngout.hpp"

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

// A picture to write: its pixels, its file, and whether it may be quantised.
struct PictureOut {
    Pixels pixels;
    std::filesystem::path file;
    Quantise quantise = Quantise::No;
    std::vector<std::uint8_t> plain;  // Cairo's own file of the pixels
};
// The three files of a sheet (name.png, name-hd.png, name-hd2.png under
// dataDir), each quantised where that cannot be seen (pngout.hpp).
std::vector<PictureOut> sheetFiles(const Sheet& s, const std::filesystem::path& dataDir);
// Encodes the pictures on every core and writes them; what each became, in
// the same order. The files do not depend on the number of cores.
std::vector<Encoded> writePictures(const std::vector<PictureOut>& pictures);
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

// Once the data folder is written, the contact sheet shows its pictures as
// stored there (quantised ones as quantised): sheetSurface then reads them
// back instead of drawing them again.
void showStoredPictures(const std::filesystem::path& dataDir);
cairo_surface_t* sheetSurface(const Sheet& s, int scale);

// Every sheet of the game, in the order the contact sheet shows them.
std::vector<Sheet> allSheets();
