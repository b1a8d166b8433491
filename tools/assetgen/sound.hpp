// Sound effects: each effect is synthesised in code and written as 16-bit
// PCM mono WAV at 44100 Hz for the game, and the same samples as Ogg Vorbis
// for the browser's pack (libvorbisenc).
#pragma once

#include <filesystem>
#include <vector>

// Writes every effect the game loads (001.wav ... 099.wav) into sfxDir,
// and unless oggDir is empty the same as 001.ogg ... 099.ogg into oggDir.
void writeAllSounds(const std::filesystem::path& sfxDir, const std::filesystem::path& oggDir = {});
int soundCount();
