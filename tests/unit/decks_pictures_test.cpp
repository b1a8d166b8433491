// Players' picture files on their way to cards: every format and layout the
// decoder takes comes out with the right colours, upright by its EXIF
// orientation and shrunk only as far as a card allows; any aspect ratio is
// cropped about its centre; hostile bytes are refused with their message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "decklib/card_art.h"
#include "decklib/deck_maker.h"
#include "framework/pictures/picture_file.h"
#include "harness.h"
#include "picture_samples.h"

namespace {

int MinW() {
    int w, h;
    LargestPhoto(w, h);
    return w;
}
int MinH() {
    int w, h;
    LargestPhoto(w, h);
    return h;
}

DecodedPicture Decode(const Bytes& bytes) { return DecodePicture(bytes.data(), bytes.size(), MinW(), MinH()); }

Picture Upright(const Bytes& bytes, std::string& problem) {
    TempDir dir;
    const std::string path = dir / "picture";
    WriteFile(path, bytes);
    return ReadUprightPicture(path, MinW(), MinH(), problem);
}

// The colour at a point given as fractions of the size.
std::string ColourAt(const Picture& p, float u, float v) {
    const std::uint8_t* px = p.At(static_cast<int>(u * p.width), static_cast<int>(v * p.height));
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) + "," +
           std::to_string(px[3]);
}
bool Near(const Picture& p, float u, float v, int r, int g, int b, int a = 255, int tolerance = 12) {
    const std::uint8_t* px = p.At(static_cast<int>(u * p.width), static_cast<int>(v * p.height));
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
           std::abs(px[2] - b) <= tolerance && std::abs(px[3] - a) <= tolerance;
}

// The stored picture for an EXIF orientation: the upright picture laid out
// as the EXIF table says row 0 and column 0 lie.
Picture StoredFor(const Picture& upright, int orientation) {
    const int vw = upright.width, vh = upright.height;
    const bool turned = orientation >= 5;
    Picture stored = BlankPicture(turned ? vh : vw, turned ? vw : vh);
    for (int sy = 0; sy < stored.height; ++sy)
        for (int sx = 0; sx < stored.width; ++sx) {
            int vx = sx, vy = sy;
            switch (orientation) {
            case 2: vx = vw - 1 - sx; break;
            case 3: vx = vw - 1 - sx, vy = vh - 1 - sy; break;
            case 4: vy = vh - 1 - sy; break;
            case 5: vx = sy, vy = sx; break;                     // row 0 left, column 0 top
            case 6: vx = vw - 1 - sy, vy = sx; break;            // row 0 right, column 0 top
            case 7: vx = vw - 1 - sy, vy = vh - 1 - sx; break;   // row 0 right, column 0 bottom
            case 8: vx = sy, vy = vh - 1 - sx; break;            // row 0 left, column 0 bottom
            }
            std::memcpy(stored.At(sx, sy), upright.At(vx, vy), 4);
        }
    return stored;
}

// Upright: red block top right, the arrow's shaft and head white on the
// left, the rest dark.
void ExpectUpright(const Picture& p, int tolerance) {
    ASSERT_EQ(p.width * 4, p.height * 3) << p.width << "x" << p.height;
    EXPECT_TRUE(Near(p, 0.85f, 0.12f, 230, 30, 30, 255, tolerance)) << "top right: " << ColourAt(p, 0.85f, 0.12f);
    EXPECT_TRUE(Near(p, 0.25f, 0.7f, 255, 255, 255, 255, tolerance)) << "shaft: " << ColourAt(p, 0.25f, 0.7f);
    EXPECT_TRUE(Near(p, 0.25f, 0.4f, 255, 255, 255, 255, tolerance)) << "head: " << ColourAt(p, 0.25f, 0.4f);
    EXPECT_TRUE(Near(p, 0.12f, 0.12f, 20, 20, 40, 255, tolerance)) << "top left: " << ColourAt(p, 0.12f, 0.12f);
    EXPECT_TRUE(Near(p, 0.75f, 0.7f, 20, 20, 40, 255, tolerance)) << "right: " << ColourAt(p, 0.75f, 0.7f);
    EXPECT_TRUE(Near(p, 0.12f, 0.9f, 20, 20, 40, 255, tolerance)) << "bottom left: " << ColourAt(p, 0.12f, 0.9f);
}

