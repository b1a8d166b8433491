// Checks the committed data folder against what the game loads: every picture
// exists at every resolution level, decodes, holds all of its frames in the
// framework's reading order and has art in the frames the game draws; every
// sound decodes as 16-bit mono PCM at 44100 Hz, of a sensible length and
// without clipped samples. Depends on the framework's image decoder and the
// files under data/.
#include <gtest/gtest.h>
#include "framework/files/assets.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(VELKIN_SOURCE_DIR) + "/data/";

struct ImageCase {
    const char* name;
    int frameW, frameH, frames;
    std::vector<int> drawn;  // frames some screen draws: each must hold art
    bool opaque;             // full backgrounds: no transparent pixel at all
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int k = from; k <= to; ++k) v.push_back(k);
    return v;
}

std::vector<int> deckFrames() {
    std::vector<int> v = range(0, 19);
    v.push_back(23);
    return v;
}

const ImageCase kImages[] = {
    {"Deck_01", 48, 64, 25, deckFrames(), false},
    {"Deck_02", 48, 64, 25, deckFrames(), false},
    {"Deck_03", 48, 64, 25, deckFrames(), false},
    {"Deck_04", 48, 64, 25, deckFrames(), false},
    {"Deck_05", 48, 64, 25, deckFrames(), false},
    {"Deck_06", 48, 64, 25, deckFrames(), false},
    {"Deck_07", 48, 64, 25, deckFrames(), false},
    {"Deck_08", 48, 64, 25, deckFrames(), false},
    {"heart", 32, 32, 1, {0}, false},
    {"Pick", 48, 64, 8, range(0, 7), false},
    {"BG_01", 128, 128, 1, {0}, true},
    {"BadgesA", 64, 64, 64, range(0, 3), false},
    // Codes 33 to 126 are the printable ASCII glyphs every text uses.
    {"fonts/editundo", 16, 16, 128, range(1, 94), false},
    {"common/icade", 64, 64, 2, {}, false},
    {"common/TamselLogo", 256, 256, 1, {0}, false},
    {"common/dpad", 32, 32, 16, {}, false},
    {"common/Buttons", 64, 64, 16, {0, 1, 2, 14, 15}, false},
    {"parts", 8, 8, 16, range(0, 3), false},
    {"common/icons", 32, 32, 16, {0, 1, 3, 4, 5, 6}, false},
    {"logo", 256, 128, 1, {0}, false},
    {"menu", 256, 256, 4, range(0, 2), false},
    // Not a slot: the desktop window's icon.
    {"icon", 32, 32, 1, {0}, false},
    // Loaded when the keys first show the card cursor, not by the loader.
    {"cursor", 64, 80, 1, {0}, false},
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

struct Level {
    int scale;
    const char* suffix;
};
const Level kLevels[] = {{1, ""}, {2, "-hd"}, {4, "-hd2"}};

// Decoded by the game's own loader, so a file it cannot read fails here.
struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    unsigned char alphaAt(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
};

Pixels load(const std::string& path) {
    Pixels p;
    DecodedImage img;
    if (DecodeImageFile(path, img)) {
        p.w = img.width;
        p.h = img.height;
        p.rgba = std::move(img.rgba);
    }
    return p;
}

class DataImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(DataImage, EveryLevelDecodesAndHoldsItsFrames) {
    const ImageCase& img = GetParam();
    int baseW = 0, baseH = 0;
    for (const Level& lv : kLevels) {
        std::string path = kData + img.name + lv.suffix + ".png";
        SCOPED_TRACE(path);
        Pixels p = load(path);
        ASSERT_FALSE(p.rgba.empty()) << "missing or undecodable";

        // Every level is the same picture at its scale, never a different layout.
        if (lv.scale == 1) {
            baseW = p.w;
            baseH = p.h;
        } else {
            EXPECT_EQ(p.w, baseW * lv.scale);
            EXPECT_EQ(p.h, baseH * lv.scale);
        }

        // Frames are cut in reading order, a new row when the next frame would
        // pass the right edge; the last one must still lie inside the picture.
        int fw = img.frameW * lv.scale, fh = img.frameH * lv.scale;
        int cols = p.w / fw;
        ASSERT_GE(cols, 1) << "narrower than one frame";
        int rows = (img.frames + cols - 1) / cols;
        ASSERT_GE(p.h, rows * fh) << img.frames << " frames in " << cols << " columns need " << rows * fh
                                  << " pixels of height, the picture has " << p.h;

        for (int k : img.drawn) {
            int x0 = (k % cols) * fw, y0 = (k / cols) * fh;
            int inked = 0, clear = 0;
            for (int y = y0; y < y0 + fh; ++y)
                for (int x = x0; x < x0 + fw; ++x) (p.alphaAt(x, y) > 0 ? inked : clear)++;
            EXPECT_GT(inked, 0) << "frame " << k << " is empty";
            if (img.opaque) {
                EXPECT_EQ(clear, 0) << "frame " << k << " has transparent pixels";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SlotTable, DataImage, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<ImageCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A WAV file reduced to what the game's loader reads.
struct Wav {
    bool ok = false;
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

Wav readWav(const std::string& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        w.error = "not a RIFF WAVE file";
        return w;
    }
    bool haveFmt = false, haveData = false;
    for (size_t i = 12; i + 8 <= b.size();) {
        uint32_t size = le32(&b[i + 4]);
        if (i + 8 + size > b.size()) {
            w.error = "chunk runs past the end of the file";
            return w;
        }
        const unsigned char* body = &b[i + 8];
        if (!std::memcmp(&b[i], "fmt ", 4) && size >= 16) {
            w.format = le16(body);
            w.channels = le16(body + 2);
            w.rate = int(le32(body + 4));
            w.bits = le16(body + 14);
            haveFmt = true;
        } else if (!std::memcmp(&b[i], "data", 4)) {
            for (uint32_t k = 0; k + 1 < size; k += 2) w.samples.push_back(int16_t(le16(body + k)));
            haveData = true;
        }
        i += 8 + size + (size & 1);
    }
    w.ok = haveFmt && haveData;
    if (!w.ok) w.error = "no fmt or no data chunk";
    return w;
}

class DataSound : public ::testing::TestWithParam<int> {};

TEST_P(DataSound, IsShortCleanMonoPcm) {
    char name[32];
    std::snprintf(name, sizeof name, "sfx/%03d.wav", GetParam());
    std::string path = kData + name;
    SCOPED_TRACE(path);
    Wav w = readWav(path);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.format, 1) << "not PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    double seconds = double(w.samples.size()) / 44100;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 2.0);
    int peak = 0, clipped = 0;
    for (int16_t s : w.samples) {
        peak = std::max(peak, std::abs(int(s)));
        if (s >= 32767 || s <= -32767) ++clipped;
    }
    EXPECT_EQ(clipped, 0) << "samples at full scale";
    EXPECT_GT(peak, 3000) << "practically silent";
}

// Every sound number the loader asks for.
INSTANTIATE_TEST_SUITE_P(SoundTable, DataSound,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 95, 98, 99),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char n[16];
                             std::snprintf(n, sizeof n, "sfx_%03d", info.param);
                             return std::string(n);
                         });

}  // namespace
