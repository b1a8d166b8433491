// Sound effects: each effect is synthesised in code and written as 16-bit
// PCM mono WAV at 44100 Hz. No library is needed beyond the standard one.
#pragma once

#include <filesystem>
#include <vector>

// Writes every effect the game loads (001.wav ... 099.wav) into sfxDir.
void writeAllSounds(const std::filesystem::path& sfxDir);
int soundCount();

// Peak-normalises to peakDb (below 0 dBFS), fades the ends and writes the file.
void writeWav(const std::filesystem::path& file, std::vector<double> samples, double peakDb);
