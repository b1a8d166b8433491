// The JPEG side of the picture decoder (libjpeg-turbo): used only by
// picture_file.cpp.
#pragma once

#include "picture_file.h"

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int minW, int minH, DecodedPicture& out);
