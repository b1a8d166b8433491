// A small data folder written by the tests themselves: every picture the
// asset loader asks for (at a chosen resolution level, frames of the right
// size, one flat colour) and every sound effect (a few samples of silence).
// Lets loader and tick tests load for real without the game's art.
#pragma once

#include <set>
#include <string>
#include <vector>

// One image file of the loader's table: name without suffix, nominal frame
// size and frame count.
struct AssetImage {
    std::string name;
    int frameWidth, frameHeight, frames;
};

// Every picture the loader and Reload load, with Deck 1, in stage order
// (TamselLogo once; the font as 128 cells of 16 by 16).
const std::vector<AssetImage>& LoaderImages();
// Every sound number the loader loads, in stage order.
const std::vector<int>& LoaderSounds();

// The file name of a picture at a resolution level: "-hd" at 2, "-hd2" at 4.
std::string LevelFile(const std::string& name, int level);
// "sfx/007.wav" and so on.
std::string SoundFile(int number);

// Writes the pictures at `level` and all sounds under root (a folder with a
// trailing '/'), leaving out the files named in `skip` (as relative paths,
// e.g. "heart-hd.png").
void WriteDataFolder(const std::string& root, int level,
                     const std::set<std::string>& skip = {});
