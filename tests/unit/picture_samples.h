// Picture files made by the tests and the import benchmark, so no photo is
// committed: JPEG through libjpeg (grey, CMYK, progressive, with an EXIF
// orientation), PNG through a small encoder of our own (any colour type and
// depth, interlaced or not, stored without compression), GIF likewise
// (animated, with a transparent colour), and pictures to fill them with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/pictures/picture.h"

using Bytes = std::vector<std::uint8_t>;

struct JpegOptions {
    int quality = 90;
    bool progressive = false;
    bool grey = false;
    bool cmyk = false;        // Adobe-style inverted CMYK
    int orientation = 0;      // 0: no EXIF block
};
Bytes MakeJpeg(const Picture& picture, const JpegOptions& options = {});

// Samples are per channel, 1 to 16 bits (16-bit ones big-endian in the
// file): colour type 0 grey, 2 RGB, 3 palette indices, 4 grey and alpha, 6
// RGBA. The palette (RGB triples) and tRNS chunk go in as given.
Bytes MakePngRaw(int width, int height, int colourType, int bitDepth, bool interlaced,
                 const std::vector<std::uint16_t>& samples, const Bytes& exif = {}, const Bytes& palette = {},
                 const Bytes& trns = {});
// An RGBA picture as an 8-bit RGBA PNG.
Bytes MakePng(const Picture& picture, bool interlaced = false);
// The same picture in 16 bits per channel, grey when asked (from red).
Bytes MakePng16(const Picture& picture, bool grey);

// Frames of palette indices (at most 256 colours, RGB each); index
// `transparent` (or -1) see-through.
Bytes MakeGif(int width, int height, const std::vector<std::uint8_t>& palette,
              const std::vector<std::vector<std::uint8_t>>& frames, int transparent = -1);

// An EXIF block (TIFF layout) holding only an orientation.
Bytes ExifBlock(int orientation, bool bigEndian = false);

// Solid colour.
Picture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
// A picture that is different in every orientation: dark, with a white
// arrow pointing up in the left half and a red block in the top-right
// corner.
Picture ArrowPicture(int width, int height);
// Noise and a few bright shapes, like the busy detail of a photo; seeded.
Picture NoisePhoto(int width, int height, unsigned seed);

// A real PNG or JPEG whose header claims another size.
Bytes PatchedPngSize(Bytes png, std::uint32_t width, std::uint32_t height);
Bytes PatchedJpegSize(Bytes jpeg, int width, int height);
// Hostile files by name, each with the message the decoder gives for it.
std::vector<std::pair<std::string, std::pair<Bytes, std::string>>> HostileFiles();

// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
