// What every decoder of players' pictures shares: the limits a picture is
// refused at before decoding, the problems they give, their result, and the
// EXIF orientation tag they read (decoded.cpp). No decoder here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "picture.h"

// Refused before decoding: files over this many bytes, and pictures over
// this many pixels. A JPEG is decoded at reduced scale and a PNG a row at a
// time, so they may be larger; stb_image holds a GIF or BMP whole, nine
// bytes a pixel for a GIF.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;
constexpr long long kMaxJpegPixels = 120'000'000;
constexpr long long kMaxPixels = 25'000'000;
constexpr long long kMaxWholePixels = 6'000'000;
// The most memory reading one picture may take, its file's bytes included
// (PictureMemory); the import shares this much among the pictures it reads
// at once, so the import as a whole stays within 100 MB.
constexpr std::size_t kPictureMemory = 80u << 20;

// Problems every decoder may give.
inline constexpr const char* kDamaged = "damaged or cut short";
inline constexpr const char* kNoMemory = "too large for the memory there is";
inline constexpr const char* kCancelled = "cancelled";

// The orientation tag (1 to 8) of an EXIF block in TIFF layout; 1 when there
// is none or the block is damaged.
int TiffOrientation(const std::uint8_t* data, std::size_t size);

struct DecodedPicture {
    Picture picture;       // as stored, not yet upright
    int orientation = 1;   // EXIF, 1 to 8
    std::string problem;   // why not: "<file> is damaged or cut short"
};
