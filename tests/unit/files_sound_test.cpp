// Our own sound decoders (the web build's) against libsndfile (the desktop
// build's) on the same bytes: the game's sound files, hand-made WAV layouts
// both must read or both must refuse, and an Ogg Vorbis file libsndfile wrote.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "framework/files/assets.h"
#include "framework/files/sound_decoders.h"
#include "harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV stores its numbers. Bits above the sixteenth are dropped by the casts, so
// 0xFFFE becomes FE FF.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes come out little-endian: 0x01020304 is stored as 04 03
// 02 01.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads exactly four characters, so a shorter name needs its padding spaces, as in "fmt ".
void PutId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// `claimed` changes only the size field; the payload is still written whole. Zero means the true
// size, so a chunk cannot claim to be empty while carrying bytes.
void Chunk(Bytes& b, const char* id, const Bytes& payload, std::uint32_t claimed = 0) {
    PutId(b, id);
    Put32(b, claimed ? claimed : static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    // Chunks start on even offsets. The pad byte is not counted in the size: a 7-byte payload says
    // 7 but takes up 8.
    if (payload.size() % 2) b.push_back(0);
}

// Builds a 16-byte format payload, or 40 bytes when extensible. The real tag then moves into the
// extension and 0xFFFE takes its place at the front.
Bytes Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits,
          bool extensible = false) {
    Bytes f;
    Put16(f, extensible ? 0xFFFE : tag);
    Put16(f, channels);
    Put32(f, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 48000 gives 192000 and 4.
    Put32(f, rate * channels * bits / 8);
    Put16(f, channels * bits / 8);
    Put16(f, bits);
    if (extensible) {
        // The count of extension bytes that follow: 2 for the valid bits, 4 for the speaker mask,
        // 2 for the tag and 14 for the tail.
        Put16(f, 22);
        Put16(f, bits);
        Put32(f, channels == 2 ? 3 : 4);
        Put16(f, tag);
        const std::uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.insert(f.end(), tail, tail + sizeof tail);
    }
    return f;
}

// A recognisable signal: a ramp through the whole range, so that sign,
// byte order and channel order all show.
Bytes Samples(unsigned bits, unsigned channels, int frames) {
    Bytes d;
    for (int i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            // The sum is never negative, so the remainder stays in 0..65535 and v in the signed
            // 16-bit range. Frame 0 gives -32768 on the first channel and -23767 on the second;
            // frame 27 has wrapped round to -31425.
            int v = (i * 2477 + static_cast<int>(c) * 9001) % 65536 - 32768;
            // 8-bit WAV samples are unsigned around 128, so -32768 becomes 0 and 32767 becomes
            // 255. Widths above 16 write v itself, low byte first, with the sign filling the upper
            // bytes.
            if (bits == 8) d.push_back(static_cast<std::uint8_t>((v >> 8) + 128));
            else if (bits == 16) Put16(d, static_cast<unsigned>(v) & 0xFFFF);
            else for (unsigned k = 0; k < bits / 8; ++k) d.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        }
    return d;
}

Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutId(b, "RIFF");
    // The size counts the "WAVE" id and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    Put32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    PutId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

Bytes Wav(const Bytes& fmt, const Bytes& data) {
    Bytes c;
    Chunk(c, "fmt ", fmt);
    Chunk(c, "data", data);
    return Riff(c);
}

// Both decoders on the same bytes: the same verdict, and when they read it,
// the same samples.
void ExpectSameAsLibsndfile(const Bytes& bytes, const std::string& what, bool mustRead) {
    DecodedSound ref, ours;
    bool refOk = DecodeSoundMemory(bytes.data(), bytes.size(), SoundKind::Wav, ref);
    bool oursOk = DecodeWavPcm(bytes.data(), bytes.size(), ours);
    // The reference is checked against the table first, so a change in libsndfile is reported
    // apart from a disagreement with our decoder. A failed ASSERT leaves only this helper, and the
    // caller goes on to its next sound.
    ASSERT_EQ(refOk, mustRead) << what << ": libsndfile's verdict changed";
    ASSERT_EQ(oursOk, refOk) << what;
    if (!refOk) return;
    EXPECT_EQ(ours.sampleRate, ref.sampleRate) << what;
    EXPECT_EQ(ours.channels, ref.channels) << what;
    // Must stop here on a mismatch, because the loop indexes both vectors by the reference's
    // length.
    ASSERT_EQ(ours.samples.size(), ref.samples.size()) << what;
    for (std::size_t i = 0; i < ref.samples.size(); ++i)
        ASSERT_EQ(ours.samples[i], ref.samples[i]) << what << ": sample " << i;
}

TEST(SoundDecoders, ReadEveryGameSoundAsLibsndfileDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data/sfx"))) {
        if (SoundKindOf(entry.path().string()) != SoundKind::Wav) continue;
        Bytes bytes;
        ASSERT_TRUE(ReadWholeFile(entry.path().string(), bytes)) << entry.path();
        ExpectSameAsLibsndfile(bytes, entry.path().filename().string(), true);
        ++files;
    }
    // Without this, a folder holding no WAV files would pass with nothing compared.
    EXPECT_GT(files, 0) << "no sound files in data/sfx";
}

