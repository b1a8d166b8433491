// Reading players' pictures in bounded memory: the row-at-a-time PNG
// decoder gives exactly the pixels stb_image and Reduce gave (palette,
// grey, tRNS, 16 bits, interlaced, sizes no factor divides), pictures too
// large to read in a picture's share of memory are refused from their
// header, the decoding threads share one budget, and every decoder stops
// on the cancel flag.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "decklib/deck_maker.h"
#include "framework/pictures/jpeg_decode.h"
#include "framework/pictures/memory_budget.h"
#include "framework/pictures/picture_file.h"
#include "framework/pictures/png_decode.h"
#include "framework/pictures/stb_pictures.h"
#include "picture_samples.h"

namespace {

void Largest(int& w, int& h) { LargestPhoto(w, h); }

// What the decoder did before: stb_image whole, then Reduce.
Picture OldDecode(const Bytes& png, int minW, int minH) {
    int w = 0, h = 0;
    unsigned char* pixels = velkin_picture_load(png.data(), static_cast<int>(png.size()), &w, &h);
    if (!pixels) return Picture{};
    Picture full = BlankPicture(w, h);
    full.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    velkin_picture_free(pixels);
    const int factor = ReductionFor(w, h, minW, minH, minW, minH);
    return factor > 1 ? Reduce(full, factor) : full;
}

std::vector<std::uint16_t> Samples(const Picture& p, int channels, int depth) {
    std::vector<std::uint16_t> out;
    const int max = (1 << depth) - 1;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        if (channels == 1 || channels == 2) {
            out.push_back(static_cast<std::uint16_t>(p.rgba[i] * max / 255));
        } else {
            for (int c = 0; c < 3; ++c) out.push_back(static_cast<std::uint16_t>(p.rgba[i + c] * max / 255));
        }
        // Alpha varies across the picture, and some of it is see-through.
        if (channels == 2 || channels == 4) out.push_back(static_cast<std::uint16_t>((i / 4 % 7) * max / 6));
    }
    return out;
}

