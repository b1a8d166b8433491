// Reading picture files from outside the game, such as a player's photos:
// what kind a file is, its size from the header alone (so a file that
// claims a huge size is refused before anything is allocated), its EXIF
// orientation, what decoding it will take in memory, and decoding shrunk to
// what a card needs. JPEG goes through libjpeg-turbo, scaled in the DCT; PNG
// through libpng, a row at a time into the reduction; GIF (its first frame)
// and BMP through a private copy of stb_image. Desktop only: the browser
// decodes with its own decoders and hands pixels to framework/decks/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../decks/picture.h"
#include "memory_budget.h"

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

enum class PictureKind { Unknown, Jpeg, Png, Gif, Bmp, WebP, Heic, Avif, Tiff };
PictureKind SniffPicture(const std::uint8_t* data, std::size_t size);

// The orientation tag (1 to 8) of an EXIF block in TIFF layout; 1 when there
// is none or the block is damaged.
int TiffOrientation(const std::uint8_t* data, std::size_t size);

struct DecodedPicture {
    Picture picture;       // as stored, not yet upright
    int orientation = 1;   // EXIF, 1 to 8
    std::string problem;   // why not: "<file> is damaged or cut short"
};

// What reading a picture file of fileSize bytes, decoding it as below and
// making its card faces takes in memory at most, file included, from its
// first headSize bytes (its header): kPictureMemory when they do not tell.
// Only the file's bytes for what is not a picture.
std::size_t PictureMemory(const std::uint8_t* head, std::size_t headSize, std::size_t fileSize, int minW, int minH);

// Decodes a picture file's bytes. The picture comes out shrunk where that
// costs nothing in quality: as long as the centred crop of aspect
// minW:minH of the upright picture keeps at least minW x minH. A picture
// that would take more than kPictureMemory is refused; decoding stops with
// kCancelled once *cancel is set.
DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, int minW, int minH,
                             const std::atomic<bool>* cancel = nullptr);

struct ReadOptions {
    // Held while the picture is read, decoded and turned; none: no wait.
    MemoryBudget* budget = nullptr;
    const std::atomic<bool>* cancel = nullptr;
};

// Reads a file, decodes it as above and turns it upright. An empty picture
// and a problem when that failed.
Picture ReadUprightPicture(const std::string& path, int minW, int minH, std::string& problem,
                           const ReadOptions& options = {});
