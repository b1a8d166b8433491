// Picture and sound decoding through stb_image and libsndfile, entirely from
// memory so that a file that lies about its size cannot make us read past it.
#include "assets.h"

#include <sndfile.h>
#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Pictures larger than this are refused before decoding: no asset of the game
// comes close, and a hostile header must not make us allocate gigabytes.
constexpr long long kMaxPixels = 8192LL * 8192LL;
// Ten minutes of 48 kHz audio is far beyond any sound effect.
constexpr sf_count_t kMaxSoundFrames = 48000LL * 600;

// A read cursor over bytes it does not own; they must outlive the SNDFILE that reads through it.
// MemSeek and MemRead keep `pos` between 0 and `size`.
struct MemoryFile {
    const std::uint8_t* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// With a size of 100, -10 from SEEK_END moves to 90, while +1 would be 101 and returns -1 with the
// position unchanged. Moving exactly to the end is allowed.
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
    // Cut to what is left: asking for 50 bytes with 20 remaining copies 20, and the next call
    // returns 0 for the end.
    sf_count_t n = std::min(count, f->size - f->pos);
    if (n <= 0) return 0;
    std::memcpy(ptr, f->data + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

// Fills the write slot of the callback table; the file is opened for reading, so it reports
// nothing written.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

// On failure `out` is empty, not partly filled. An empty file counts as read, and the decoders
// then refuse its zero size.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    out.clear();
    struct stat st {};
    // Checked before fopen, since opening a pipe could block until something writes to it.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) {
            // A read of zero bytes means either the end or an error; ferror tells which.
            ok = !std::ferror(f);
            break;
        }
        // Counts bytes really read rather than the size stat gave, as a file may grow meanwhile.
        // Exactly maxBytes still passes.
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool DecodeImageMemory(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    out = DecodedImage{};
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, comp = 0;
    int len = static_cast<int>(size);
    // Reads only the header, so the pixel limit is applied before the full decode allocates
    // anything for the picture.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
    // Widened before multiplying: 65536 x 65536 would overflow an int. A picture of 8192 x 8192
    // just passes.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return false;
    // The 4 asks for RGBA whatever the file holds, so `comp` plays no part in the size copied
    // below.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool DecodeImageFile(const std::string& path, DecodedImage& out) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        out = DecodedImage{};
        return false;
    }
    return DecodeImageMemory(bytes.data(), bytes.size(), out);
}

// Lists the top left corner of each frame, left to right and then down. Leftover columns and rows
// are ignored, but all the frames must fit or none is listed.
bool CutFrames(int width, int height, int frameWidth, int frameHeight, int frameCount,
               std::vector<FrameRect>& out) {
    out.clear();
    if (width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0)
        return false;
    // Also makes perRow at least 1, which the division below depends on.
    if (frameWidth > width || frameHeight > height) return false;
    int perRow = width / frameWidth;
    // Rounds up: a width of 100 with frames 30 wide gives 3 per row, so 7 frames need (7 + 3 - 1)
    // / 3 = 3 rows.
    long long rows = (static_cast<long long>(frameCount) + perRow - 1) / perRow;
    if (rows * frameHeight > height) return false;
    out.reserve(static_cast<std::size_t>(frameCount));
    int x = 0, y = 0;
    for (int i = 0; i < frameCount; ++i) {
        // In that example x runs 0, 30, 60; at 90 the next frame would end at 120, past 100, so it
        // starts the next row.
        if (x + frameWidth > width) {
            x = 0;
            y += frameHeight;
        }
        out.push_back({x, y});
        x += frameWidth;
    }
    return true;
}

SoundKind SoundKindOf(const std::string& path) {
    auto dot = path.find_last_of('.');
    // A slash after the last dot means the dot is in a folder's name: "a.b/c" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return SoundKind::Unknown;
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wav") return SoundKind::Wav;
    if (ext == "ogg") return SoundKind::Ogg;
    return SoundKind::Unknown;
}

// The content must match the kind the caller expects, so Ogg data under a .wav name is refused.
// The result is mono whatever the file has, while `out.channels` keeps the file's own count.
bool DecodeSoundMemory(const std::uint8_t* data, std::size_t size, SoundKind kind,
                       DecodedSound& out) {
    out = DecodedSound{};
    if (!data || size == 0 || kind == SoundKind::Unknown) return false;
    MemoryFile mem{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!sf) return false;
    // One int holds both the container and the sample encoding; the masks split them.
    int major = info.format & SF_FORMAT_TYPEMASK;
    int sub = info.format & SF_FORMAT_SUBMASK;
    bool accepted = false;
    if (kind == SoundKind::Wav)
        accepted = major == SF_FORMAT_WAV &&
                   (sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16);
    else
        accepted = major == SF_FORMAT_OGG && sub == SF_FORMAT_VORBIS;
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
        // Counts in frames, not single samples, so a stereo block fills 8192 shorts.
        sf_count_t got = sf_readf_short(sf, block.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            int v = block[static_cast<std::size_t>(i * info.channels)];
            // The average is taken in int, where two 16-bit values cannot overflow: 30000 and
            // 32000 give 31000.
            if (info.channels == 2) v = (v + block[static_cast<std::size_t>(i * 2 + 1)]) / 2;
            out.samples.push_back(static_cast<std::int16_t>(v));
        }
        // Ends the loop but keeps what was decoded, so a longer sound is cut, not refused. The
        // check follows a whole block, so the result may pass the limit by up to 4096 frames.
        if (static_cast<sf_count_t>(out.samples.size()) > kMaxSoundFrames) break;
    }
    sf_close(sf);
    // A file that opens but yields no frame counts as a failure, and the rate and channels set
    // above are cleared again.
    if (out.samples.empty()) {
        out = DecodedSound{};
        return false;
    }
    return true;
}

bool DecodeSoundFile(const std::string& path, DecodedSound& out) {
    SoundKind kind = SoundKindOf(path);
    std::vector<std::uint8_t> bytes;
    // The extension is judged first, so a file of another kind is not read at all.
    if (kind == SoundKind::Unknown || !ReadWholeFile(path, bytes)) {
        out = DecodedSound{};
        return false;
    }
    return DecodeSoundMemory(bytes.data(), bytes.size(), kind, out);
}

// Sets the image's size, frame layout, flags and path, but does not copy the pixels. On failure
// `image.frames` is left empty and the other fields keep their old values.
bool PrepareImage(Image& image, const std::string& path, const DecodedImage& pixels,
                  int frameWidth, int frameHeight, int frameCount, int flags) {
    if (!CutFrames(pixels.width, pixels.height, frameWidth, frameHeight, frameCount,
                   image.frames)) {
        std::fprintf(stderr, "Image frame outside surface: %s (%dx%d, %d frames of %dx%d)\n",
                     path.c_str(), pixels.width, pixels.height, frameCount, frameWidth,
                     frameHeight);
        return false;
    }
    image.width = pixels.width;
    image.height = pixels.height;
    image.frameWidth = frameWidth;
    image.frameHeight = frameHeight;
    image.frameCount = frameCount;
    image.flags = flags;
    image.path = path;
    return true;
}