TEST(DeckPictures, EveryOrientationComesOutUpright) {
    const Picture upright = ArrowPicture(60, 80);
    for (int o = 1; o <= 8; ++o) {
        const Picture stored = StoredFor(upright, o);
        // The same through a JPEG's EXIF block and a PNG's eXIf chunk, in
        // both byte orders.
        struct Form {
            const char* what;
            Bytes bytes;
            int tolerance;
        } forms[] = {
            {"jpeg", MakeJpeg(stored, {.quality = 98, .orientation = o}), 40},
            {"png, little-endian exif", MakePngRaw(stored.width, stored.height, 6, 8, false,
                                                   {stored.rgba.begin(), stored.rgba.end()}, ExifBlock(o)), 0},
            {"png, big-endian exif", MakePngRaw(stored.width, stored.height, 6, 8, false,
                                                {stored.rgba.begin(), stored.rgba.end()}, ExifBlock(o, true)), 0},
        };
        for (const Form& f : forms) {
            SCOPED_TRACE("orientation " + std::to_string(o) + ", " + f.what);
            EXPECT_EQ(Decode(f.bytes).orientation, o);
            std::string problem;
            const Picture p = Upright(f.bytes, problem);
            ASSERT_EQ(problem, "");
            ExpectUpright(p, f.tolerance);
        }
    }
}