TEST(SoundDecoders, WavLayoutsReadOrRefusedAsLibsndfileDoes) {
    const Bytes mono16 = Samples(16, 1, 1000);
    Bytes listThenFmt;
    Chunk(listThenFmt, "LIST", Bytes(7, 'x'));  // odd length: padded
    Chunk(listThenFmt, "fmt ", Fmt(1, 2, 22050, 16));
    Chunk(listThenFmt, "data", Samples(16, 2, 300));
    Bytes claimsTooMuch;
    Chunk(claimsTooMuch, "fmt ", Fmt(1, 1, 44100, 16));
    // The size field says 1 GiB while only 2000 bytes follow.
    Chunk(claimsTooMuch, "data", mono16, 1u << 30);
    Bytes partialFrame;
    Chunk(partialFrame, "fmt ", Fmt(1, 2, 8000, 16));
    Bytes stereo = Samples(16, 2, 50);
    // 50 stereo frames take 200 bytes; the 197 left hold 49 whole frames and one stray byte.
    stereo.resize(stereo.size() - 3);
    Chunk(partialFrame, "data", stereo);
    Bytes noData;
    Chunk(noData, "fmt ", Fmt(1, 1, 44100, 16));
    Bytes notRiff = Wav(Fmt(1, 1, 44100, 16), mono16);
    notRiff[3] = 'X';

    // `read` is the verdict demanded of both decoders. False also covers well-formed sounds, such
    // as 24-bit or three channels, that both must turn down.
    struct Case {
        const char* what;
        Bytes bytes;
        bool read;
    } cases[] = {
        {"16-bit mono", Wav(Fmt(1, 1, 44100, 16), mono16), true},
        {"16-bit stereo", Wav(Fmt(1, 2, 48000, 16), Samples(16, 2, 777)), true},
        {"8-bit mono", Wav(Fmt(1, 1, 11025, 8), Samples(8, 1, 500)), true},
        {"8-bit stereo", Wav(Fmt(1, 2, 8000, 8), Samples(8, 2, 501)), true},
        {"chunk before fmt, odd length", Riff(listThenFmt), true},
        {"data longer than the file", Riff(claimsTooMuch), true},
        {"trailing partial frame", Riff(partialFrame), true},
        {"24-bit", Wav(Fmt(1, 1, 44100, 24), Samples(24, 1, 100)), false},
        {"float", Wav(Fmt(3, 1, 44100, 32), Bytes(400, 0)), false},
        {"extensible 16-bit stereo", Wav(Fmt(1, 2, 44100, 16, true), Samples(16, 2, 400)), false},
        {"three channels", Wav(Fmt(1, 3, 44100, 16), Samples(16, 3, 100)), false},
        {"empty data", Wav(Fmt(1, 1, 44100, 16), {}), false},
        {"no data chunk", Riff(noData), false},
        {"not RIFF", notRiff, false},
        {"header only", Bytes(notRiff.begin(), notRiff.begin() + 12), false},
    };
    for (const Case& c : cases) ExpectSameAsLibsndfile(c.bytes, c.what, c.read);
}

TEST(SoundDecoders, OggVorbisDecodesLikeLibsndfile) {
    // libsndfile writes the file; both decoders read it back.
    TempDir dir;
    const std::string path = dir / "tone.ogg";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) GTEST_SKIP() << "this libsndfile cannot write Ogg Vorbis";
    std::vector<short> pcm;
    // Half a second of interleaved stereo. The channels differ in pitch and loudness, so swapping
    // them would show in the comparison.
    for (int i = 0; i < 11025; ++i) {
        double t = i / 22050.0;
        pcm.push_back(static_cast<short>(12000 * std::sin(2 * std::numbers::pi * 440 * t)));
        pcm.push_back(static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 660 * t)));
    }
    // Counts frames, not samples: 22050 shorts make 11025 frames.
    sf_writef_short(sf, pcm.data(), static_cast<sf_count_t>(pcm.size() / 2));
    // Closing finishes the Ogg stream and the file, so it has to come before the bytes are read
    // back.
    sf_close(sf);

    Bytes bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    DecodedSound ref, ours;
    ASSERT_TRUE(DecodeSoundMemory(bytes.data(), bytes.size(), SoundKind::Ogg, ref));
    ASSERT_TRUE(DecodeOggVorbis(bytes.data(), bytes.size(), ours));
    EXPECT_EQ(ours.sampleRate, 22050);
    EXPECT_EQ(ours.channels, 2);
    ASSERT_EQ(ours.samples.size(), ref.samples.size());
    // Two float decoders rounding to 16 bits: equal to within a hair.
    int worst = 0;
    for (std::size_t i = 0; i < ref.samples.size(); ++i)
        worst = std::max(worst, std::abs(ours.samples[i] - ref.samples[i]));
    EXPECT_LE(worst, 4);

    // Not Vorbis at all, or cut off inside its headers: refused.
    const Bytes wav = Wav(Fmt(1, 1, 44100, 16), Samples(16, 1, 100));
    EXPECT_FALSE(DecodeOggVorbis(wav.data(), wav.size(), ours));
    EXPECT_FALSE(DecodeOggVorbis(bytes.data(), 200, ours));
    // `ours` held the whole tone after the good decode above, so it is empty only if a refusal
    // clears the earlier result.
    EXPECT_TRUE(ours.samples.empty());
}

}  // namespace
