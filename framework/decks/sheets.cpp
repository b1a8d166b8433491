// Deck sheets and their PNG files (see sheets.h).
#include "sheets.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstring>

#include "../files/assets.h"
#include "card_art.h"

// Builds deck sheets, grids of equal card frames in RGBA, and reads and encodes them. Frames are
// numbered row by row from zero, and PutFrame and FrameOf share that numbering, so a card comes
// back from the frame it went into only if its size is the card size times the level.
// LoadBuiltinFaces cuts a decoded file into cards through FrameOf, and EncodePng turns a picture
// into PNG bytes in memory.
Picture BlankSheet(int level) { return BlankPicture(kCardW * level * kSheetColumns, kCardH * level * kSheetRows); }

void PutFrame(Picture& sheet, int frame, const Picture& card) {
    const int fw = card.width, fh = card.height;
    // Room for a full row is checked once, so no column can run past the right edge; a card that
    // does not fit is dropped silently.
    if (fw <= 0 || fh <= 0 || sheet.width < fw * kSheetColumns) return;
    const int x0 = (frame % kSheetColumns) * fw, y0 = (frame / kSheetColumns) * fh;
    if (y0 + fh > sheet.height) return;
    for (int y = 0; y < fh; ++y)
        std::memcpy(sheet.At(x0, y0 + y), card.At(0, y), static_cast<std::size_t>(fw) * 4);
}

Picture FrameOf(const Picture& sheet, int frame, int level) {
    const int fw = kCardW * level, fh = kCardH * level;
    const int x0 = (frame % kSheetColumns) * fw, y0 = (frame / kSheetColumns) * fh;
    // A frame outside the sheet gives an empty picture, not an error.
    if (x0 + fw > sheet.width || y0 + fh > sheet.height) return Picture{};
    Picture out = BlankPicture(fw, fh);
    for (int y = 0; y < fh; ++y)
        std::memcpy(out.At(0, y), sheet.At(x0, y0 + y), static_cast<std::size_t>(fw) * 4);
    return out;
}

const char* LevelSuffix(int level) { return level == 4 ? "-hd2" : level == 2 ? "-hd" : ""; }

bool LoadBuiltinFaces(const std::string& dataRoot, int deck, int level, int first,
                      std::vector<Picture>& faces, std::string& problem) {
    faces.clear();
    char name[32];
    // Deck 3 at level 2 reads "Deck_03-hd.png".
    std::snprintf(name, sizeof name, "Deck_%02d%s.png", deck, LevelSuffix(level));
    const std::string path = dataRoot + name;
    DecodedImage image;
    if (!DecodeImageFile(path, image)) {
        problem = "cannot read the built-in cards " + path;
        return false;
    }
    // Four rows are enough, and a larger picture passes too.
    if (image.width < kCardW * level * kSheetColumns || image.height < kCardH * level * 4) {
        problem = "the built-in cards " + path + " are not a deck sheet";
        return false;
    }
    Picture sheet;
    sheet.width = image.width;
    sheet.height = image.height;
    sheet.rgba = std::move(image.rgba);
    // Values count from 1 and frames from 0: with first = 5 the first face comes from frame 4 and
    // lands in faces[0].
    for (int value = first; value <= kFaceCount; ++value) faces.push_back(FrameOf(sheet, value - 1, level));
    return true;
}

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    if (picture.Empty()) return out;
    // A failed write drops any partial bytes, so an empty result covers both failure and an empty
    // picture.
    if (!stbi_write_png_to_func(Append, &out, picture.width, picture.height, 4, picture.rgba.data(),
                                picture.width * 4))
        out.clear();
    return out;
}