TEST(DeckPictures, FormatsAndLayoutsDecodeToTheirColours) {
    const Picture orange = Solid(40, 30, 240, 140, 20);
    Picture halfClear = Solid(40, 30, 20, 200, 60);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x) halfClear.At(x, y)[3] = 0;
    // The first frame red on the left and see-through (index 3) on the
    // right; the second all blue.
    std::vector<std::uint8_t> first(40 * 30, 1), second(40 * 30, 2);
    for (int i = 0; i < 40 * 30; ++i)
        if (i % 40 >= 20) first[i] = 3;
    const std::vector<std::uint8_t> palette = {0, 0, 0, 250, 20, 20, 20, 20, 250, 0, 0, 0};

    struct Case {
        const char* what;
        Bytes bytes;
        int r, g, b, a;      // at the left-hand quarter
        int tolerance;
        std::function<void(const Picture&)> more;
    } cases[] = {
        {"baseline jpeg", MakeJpeg(orange), 240, 140, 20, 255, 6, nullptr},
        {"progressive jpeg", MakeJpeg(orange, {.progressive = true}), 240, 140, 20, 255, 6, nullptr},
        {"grey jpeg", MakeJpeg(orange, {.grey = true}), 240, 240, 240, 255, 6, nullptr},
        {"cmyk jpeg", MakeJpeg(orange, {.cmyk = true}), 240, 140, 20, 255, 8, nullptr},
        {"rgba png", MakePng(orange), 240, 140, 20, 255, 0, nullptr},
        {"interlaced png", MakePng(ArrowPicture(60, 80), true), 255, 255, 255, 255, 0,
         [](const Picture& p) { ExpectUpright(p, 0); }},
        {"16-bit png", MakePng16(orange, false), 240, 140, 20, 255, 0, nullptr},
        {"16-bit grey png", MakePng16(orange, true), 240, 240, 240, 255, 0, nullptr},
        {"grey and alpha png", MakePngRaw(2, 1, 4, 8, false, {100, 255, 100, 0}), 100, 100, 100, 255, 0, nullptr},
        {"transparent png", MakePng(halfClear), 20, 200, 60, 255, 0,
         [](const Picture& p) { EXPECT_EQ(p.At(p.width - 1, 0)[3], 0); }},
        {"animated gif: its first frame", MakeGif(40, 30, palette, {first, second}, 3), 250, 20, 20, 255, 0,
         [](const Picture& p) { EXPECT_EQ(p.At(p.width - 1, 0)[3], 0) << "index 3 is see-through"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture d = Decode(c.bytes);
        ASSERT_EQ(d.problem, "");
        ASSERT_FALSE(d.picture.Empty());
        EXPECT_TRUE(Near(d.picture, 0.25f, 0.5f, c.r, c.g, c.b, c.a, c.tolerance)) << ColourAt(d.picture, 0.25f, 0.5f);
        if (c.more) c.more(d.picture);
    }
}

TEST(DeckPictures, LargePicturesAreShrunkOnlyAsFarAsTheLargestCard) {
    // A phone photo's shape: JPEG shrinks in the DCT, PNG by whole blocks;
    // either way the centred 3:4 crop still covers the largest photo.
    const Picture photo = NoisePhoto(2000, 1500, 7);
    for (const Bytes& bytes : {MakeJpeg(photo), MakePng(photo)}) {
        const DecodedPicture d = Decode(bytes);
        ASSERT_EQ(d.problem, "");
        int x, y, w, h;
        CropWindow(d.picture.width, d.picture.height, MinW(), MinH(), x, y, w, h);
        EXPECT_GE(w, MinW());
        EXPECT_GE(h, MinH());
        EXPECT_LE(d.picture.width, 1000) << "not shrunk";
    }
    // A small picture is taken whole.
    EXPECT_EQ(Decode(MakeJpeg(Solid(90, 60, 1, 2, 3))).picture.width, 90);
}

TEST(DeckPictures, AnyAspectIsCroppedAboutItsCentre) {
    // Green where the centred 3:4 window falls, red outside it: the card
    // must show green only, from a sliver of 1:20 to a panorama of 20:1.
    for (auto [w, h] : {std::pair{20, 400}, {30, 300}, {60, 80}, {100, 100}, {400, 100}, {2000, 100}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        int cx, cy, cw, ch;
        CropWindow(w, h, 3, 4, cx, cy, cw, ch);
        EXPECT_EQ(cw * 4 / 3 == ch || ch * 3 / 4 == cw || std::abs(cw * 4 - ch * 3) <= 4, true);
        Picture p = Solid(w, h, 230, 20, 20);
        for (int y = cy; y < cy + ch; ++y)
            for (int x = cx; x < cx + cw; ++x) p.At(x, y)[0] = 20, p.At(x, y)[1] = 200;
        const PreparedPicture prepared = PreparePicture(p);
        for (int i = 0; i < 3; ++i) {
            const Picture& face = prepared.faces[i];
            const int level = 1 << i;
            ASSERT_EQ(face.width, kCardW * level);
            ASSERT_EQ(face.height, kCardH * level);
            const PhotoWindow win = PhotoWindowAt(level);
            // Inside the window's rounded frame, away from its soft edge.
            for (float u : {0.1f, 0.5f, 0.9f})
                for (float v : {0.1f, 0.5f, 0.9f}) {
                    const std::uint8_t* px = face.At(win.x + static_cast<int>(u * win.w), win.y + static_cast<int>(v * win.h));
                    EXPECT_LT(px[0], 60) << "red at " << u << "," << v << " of level " << level;
                    EXPECT_GT(px[1], 150);
                }
        }
    }
}

TEST(DeckPictures, ATransparentPictureLiesOnALightGround) {
    const PreparedPicture clear = PreparePicture(Solid(30, 40, 0, 0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        const PhotoWindow win = PhotoWindowAt(1 << i);
        const std::uint8_t* px = clear.faces[i].At(win.x + win.w / 2, win.y + win.h / 2);
        EXPECT_EQ(px[3], 255);
        EXPECT_GT(px[0] + px[1] + px[2], 3 * 200) << "not light";
    }
}

TEST(DeckPictures, HostileFilesAreRefusedWithTheirMessage) {
    for (const auto& [name, file] : HostileFiles()) {
        SCOPED_TRACE(name);
        const DecodedPicture d = Decode(file.first);
        EXPECT_EQ(d.problem, file.second);
        EXPECT_TRUE(d.picture.Empty());
    }
}

TEST(DeckPictures, WhatIsNotAFileIsNamedAsSuch) {
    TempDir dir;
    std::string problem;
    EXPECT_TRUE(ReadUprightPicture(dir / "missing.jpg", MinW(), MinH(), problem).Empty());
    EXPECT_EQ(problem, "not readable: No such file or directory");
    EXPECT_TRUE(ReadUprightPicture(dir.path(), MinW(), MinH(), problem).Empty());
    EXPECT_EQ(problem, "a folder");
    // A pipe named like a picture: refused at once, never waited on.
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    EXPECT_TRUE(ReadUprightPicture(dir / "pipe.jpg", MinW(), MinH(), problem).Empty());
    EXPECT_EQ(problem, "not a file");
}

}  // namespace
