// Reading picture files from outside the game, such as a player's photos:
// what kind a file is, its size from the header alone (so a file that
// claims a huge size is refused before anything is allocated), its EXIF
// orientation, what decoding it will take in memory, and decoding shrunk to
// what a card needs. JPEG goes through libjpeg-turbo, scaled in the DCT; PNG
// through libpng, a row at a time into the reduction; GIF (its first frame)
// and BMP through a private copy of stb_image. Desktop only: the browser
// decodes with its own decoders and hands pixels to decks/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture.h"
#include "decoded.h"
#include "memory_budget.h"

enum class PictureKind { Unknown, Jpeg, Png, Gif, Bmp, WebP, Heic, Avif, Tiff };
PictureKind SniffPicture(const std::uint8_t* data, std::size_t size);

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
