// Inputs the fuzz targets in fuzz/ found to break something, kept here so
// the ordinary test run guards the fixes.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "framework/files/assets.h"
#include "framework/files/sound_decoders.h"
#include "harness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKIN_WATCH_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELKIN_WATCH_MALLOC 1
#endif
#ifdef VELKIN_WATCH_MALLOC
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
#endif

namespace {

// The largest single allocation while watching; only the sanitizer builds
// can see allocations, elsewhere it stays 0.
std::size_t largestAllocation = 0;
bool watching = false;
#ifdef VELKIN_WATCH_MALLOC
void OnMalloc(const volatile void*, std::size_t size) {
    if (watching && size > largestAllocation) largestAllocation = size;
}
void OnFree(const volatile void*) {}
#endif

void WatchAllocations() {
#ifdef VELKIN_WATCH_MALLOC
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    (void)installed;
#endif
    largestAllocation = 0;
    watching = true;
}

// rstr counted its pad copies as width + 1 in an int: the widest field
// overflowed, and an empty pad was "repeated" hundreds of millions of times.
TEST(FuzzRegressions, NumberTextAtTheWidestFieldsWithAnEmptyPad) {
    auto app = std::make_unique<MyApp>();
    struct Case {
        int value, width;
        const char* expected;
    };
    const Case cases[] = {
        {5, INT_MAX, "5"},
        {-7, 1 << 29, "-7"},
        {INT_MIN, INT_MAX, "-2147483648"},
        {42, INT_MIN, "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app->rstr(c.value, c.width, ""), c.expected) << c.value << ", " << c.width;
}

// The cutter tested the next frame's right edge as x + frameWidth, which
// overflowed for frames over half the widest int.
TEST(FuzzRegressions, FramesOfHugePicturesAreCutWithoutOverflow) {
    std::vector<FrameRect> frames;
    ASSERT_TRUE(CutFrames(1212747008, 21060, 1114063616, 1097, 4, frames));
    ASSERT_EQ(frames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i].x, 0) << i;
        EXPECT_EQ(frames[i].y, 1097 * i) << i;
    }
    ASSERT_TRUE(CutFrames(INT_MAX, 2, INT_MAX / 2 + 1, 1, 2, frames));
    EXPECT_EQ(frames[1].x, 0);
    EXPECT_EQ(frames[1].y, 1);
    EXPECT_FALSE(CutFrames(INT_MAX, 1, INT_MAX / 2 + 1, 1, 2, frames)) << "needs two rows";
}

std::vector<std::uint8_t> Chunk(const char* type, std::uint32_t length,
                                const std::vector<std::uint8_t>& data) {
    // Length, type, data, then a checksum of zeros: the decoder skips it.
    std::vector<std::uint8_t> c(8 + data.size() + 4, 0);
    for (int i = 0; i < 4; ++i) {
        c[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        c[4 + i] = static_cast<std::uint8_t>(type[i]);
    }
    std::copy(data.begin(), data.end(), c.begin() + 8);
    return c;
}

// A 4 by 4 RGBA picture whose only IDAT chunk claims `idatLength` bytes but
// holds a few.
std::vector<std::uint8_t> PngClaimingIdat(std::uint32_t idatLength) {
    std::vector<std::uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto add = [&](const std::vector<std::uint8_t>& c) { png.insert(png.end(), c.begin(), c.end()); };
    add(Chunk("IHDR", 13, {0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0}));
    add(Chunk("IDAT", idatLength, {0x78, 0x9c, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}));
    add(Chunk("IEND", 0, {}));
    return png;
}

// A PNG whose IDAT claimed two gigabytes made the decoder allocate them
// before it found the bytes missing.
TEST(FuzzRegressions, APngChunkLongerThanTheFileAllocatesNothingBig) {
    const auto png = PngClaimingIdat(0x7e00002bu);
    DecodedImage image;
    WatchAllocations();
    EXPECT_FALSE(DecodeImageMemory(png.data(), png.size(), image));
    watching = false;
    EXPECT_LT(largestAllocation, 64u << 20);

    // Real pictures still decode, with anything after their end.
    std::vector<std::uint8_t> heart;
    ASSERT_TRUE(ReadWholeFile(SourcePath("data/heart.png"), heart));
    ASSERT_TRUE(DecodeImageMemory(heart.data(), heart.size(), image));
    auto trailing = heart;
    const auto junk = Chunk("zzZz", 0x7fffffffu, {1, 2, 3});
    trailing.insert(trailing.end(), junk.begin(), junk.end());
    EXPECT_TRUE(DecodeImageMemory(trailing.data(), trailing.size(), image)) << "junk after IEND";
    auto noChecksum = heart;
    noChecksum.resize(heart.size() - 4);
    EXPECT_TRUE(DecodeImageMemory(noChecksum.data(), noChecksum.size(), image))
        << "IEND without its checksum";
}

// An Ogg Vorbis file whose comment header claims more comments than it
// holds: the decoder's comment list overflowed its int size, and freeing it
// read past its end and freed garbage. Kept in the fuzz seeds; refused here.
TEST(FuzzRegressions, AnOggFileBrokenInItsCommentsIsRefused) {
    std::vector<std::uint8_t> ogg;
    ASSERT_TRUE(ReadWholeFile(SourcePath("fuzz/corpus/sound_ogg/comment-length-minus-one"), ogg));
    DecodedSound sound;
    EXPECT_FALSE(DecodeOggVorbis(ogg.data(), ogg.size(), sound));
    EXPECT_TRUE(sound.samples.empty());
}

// Ogg files whose setup header turns out bad half-way: stb_vorbis lost a
// temporary block on each, and libsndfile lost the stream's info on any Ogg
// it failed to open (a long fuzz run grew past 2 GB). Refused here, as Ogg
// and as a WAV name; the sanitizer run's leak check then finds nothing lost.
TEST(FuzzRegressions, BrokenOggSetupsAreRefusedAndLoseNothing) {
    for (const char* name : {"sparse-codebook-bad-setup", "stereo-bad-setup"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> ogg;
        ASSERT_TRUE(ReadWholeFile(SourcePath("fuzz/corpus/sound_ogg/") + name, ogg));
        for (SoundKind kind : {SoundKind::Ogg, SoundKind::Wav}) {
            DecodedSound sound;
            EXPECT_FALSE(DecodeSoundMemory(ogg.data(), ogg.size(), kind, sound));
            EXPECT_TRUE(sound.samples.empty());
        }
    }
}

}  // namespace
