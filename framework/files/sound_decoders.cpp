// Our own WAV reader and the stb_vorbis wrapper: see sound_decoders.h. Every
// length in a file is checked against the bytes actually there.
#include "sound_decoders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace {

// Ten minutes of 48 kHz audio is far beyond any sound effect.
constexpr std::size_t kMaxSoundFrames = 48000u * 600u;
constexpr int kMinRate = 1000, kMaxRate = 192000;

// Plain PCM only. WAVE_FORMAT_EXTENSIBLE files are refused, as the desktop's
// libsndfile path refuses them: both builds play the same files.
constexpr std::uint16_t kFormatPcm = 1;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool FormatAccepted(int channels, long long rate) {
    return channels >= 1 && channels <= 2 && rate >= kMinRate && rate <= kMaxRate;
}

// One frame of interleaved samples to mono, the way the libsndfile path does.
std::int16_t Mix(int first, int second, int channels) {
    return static_cast<std::int16_t>(channels == 2 ? (first + second) / 2 : first);
}

// The second packet of an Ogg stream, gathered from its pages: a Vorbis
// file's comment header. False when the bytes end before it does.
bool SecondOggPacket(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& packet) {
    packet.clear();
    int index = 0;
    std::size_t pos = 0;
    while (size - pos >= 27 && std::memcmp(data + pos, "OggS", 4) == 0) {
        const std::size_t segments = data[pos + 26];
        if (size - pos - 27 < segments) return false;
        const std::uint8_t* table = data + pos + 27;
        std::size_t body = pos + 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t length = table[i];
            if (size - body < length) return false;
            if (index == 1) packet.insert(packet.end(), data + body, data + body + length);
            body += length;
            if (length < 255 && index++ == 1) return true;  // a packet ends here
        }
        pos = body;
    }
    return false;
}

// stb_vorbis sizes its comment list by the count in the header, in int
// arithmetic, and frees every entry when the header fails: a count or a
// length that the packet cannot hold makes it overflow its heap. A header
// whose counts run past its own packet is refused before it gets there.
bool VorbisCommentsFit(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> p;
    if (!SecondOggPacket(data, size, p)) return false;
    if (p.size() < 7 || p[0] != 3 || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
    std::size_t pos = 7;
    auto field = [&](std::size_t& value) {
        if (p.size() - pos < 4) return false;
        value = U32(&p[pos]);
        pos += 4;
        return true;
    };
    std::size_t vendor = 0, count = 0, length = 0;
    if (!field(vendor) || p.size() - pos < vendor) return false;
    pos += vendor;
    if (!field(count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!field(length) || p.size() - pos < length) return false;
        pos += length;
    }
    return true;
}

}  // namespace

bool DecodeWavPcm(const std::uint8_t* data, std::size_t size, DecodedSound& out) {
    out = DecodedSound{};
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;

    const std::uint8_t* fmt = nullptr;
    const std::uint8_t* samples = nullptr;
    std::size_t fmtSize = 0, dataSize = 0;
    // Chunks run to the end of the bytes we have, whatever the RIFF header
    // claims; a chunk that says it is longer than what is left is cut short.
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* id = data + pos;
        std::size_t len = U32(data + pos + 4);
        pos += 8;
        len = std::min(len, size - pos);
        if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
            fmt = data + pos;
            fmtSize = len;
        } else if (std::memcmp(id, "data", 4) == 0 && !samples) {
            samples = data + pos;
            dataSize = len;
        }
        // Chunks are padded to an even length.
        pos += len + (len & 1);
    }
    if (!fmt || !samples || fmtSize < 16) return false;

    if (U16(fmt) != kFormatPcm) return false;
    int channels = U16(fmt + 2);
    long long rate = U32(fmt + 4);
    int bits = U16(fmt + 14);
    if (!FormatAccepted(channels, rate) || (bits != 8 && bits != 16)) return false;

    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = bytes * static_cast<std::size_t>(channels);
    const std::size_t frames = std::min(dataSize / frameBytes, kMaxSoundFrames);
    if (frames == 0) return false;

    auto sample = [&](std::size_t i) -> int {
        const std::uint8_t* p = samples + i * bytes;
        // 8-bit WAV is unsigned around 128; both widths end up as 16-bit.
        return bits == 8 ? (p[0] - 128) * 256 : static_cast<std::int16_t>(U16(p));
    };
    out.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t i = f * static_cast<std::size_t>(channels);
        out.samples[f] = Mix(sample(i), channels == 2 ? sample(i + 1) : 0, channels);
    }
    out.sampleRate = static_cast<int>(rate);
    out.channels = channels;
    return true;
}

bool DecodeOggVorbis(const std::uint8_t* data, std::size_t size, DecodedSound& out) {
    out = DecodedSound{};
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    if (!VorbisCommentsFit(data, size)) return false;
    // stb_vorbis takes all its memory from one buffer of ours, so nothing it
    // allocates can outlive this call: left to malloc, it loses a temporary
    // block on some broken setup headers. A buffer too small for the stream
    // fails with VORBIS_outofmem, and a bigger one is tried.
    constexpr int kFirstArena = 256 << 10, kLastArena = 16 << 20;
    std::unique_ptr<char[]> arena;
    stb_vorbis* v = nullptr;
    for (int bytes = kFirstArena; bytes <= kLastArena; bytes *= 4) {
        arena.reset(new char[static_cast<std::size_t>(bytes)]);
        const stb_vorbis_alloc alloc{arena.get(), bytes};
        int error = 0;
        v = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc);
        if (v || error != VORBIS_outofmem) break;
    }
    if (!v) return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (!FormatAccepted(info.channels, info.sample_rate)) {
        stb_vorbis_close(v);
        return false;
    }
    // Decoded in blocks rather than trusting any length the stream gives.
    constexpr int kBlockFrames = 4096;
    std::vector<short> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    while (out.samples.size() < kMaxSoundFrames) {
        int got = stb_vorbis_get_samples_short_interleaved(v, info.channels, block.data(),
                                                           static_cast<int>(block.size()));
        if (got <= 0) break;
        for (int f = 0; f < got; ++f) {
            const short* s = &block[static_cast<std::size_t>(f * info.channels)];
            out.samples.push_back(Mix(s[0], info.channels == 2 ? s[1] : 0, info.channels));
        }
    }
    stb_vorbis_close(v);
    if (out.samples.empty()) {
        out = DecodedSound{};
        return false;
    }
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    return true;
}
