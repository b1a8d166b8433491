// Picture decoding through stb_image, entirely from memory so that a file
// that lies about its size cannot make us read past it; frame cutting; the
// file side of sound loading (the decoder itself is per build: sound_*.cpp).
#include "assets.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "png_chunks.h"

namespace {

// Pictures larger than this are refused before decoding: no asset of the game
// comes close, and a hostile header must not make us allocate gigabytes.
constexpr long long kMaxPixels = 8192LL * 8192LL;

// stb_image sizes its buffer for the compressed pixels by the length a chunk
// claims, before it finds the bytes missing: a file of a hundred bytes can
// ask for two gigabytes. Every chunk up to IEND must fit in the file; what
// comes after IEND, or a file that is no PNG at all, is left to stb_image.
bool PngChunksFit(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;
    return WalkPngChunks(data, size, [](const std::uint8_t*, const std::uint8_t*, std::size_t) {});
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    out.clear();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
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
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, comp = 0;
    int len = static_cast<int>(size);
    if (!PngChunksFit(data, size)) return false;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return false;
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

bool CutFrames(int width, int height, int frameWidth, int frameHeight, int frameCount,
               std::vector<FrameRect>& out) {
    out.clear();
    if (width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0)
        return false;
    if (frameWidth > width || frameHeight > height) return false;
    int perRow = width / frameWidth;
    long long rows = (static_cast<long long>(frameCount) + perRow - 1) / perRow;
    if (rows * frameHeight > height) return false;
    out.reserve(static_cast<std::size_t>(frameCount));
    int x = 0, y = 0;
    for (int i = 0; i < frameCount; ++i) {
        if (x > width - frameWidth) {  // x + frameWidth could overflow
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
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return SoundKind::Unknown;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wav") return SoundKind::Wav;
    if (ext == "ogg") return SoundKind::Ogg;
    return SoundKind::Unknown;
}

bool DecodeSoundFile(const std::string& path, DecodedSound& out) {
    SoundKind kind = SoundKindOf(path);
    std::vector<std::uint8_t> bytes;
    if (kind == SoundKind::Unknown || !ReadWholeFile(path, bytes)) {
        out = DecodedSound{};
        return false;
    }
    return DecodeSoundMemory(bytes.data(), bytes.size(), kind, out);
}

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