TEST(PictureMemory, ThePngDecoderGivesThePixelsItGaveBefore) {
    int minW, minH;
    Largest(minW, minH);
    // Large enough to be reduced by a factor that leaves a ragged edge, and
    // small ones taken whole.
    const int bigW = minW * 3 + 5, bigH = minH * 3 + 7;
    const Picture photo = NoisePhoto(bigW, bigH, 11);
    const Picture small = NoisePhoto(37, 29, 12);
    std::vector<std::uint16_t> indices;
    for (std::size_t i = 0; i < photo.rgba.size(); i += 4) indices.push_back(photo.rgba[i] % 5);
    std::vector<std::uint16_t> nibbles;
    for (std::size_t i = 0; i < small.rgba.size(); i += 4) nibbles.push_back(small.rgba[i] % 16);
    const Bytes palette = {250, 0, 0, 0, 250, 0, 0, 0, 250, 30, 30, 30, 200, 200, 0};
    const Bytes alphas = {255, 0, 128};  // the first three entries; the rest opaque

    struct Case {
        const char* what;
        Bytes png;
    } cases[] = {
        {"8-bit RGBA", MakePng(photo)},
        {"8-bit RGBA, interlaced", MakePng(photo, true)},
        {"8-bit RGBA, small", MakePng(small)},
        {"8-bit RGBA, small, interlaced", MakePng(small, true)},
        {"8-bit RGB", MakePngRaw(bigW, bigH, 2, 8, false, Samples(photo, 3, 8))},
        {"RGB with a tRNS colour", MakePngRaw(bigW, bigH, 2, 8, false, Samples(photo, 3, 8), {}, {},
                                              {0, photo.rgba[0], 0, photo.rgba[1], 0, photo.rgba[2]})},
        {"grey and alpha", MakePngRaw(bigW, bigH, 4, 8, false, Samples(photo, 2, 8))},
        {"grey with a tRNS grey", MakePngRaw(bigW, bigH, 0, 8, true, Samples(photo, 1, 8), {}, {},
                                             {0, photo.rgba[0]})},
        {"4-bit grey", MakePngRaw(37, 29, 0, 4, false, nibbles)},
        {"palette with tRNS", MakePngRaw(bigW, bigH, 3, 8, false, indices, {}, palette, alphas)},
        {"palette, 4 bits, interlaced", MakePngRaw(bigW, bigH, 3, 4, true, indices, {}, palette, alphas)},
        {"16-bit RGBA", MakePngRaw(bigW, bigH, 6, 16, false, Samples(photo, 4, 16))},
        {"16-bit RGBA, interlaced", MakePngRaw(bigW, bigH, 6, 16, true, Samples(photo, 4, 16))},
        {"16-bit grey", MakePng16(photo, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture before = OldDecode(c.png, minW, minH);
        ASSERT_FALSE(before.Empty());
        const DecodedPicture now = DecodePicture(c.png.data(), c.png.size(), minW, minH);
        ASSERT_EQ(now.problem, "");
        EXPECT_EQ(now.picture.width, before.width);
        EXPECT_EQ(now.picture.height, before.height);
        EXPECT_TRUE(now.picture.rgba == before.rgba);
    }
}

TEST(PictureMemory, WhatCannotBeReadInAPicturesShareIsRefusedFromItsHeader) {
    int minW, minH;
    Largest(minW, minH);
    // A PNG is read a row at a time: 25 megapixels at 16 bits cost little
    // more than their file.
    const Bytes png = PatchedPngSize(MakePng(Solid(1, 1, 1, 2, 3)), 5000, 5000);
    EXPECT_LT(PictureMemory(png.data(), png.size(), 200'000, minW, minH), std::size_t{4} << 20);
    // A header past every limit costs only its file: it is refused before
    // anything is decoded, and its sides multiplied would overflow.
    const Bytes huge = PatchedPngSize(MakePng(Solid(1, 1, 1, 2, 3)), 4'000'000'000u, 3'900'000'000u);
    EXPECT_EQ(PictureMemory(huge.data(), huge.size(), huge.size(), minW, minH), huge.size());

    struct Case {
        const char* what;
        Bytes bytes;
        std::string problem;
    } cases[] = {
        // Every coefficient of a progressive JPEG is kept until its last scan.
        {"progressive jpeg", PatchedJpegSize(MakeJpeg(Solid(16, 16, 1, 2, 3), {.progressive = true}), 9000, 9000),
         "too large: 9000 x 9000 pixels take more memory than one picture may"},
        // stb_image holds a GIF whole.
        {"gif", MakeGif(2500, 2500, {1, 2, 3}, {}),
         "too large: 2500 x 2500 pixels (at most 6 megapixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size(), minW, minH).problem, c.problem);
    }
    // The same progressive JPEG as a baseline one needs little: its rows
    // are decoded as they come, at an eighth of its size.
    const Bytes baseline = PatchedJpegSize(MakeJpeg(Solid(16, 16, 1, 2, 3)), 9000, 9000);
    EXPECT_LT(PictureMemory(baseline.data(), baseline.size(), baseline.size(), minW, minH), std::size_t{16} << 20);
}

TEST(PictureMemory, DecodersShareOneBudget) {
    MemoryBudget budget(100);
    std::atomic<bool> cancel{false};
    // One alone always goes ahead, even past the whole budget.
    ASSERT_TRUE(budget.Take(500, &cancel));
    budget.Give(500);
    ASSERT_TRUE(budget.Take(80, &cancel));
    EXPECT_TRUE(budget.Take(20, &cancel));  // fits beside
    EXPECT_EQ(budget.Held(), 100u);
    // What does not fit waits, and a cancel ends the wait with nothing held.
    cancel = true;
    EXPECT_FALSE(budget.Take(1, &cancel));
    EXPECT_EQ(budget.Held(), 100u);
    budget.Give(80);
    budget.Give(20);
    EXPECT_EQ(budget.Held(), 0u);
}

TEST(PictureMemory, EveryDecoderStopsOnTheCancelFlag) {
    const Picture photo = NoisePhoto(300, 200, 3);
    const std::atomic<bool> cancel{true};
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"jpeg", MakeJpeg(photo)},
        {"progressive jpeg", MakeJpeg(photo, {.progressive = true})},
        {"png", MakePng(photo)},
        {"interlaced png", MakePng(photo, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Past the first look at the flag, which the decoders make from
        // inside their loops.
        DecodedPicture out;
        if (c.bytes[0] == 0xFF)
            DecodeJpeg(c.bytes.data(), c.bytes.size(), 1 << 20, 1 << 20, kPictureMemory, &cancel, out);
        else
            DecodePng(c.bytes.data(), c.bytes.size(), 1, &cancel, out);
        EXPECT_EQ(out.problem, kCancelled);
        EXPECT_TRUE(out.picture.Empty());
        // And the same picture decodes without it.
        EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size(), 1 << 20, 1 << 20).problem, "");
    }
}

}  // namespace
