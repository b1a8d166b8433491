// Writes the test data folder of loader_data.h: PNGs through stb_image_write
// (static, so no other test file can clash with it) and 16-bit mono WAVs by
// hand.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "loader_data.h"

// Two fixed tables, one of pictures and one of sound numbers, drive WriteDataFolder, which turns
// each entry into a relative file name and writes a file unless that name is skipped. The name
// helpers are shared with the tests, so expected and written paths come from the same rule. Both
// tables are built on first call and handed out by reference.
const std::vector<AssetImage>& LoaderImages() {
    static const std::vector<AssetImage> images = {
        {"common/icons", 32, 32, 16},  {"common/Buttons", 64, 64, 16},
        {"common/dpad", 32, 32, 16},   {"common/icade", 64, 64, 2},
        {"common/TamselLogo", 256, 256, 1}, {"fonts/editundo", 16, 16, 128},
        {"menu", 256, 256, 4},         {"logo", 256, 128, 1},
        {"parts", 8, 8, 16},           {"BadgesA", 64, 64, 64},
        {"Deck_01", 48, 64, 25},       {"heart", 32, 32, 1},
        {"Pick", 48, 64, 8},           {"BG_01", 128, 128, 1},
    };
    return images;
}

const std::vector<int>& LoaderSounds() {
    static const std::vector<int> sounds = {1,  95, 98, 99, 2,  3,  4,  5,  6,
                                            7,  10, 11, 12, 13, 14, 15, 16, 17};
    return sounds;
}

// Any level other than 2 or 4 gets no suffix, so level 1 gives "heart.png".
std::string LevelFile(const std::string& name, int level) {
    return name + (level == 2 ? "-hd" : level == 4 ? "-hd2" : "") + ".png";
}

std::string SoundFile(int number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "sfx/%03d.wav", number);
    return buf;
}

namespace {

void WritePng(const std::string& path, int fw, int fh, int frames) {
    // The sheet is the smallest near-square grid that holds the frames: 25 gives 5 by 5, 128 gives
    // 12 by 11 with four cells spare. frames must be at least 1, since cols is a divisor.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
    int rows = (frames + cols - 1) / cols;
    int w = cols * fw, h = rows * fh;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 1] = 100;
        px[i + 2] = 50;
        px[i + 3] = 255;
    }
    // Names such as "common/icons" need their subfolder before the file can be created.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
}

void Put16(std::FILE* f, unsigned v) {
    std::fputc(static_cast<int>(v & 0xff), f);
    std::fputc(static_cast<int>((v >> 8) & 0xff), f);
}
// Low half first, so the bytes are little-endian on any host, as WAV requires: 22050 becomes 22 56
// 00 00 in hex.
void Put32(std::FILE* f, unsigned v) {
    Put16(f, v & 0xffff);
    Put16(f, v >> 16);
}

void WriteWav(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const unsigned samples = 64, rate = 22050, bytes = samples * 2;
    std::fwrite("RIFF", 1, 4, f);
    // Counts everything after this field: 36 header bytes plus 128 of samples, 164.
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, rate);
    // Bytes per second: 22050 samples of 2 bytes, 44100.
    Put32(f, rate * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    for (unsigned i = 0; i < samples; ++i) Put16(f, 0);
    std::fclose(f);
}

}  // namespace

void WriteDataFolder(const std::string& root, int level, const std::set<std::string>& skip) {
    for (const auto& img : LoaderImages()) {
        std::string rel = LevelFile(img.name, level);
        // skip is matched against the suffixed name, so "heart-hd.png" has an effect only at level
        // 2.
        if (!skip.count(rel))
            WritePng(root + rel, img.frameWidth * level, img.frameHeight * level, img.frames);
    }
    for (int n : LoaderSounds()) {
        std::string rel = SoundFile(n);
        if (!skip.count(rel)) WriteWav(root + rel);
    }
}
