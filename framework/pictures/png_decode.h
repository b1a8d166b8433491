// The PNG side of the picture decoder (libpng): used only by
// picture_file.cpp.
#pragma once

#include <atomic>

#include "picture_file.h"

// Decodes a PNG reduced by `factor` (as Reduce would, 1 for none). Stops
// with kCancelled once *cancel is set.
bool DecodePng(const std::uint8_t* data, std::size_t size, int factor, const std::atomic<bool>* cancel,
               DecodedPicture& out);
