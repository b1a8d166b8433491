// The JPEG side of the picture decoder (libjpeg-turbo): used only by
// picture_file.cpp.
#pragma once

#include <atomic>

#include "decoded.h"

// libjpeg may take up to maxMemory bytes of its own; it stops with
// kCancelled once *cancel is set.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int minW, int minH, std::size_t maxMemory,
                const std::atomic<bool>* cancel, DecodedPicture& out);

// What a JPEG's header says, read without libjpeg from as much of the file
// as is at hand: false when no frame header is in those bytes.
struct JpegShape {
    int width = 0, height = 0;
    int orientation = 1;
    bool wholeCoefficients = false;  // progressive, or scans of one component each
    std::size_t coefficientBytes = 0;
};
bool ReadJpegShape(const std::uint8_t* data, std::size_t size, JpegShape& shape);
