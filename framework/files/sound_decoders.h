// Sound decoders of our own, for builds without libsndfile (the web): a RIFF
// WAVE reader for 8- and 16-bit PCM, and Ogg Vorbis through stb_vorbis. They
// accept what the libsndfile path accepts and give the same samples: 16-bit
// mono, stereo mixed down, 1 to 2 channels, 1 to 192 kHz.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets.h"

bool DecodeWavPcm(const std::uint8_t* data, std::size_t size, DecodedSound& out);
bool DecodeOggVorbis(const std::uint8_t* data, std::size_t size, DecodedSound& out);
