// Small PNG files for every generated picture. The pixels are those of
// Cairo's own PNG writer (straight alpha); they are stored in the smallest
// lossless layout (palette, grey, RGB or RGBA, with bit depth and row
// filters chosen by trial) and deflated with zopfli. Where the caller allows
// it, a picture is instead quantised to a palette by libimagequant, kept only
// if it stays within kMinPsnr and kMaxDelta of the original as the game shows
// it (premultiplied colour). Same pixels in, same bytes out, on any machine.
// Depends on Cairo, libpng (decoding), zlib (trials), zopfli, libimagequant.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

// How close a picture is to another, compared as the game draws them: each
// pixel's premultiplied red, green, blue and its alpha, 0 to 255.
struct Closeness {
    // dB over the four channels of the drawn pixels (those not clear in
    // both pictures); infinite when equal. Counted over the whole picture,
    // as is usual, the empty space would add 1 dB (cards) to 16 (sparse sheets).
    double psnr = 0;
    double maxDelta = 0;  // the largest difference of any channel of any pixel
    bool equal = false;   // every byte of straight RGBA the same
};
Closeness compare(const Pixels& a, const Pixels& b);

// What a quantised picture must keep to be stored quantised: no visible
// change. 44 dB is an average error of 1.6 in 255; 20 in 255 is a faint
// step that one pixel of an edge may take.
inline constexpr double kMinPsnr = 44.0;
inline constexpr double kMaxDelta = 20.0;

enum class Quantise { No, IfUnseen };

struct Encoded {
    std::vector<std::uint8_t> bytes;
    bool quantised = false;
    Closeness closeness;  // of the stored pixels to the original
};

// The pixels Cairo would write for this surface (and, if asked, its file).
Pixels pixelsOf(cairo_surface_t* surface, std::vector<std::uint8_t>* file = nullptr);
bool decodePng(const std::vector<std::uint8_t>& bytes, Pixels& out);
bool readPng(const std::filesystem::path& file, Pixels& out);
// A Cairo surface (premultiplied) holding the pixels, as the game premultiplies them.
cairo_surface_t* surfaceOf(const Pixels& px);

// `plain`, if given, is a lossless file of the same pixels (Cairo's own):
// kept when nothing here comes out smaller.
Encoded encodePng(const Pixels& px, Quantise q, const std::vector<std::uint8_t>* plain = nullptr);
