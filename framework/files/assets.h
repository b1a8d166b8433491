// Decoding of picture and sound files, and cutting pictures into frames.
// Shared by every backend; no window or audio device is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../platform.h"

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;                // of the source; samples are mono
    std::vector<std::int16_t> samples;
};

// Reads a whole file; false if it cannot be opened or is not a regular file.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = 256u << 20);

bool DecodeImageMemory(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool DecodeImageFile(const std::string& path, DecodedImage& out);

// Frames in reading order: left to right from the top-left corner, a new row
// one frame lower when the next frame would pass the right edge. False when a
// frame falls outside the picture or the sizes make no sense.
bool CutFrames(int width, int height, int frameWidth, int frameHeight, int frameCount,
               std::vector<FrameRect>& out);

// "wav" (PCM) or "ogg" (Vorbis), picked by the extension without regard to
// case. Stereo is mixed down to mono so that panning works.
enum class SoundKind { Unknown, Wav, Ogg };
SoundKind SoundKindOf(const std::string& path);
bool DecodeSoundMemory(const std::uint8_t* data, std::size_t size, SoundKind kind,
                       DecodedSound& out);
bool DecodeSoundFile(const std::string& path, DecodedSound& out);

// Fills the common fields of an image loaded from `path`; false (with one
// line on stderr) when the picture is too small for its frames.
bool PrepareImage(Image& image, const std::string& path, const DecodedImage& pixels,
                  int frameWidth, int frameHeight, int frameCount, int flags);
