// Players' picture files (see picture_file.h): the format sniffing, header
// checks and EXIF reading here; JPEG in jpeg_decode.cpp, the rest through
// stb_pictures.c.
#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "jpeg_decode.h"
#include "stb_pictures.h"

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, std::size_t at, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return size >= at + n && std::memcmp(data + at, magic, n) == 0;
}

std::uint32_t Big32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Walks a PNG's chunks up to IEND: false when one claims more bytes than the
// file holds (stb_image would size a buffer by that claim first). Picks up
// the orientation of an eXIf chunk on the way.
bool WalkPngChunks(const std::uint8_t* data, std::size_t size, int& orientation) {
    std::size_t pos = 8;
    while (size - pos >= 8) {
        const std::size_t length = Big32(data + pos);
        if (length > size - pos - 8) return false;
        const std::uint8_t* type = data + pos + 4;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "eXIf", 4) == 0) orientation = TiffOrientation(data + pos + 8, length);
        pos += 8 + length;
        if (size - pos < 4) break;
        pos += 4;  // the chunk's checksum
    }
    return true;
}

// The size a PNG, GIF or BMP header claims, read here because stb_image
// refuses a huge one without saying why.
bool ClaimedSize(PictureKind kind, const std::uint8_t* d, std::size_t n, long long& w, long long& h) {
    auto le32 = [d](std::size_t at) {
        return static_cast<std::int32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                         (static_cast<std::uint32_t>(d[at + 3]) << 24));
    };
    switch (kind) {
    case PictureKind::Png:
        if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
        w = Big32(d + 16);
        h = Big32(d + 20);
        return true;
    case PictureKind::Gif:
        if (n < 10) return false;
        w = d[6] | (d[7] << 8);
        h = d[8] | (d[9] << 8);
        return true;
    case PictureKind::Bmp:
        if (n < 26) return false;
        if (le32(14) == 12) {  // the old OS/2 header: 16-bit sizes
            w = d[18] | (d[19] << 8);
            h = d[20] | (d[21] << 8);
        } else {
            w = le32(18);
            h = le32(22);
            if (h < 0) h = -h;  // stored top down
        }
        return true;
    default:
        return false;
    }
}

std::string TooLarge(long long w, long long h, long long limit) {
    return "too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
           std::to_string(limit / 1'000'000) + " megapixels)";
}

}  // namespace

PictureKind SniffPicture(const std::uint8_t* data, std::size_t size) {
    if (!data) return PictureKind::Unknown;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureKind::Jpeg;
    if (StartsWith(data, size, 0, "\x89PNG\r\n\x1a\n")) return PictureKind::Png;
    if (StartsWith(data, size, 0, "GIF87a") || StartsWith(data, size, 0, "GIF89a")) return PictureKind::Gif;
    if (StartsWith(data, size, 0, "BM") && size >= 26) return PictureKind::Bmp;
    if (StartsWith(data, size, 0, "RIFF") && StartsWith(data, size, 8, "WEBP")) return PictureKind::WebP;
    if (StartsWith(data, size, 4, "ftypavif") || StartsWith(data, size, 4, "ftypavis")) return PictureKind::Avif;
    for (const char* brand : {"ftypheic", "ftypheix", "ftyphevc", "ftypmif1", "ftypmsf1"})
        if (StartsWith(data, size, 4, brand)) return PictureKind::Heic;
    if (StartsWith(data, size, 0, "II*\0") || StartsWith(data, size, 0, "MM\0*")) return PictureKind::Tiff;
    return PictureKind::Unknown;
}

