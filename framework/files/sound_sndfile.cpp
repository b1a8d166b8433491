// Sound decoding for the desktop and headless builds: WAV through libsndfile,
// Ogg Vorbis through stb_vorbis (sound_decoders.h), entirely from memory so
// that a file that lies about its size cannot make us read past it. The web
// build decodes in sound_own.cpp.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets.h"
#include "sound_decoders.h"

namespace {

// Ten minutes of 48 kHz audio is far beyond any sound effect.
constexpr sf_count_t kMaxSoundFrames = 48000LL * 600;

struct MemoryFile {
    const std::uint8_t* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    sf_count_t to = base + offset;
    if (to < 0 || to > f->size) return -1;
    f->pos = to;
    return f->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    sf_count_t n = std::min(count, f->size - f->pos);
    if (n <= 0) return 0;
    std::memcpy(ptr, f->data + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

bool DecodeSoundMemory(const std::uint8_t* data, std::size_t size, SoundKind kind,
                       DecodedSound& out) {
    out = DecodedSound{};
    if (!data || size == 0 || kind == SoundKind::Unknown) return false;
    // Ogg through stb_vorbis: libsndfile's Vorbis reader loses memory on every
    // stream it fails to open. For the same reason libsndfile is shown only
    // what starts as a WAV file, since it recognises content by itself.
    if (kind == SoundKind::Ogg) return DecodeOggVorbis(data, size, out);
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    MemoryFile mem{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!sf) return false;
    int major = info.format & SF_FORMAT_TYPEMASK;
    int sub = info.format & SF_FORMAT_SUBMASK;
    const bool accepted =
        major == SF_FORMAT_WAV && (sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16);
    if (!accepted || info.channels < 1 || info.channels > 2 || info.samplerate < 1000 ||
        info.samplerate > 192000) {
        sf_close(sf);
        return false;
    }
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    // Read in blocks rather than trusting the frame count in the header.
    std::vector<short> block(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_short(sf, block.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            int v = block[static_cast<std::size_t>(i * info.channels)];
            if (info.channels == 2) v = (v + block[static_cast<std::size_t>(i * 2 + 1)]) / 2;
            out.samples.push_back(static_cast<std::int16_t>(v));
        }
        if (static_cast<sf_count_t>(out.samples.size()) > kMaxSoundFrames) break;
    }
    sf_close(sf);
    if (out.samples.empty()) {
        out = DecodedSound{};
        return false;
    }
    return true;
}
