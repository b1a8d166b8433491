// The files of a deck: card sheets in the layout the game's loader cuts
// (5 x 5 frames of 48L x 64L; the faces of values 1 to 20 in frames 0 to
// 19, the back in frame 23), the built-in decks' faces read back from their
// sheets, and PNG encoding. No window needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../framework/framework.h"
#include "../framework/pictures/picture.h"

constexpr int kSheetColumns = 5, kSheetRows = 5;
constexpr int kFaceCount = 20;
constexpr int kBackFrame = 23;
constexpr int kLevels[3] = {1, 2, 4};

Picture BlankSheet(int level);
void PutFrame(Picture& sheet, int frame, const Picture& card);
Picture FrameOf(const Picture& sheet, int frame, int level);


// The faces of values first..20 of built-in deck `deck` at `level`, from
// "Deck_NN<suffix>.png" in dataRoot (with its trailing '/'). False, with a
// line saying why, when the sheet is missing or the wrong size.
bool LoadBuiltinFaces(const std::string& dataRoot, int deck, int level, int first,
                      std::vector<Picture>& faces, std::string& problem);

std::vector<std::uint8_t> EncodePng(const Picture& picture);

// The same in two halves, for a caller that deflates elsewhere (the
// browser's own compressor, off the game's thread): the picture's rows
// filtered as EncodePng filters them, into PngRowsSize bytes (rows
// first..first+count-1 each call), then the PNG around their zlib stream.
std::size_t PngRowsSize(const Picture& picture);
void FilterPngRows(const Picture& picture, int first, int count, std::uint8_t* rows);
std::vector<std::uint8_t> PngAround(int width, int height, const std::uint8_t* zlib, std::size_t size);