int TiffOrientation(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 8) return 1;
    const bool little = data[0] == 'I' && data[1] == 'I';
    if (!little && !(data[0] == 'M' && data[1] == 'M')) return 1;
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16)
                      : (static_cast<std::uint32_t>(u16(at)) << 16) | u16(at + 2);
    };
    if (u16(2) != 42) return 1;
    const std::uint32_t ifd = u32(4);
    if (ifd < 8 || ifd > size - 2) return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (entry + 12 > size) break;
        if (u16(entry) != 0x0112) continue;
        const unsigned type = u16(entry + 2);
        const std::uint32_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, int minW, int minH) {
    DecodedPicture out;
    if (!data || size == 0) {
        out.problem = "an empty file";
        return out;
    }
    switch (SniffPicture(data, size)) {
    case PictureKind::Jpeg:
        DecodeJpeg(data, size, minW, minH, out);
        return out;
    case PictureKind::Png:
    case PictureKind::Gif:
    case PictureKind::Bmp:
        break;
    case PictureKind::WebP:
        out.problem = "a WebP picture, which cannot be read here: save it as JPEG or PNG";
        return out;
    case PictureKind::Heic:
        out.problem = "a HEIC picture, which cannot be read here: save it as JPEG or PNG";
        return out;
    case PictureKind::Avif:
        out.problem = "an AVIF picture, which cannot be read here: save it as JPEG or PNG";
        return out;
    case PictureKind::Tiff:
        out.problem = "a TIFF picture, which cannot be read here: save it as JPEG or PNG";
        return out;
    case PictureKind::Unknown:
        out.problem = "not a picture (JPEG, PNG, GIF or BMP)";
        return out;
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        out.problem = "too large";
        return out;
    }
    const int len = static_cast<int>(size);
    const PictureKind kind = SniffPicture(data, size);
    long long claimedW = 0, claimedH = 0;
    if ((kind == PictureKind::Png && !WalkPngChunks(data, size, out.orientation)) ||
        !ClaimedSize(kind, data, size, claimedW, claimedH) || claimedW <= 0 || claimedH <= 0) {
        out.problem = "damaged or cut short";
        return out;
    }
    // Each side first: a header can claim four billion by four billion.
    if (claimedW > kMaxPixels || claimedH > kMaxPixels || claimedW * claimedH > kMaxPixels) {
        out.problem = TooLarge(claimedW, claimedH, kMaxPixels);
        return out;
    }
    int w = 0, h = 0;
    if (!velkin_picture_info(data, len, &w, &h) || w <= 0 || h <= 0 ||
        static_cast<long long>(w) * h > kMaxPixels) {
        out.problem = "damaged or cut short";
        return out;
    }
    unsigned char* pixels = velkin_picture_load(data, len, &w, &h);
    if (!pixels) {
        out.problem = "damaged or cut short";
        return out;
    }
    Picture full;
    try {
        full.width = w;
        full.height = h;
        full.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
        velkin_picture_free(pixels);
        out.problem = "too large for the memory there is";
        return out;
    }
    velkin_picture_free(pixels);
    int ow, oh;
    OrientedSize(w, h, out.orientation, ow, oh);
    const int factor = ReductionFor(ow, oh, minW, minH, minW, minH);
    out.picture = factor > 1 ? Reduce(full, factor) : std::move(full);
    return out;
}

namespace {

// The whole file in one buffer of its size. Opened without blocking, so a
// pipe or device named like a picture cannot hang the game, and checked
// on the open file itself.
bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = errno == EISDIR ? "a folder" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        problem = "a folder";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxPictureFileBytes) {
        problem = "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
    } else {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        ok = true;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::string("cannot be read: ") + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;  // shorter than it was a moment ago
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

}  // namespace

Picture ReadUprightPicture(const std::string& path, int minW, int minH, std::string& problem) {
    std::vector<std::uint8_t> bytes;
    if (!ReadPictureFile(path, bytes, problem)) return Picture{};
    DecodedPicture decoded = DecodePicture(bytes.data(), bytes.size(), minW, minH);
    bytes = {};
    if (!decoded.problem.empty()) {
        problem = decoded.problem;
        return Picture{};
    }
    if (decoded.orientation == 1) return std::move(decoded.picture);
    return Orient(decoded.picture, decoded.orientation);
}
