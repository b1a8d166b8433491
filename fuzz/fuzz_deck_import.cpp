// Any bytes as a player's picture file, a deck's name and a deck manifest.
// A picture either decodes to exactly width x height RGBA pixels with an
// orientation of 1 to 8, or is refused with a message; a decoded picture
// always becomes three card faces of the right size, and what was reckoned
// from its header for reading it covers at least its pixels. Every name comes out
// as valid UTF-8 with no control character, a folder name that cannot
// climb out of its folder, and text in the font's own characters.
#include <algorithm>
#include <cstdint>
#include <string>

#include "decklib/card_art.h"
#include "decklib/deck_maker.h"
#include "framework/pictures/picture_file.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "owndecks/font_text.h"

namespace {

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void CheckName(const std::string& raw) {
    const std::string clean = CleanName(raw);
    FUZZ_CHECK(ValidUtf8(clean));
    FUZZ_CHECK(clean.size() <= 120);
    for (unsigned char c : clean) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
    const std::string folder = SafeFolderName(raw);
    FUZZ_CHECK(!folder.empty() && folder[0] != '.');
    FUZZ_CHECK(folder.find('/') == std::string::npos && folder.find('\\') == std::string::npos);
    FUZZ_CHECK(ValidUtf8(folder));
    for (unsigned char c : FontText(raw)) FUZZ_CHECK((c >= 32 && c < 127) || (c >= 128 && c <= 136));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool prepare = in.Take<std::uint8_t>() & 1;
    CheckName(in.TakeString(80));
    DeckInfo info;
    std::string problem;
    if (ParseManifest(in.TakeString(160), info, problem)) {
        FUZZ_CHECK(problem.empty() && !info.name.empty());
        FUZZ_CHECK(info.pictures >= kMinPictures && info.pictures <= kFaceCount);
        FUZZ_CHECK(info.tint.a >= 0 && info.tint.a <= 1);
    } else {
        FUZZ_CHECK(!problem.empty());
    }

    int minW, minH;
    LargestPhoto(minW, minH);
    const std::size_t reckoned = PictureMemory(in.Rest(), in.RestSize(), in.RestSize(), minW, minH);
    const DecodedPicture d = DecodePicture(in.Rest(), in.RestSize(), minW, minH);
    if (!d.problem.empty()) {
        FUZZ_CHECK(d.picture.Empty() && d.picture.rgba.empty());
        return 0;
    }
    const Picture& p = d.picture;
    FUZZ_CHECK(p.width > 0 && p.height > 0);
    FUZZ_CHECK(p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4);
    FUZZ_CHECK(d.orientation >= 1 && d.orientation <= 8);
    FUZZ_CHECK(p.rgba.size() <= reckoned);
    if (!prepare) return 0;
    const Picture upright = Orient(p, d.orientation);
    int ow, oh;
    OrientedSize(p.width, p.height, d.orientation, ow, oh);
    FUZZ_CHECK(upright.width == ow && upright.height == oh);
    const PreparedPicture prepared = PreparePicture(upright);
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(prepared.faces[i].width == kCardW * kLevels[i]);
        FUZZ_CHECK(prepared.faces[i].height == kCardH * kLevels[i]);
    }
    return 0;
}
