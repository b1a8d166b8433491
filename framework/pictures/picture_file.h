// Reading picture files from outside the game, such as a player's photos:
// what kind a file is, its size from the header alone (so a file that
// claims a huge size is refused before anything is allocated), its EXIF
// orientation, and decoding shrunk to what a card needs. JPEG goes through
// libjpeg-turbo, scaled in the DCT; PNG, GIF (its first frame) and BMP
// through a private copy of stb_image. Desktop only: the browser decodes
// with its own decoders and hands pixels to framework/decks/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../decks/picture.h"

// Refused before decoding: files over this many bytes, and pictures over
// this many pixels. A JPEG is decoded at reduced scale, so it may be larger.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;
constexpr long long kMaxJpegPixels = 120'000'000;
constexpr long long kMaxPixels = 25'000'000;

enum class PictureKind { Unknown, Jpeg, Png, Gif, Bmp, WebP, Heic, Avif, Tiff };
PictureKind SniffPicture(const std::uint8_t* data, std::size_t size);

// The orientation tag (1 to 8) of an EXIF block in TIFF layout; 1 when there
// is none or the block is damaged.
int TiffOrientation(const std::uint8_t* data, std::size_t size);

struct DecodedPicture {
    Picture picture;       // as stored, not yet upright
    int orientation = 1;   // EXIF, 1 to 8
    std::string problem;   // why not, for the player ("damaged or cut short")
};

// Decodes a picture file's bytes. The picture comes out shrunk where that
// costs nothing in quality: as long as the centred crop of aspect
// minW:minH of the upright picture keeps at least minW x minH.
DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, int minW, int minH);

// Reads a file, decodes it as above and turns it upright. An empty picture
// and a problem when that failed.
Picture ReadUprightPicture(const std::string& path, int minW, int minH, std::string& problem);
