// Players' picture files (see picture_file.h): the format sniffing, header
// checks, memory reckoning and EXIF reading here; JPEG in jpeg_decode.cpp,
// PNG in png_decode.cpp, GIF and BMP through stb_pictures.c.
#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "../files/png_chunks.h"
#include "jpeg_decode.h"
#include "png_decode.h"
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

// False when a chunk claims more bytes than the file holds; picks up the
// orientation of an eXIf chunk on the way, wherever it lies.
bool PngChunksFitAndOrientation(const std::uint8_t* data, std::size_t size, int& orientation) {
    return WalkPngChunks(data, size, [&orientation](const std::uint8_t* type, const std::uint8_t* body, std::size_t n) {
        if (std::memcmp(type, "eXIf", 4) == 0) orientation = TiffOrientation(body, n);
    });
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

std::string TooLargeForMemory(long long w, long long h) {
    return "too large: " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels take more memory than one picture may";
}

// The box reduction for a stored picture, whose EXIF orientation turns it
// before it is cropped.
int FactorFor(int w, int h, int orientation, int minW, int minH) {
    int ow, oh;
    OrientedSize(w, h, orientation, ow, oh);
    return ReductionFor(ow, oh, minW, minH, minW, minH);
}

// What decoding takes beside the file: the decoder's own memory and its
// result's.
struct DecodeCost {
    std::size_t work = 0;
    std::size_t out = 0;
};

// The file, the decoder and its result while decoding; then the result, the
// picture turned upright and the copies that make its card faces.
std::size_t Total(std::size_t fileSize, const DecodeCost& cost) {
    return std::max(fileSize + cost.work + cost.out, 3 * cost.out);
}

// zlib's window and tables, libjpeg's and stb_image's small buffers.
constexpr std::size_t kDecoderSlack = 1u << 20;

// A PNG, GIF or BMP of w x h pixels (as stored, sides already checked);
// the reduction counted at its least, whichever way EXIF turns it.
DecodeCost BoxCost(PictureKind kind, int w, int h, bool interlaced, int minW, int minH) {
    const int factor = std::min(FactorFor(w, h, 1, minW, minH), FactorFor(w, h, 6, minW, minH));
    int ow, oh;
    BoxReducer::OutSize(w, h, factor, ow, oh);
    DecodeCost cost;
    cost.out = static_cast<std::size_t>(ow) * oh * 4;
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    if (kind == PictureKind::Png) {
        // libpng's two rows at their widest (16-bit RGBA), the RGBA row
        // handed over, and the reduction's sums.
        cost.work = static_cast<std::size_t>(w) * (2 * 8 + 4) + BoxReducer::WorkBytes(w, h, factor, interlaced);
    } else {
        // stb_image's GIF keeps the frame, its background and a byte of
        // history a pixel; its BMP the RGBA picture.
        cost.work = pixels * (kind == PictureKind::Gif ? 9 : 4) + BoxReducer::WorkBytes(w, h, factor, false);
    }
    cost.work += kDecoderSlack;
    return cost;
}

// A JPEG at the smallest DCT scale that covers the card, as DecodeJpeg
// picks it; libjpeg's rows, and every coefficient where it keeps them.
DecodeCost JpegCost(const JpegShape& shape, int minW, int minH) {
    DecodeCost cost;
    long long ow = shape.width, oh = shape.height;
    for (int num = 1; num <= 8; ++num) {
        ow = (static_cast<long long>(shape.width) * num + 7) / 8;
        oh = (static_cast<long long>(shape.height) * num + 7) / 8;
        int uw, uh, cx, cy, cw, ch;
        OrientedSize(static_cast<int>(ow), static_cast<int>(oh), shape.orientation, uw, uh);
        CropWindow(uw, uh, minW, minH, cx, cy, cw, ch);
        if (cw >= minW && ch >= minH) break;
    }
    cost.out = static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4;
    cost.work = static_cast<std::size_t>(shape.width) * 128 + shape.coefficientBytes + kDecoderSlack;
    return cost;
}

// The stb_image picture (RGBA, stored) reduced as Reduce would.
bool ReduceWhole(const unsigned char* pixels, int w, int h, int factor, Picture& out) {
    try {
        BoxReducer reducer(w, h, factor, false);
        for (int y = 0; y < h; ++y) reducer.AddRow(y, pixels + static_cast<std::size_t>(y) * w * 4);
        out = reducer.Finish();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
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

std::size_t PictureMemory(const std::uint8_t* head, std::size_t headSize, std::size_t fileSize, int minW,
                          int minH) {
    const PictureKind kind = SniffPicture(head, headSize);
    if (kind == PictureKind::Jpeg) {
        JpegShape shape;
        if (!ReadJpegShape(head, headSize, shape) || shape.width <= 0 || shape.height <= 0) return kPictureMemory;
        return Total(fileSize, JpegCost(shape, minW, minH));
    }
    if (kind != PictureKind::Png && kind != PictureKind::Gif && kind != PictureKind::Bmp) return fileSize;
    long long w = 0, h = 0;
    const long long limit = kind == PictureKind::Png ? kMaxPixels : kMaxWholePixels;
    // Each side first: a header can claim four billion by four billion.
    if (!ClaimedSize(kind, head, headSize, w, h) || w <= 0 || h <= 0 || w > limit || h > limit || w * h > limit)
        return fileSize;  // refused before anything is decoded
    const bool interlaced = kind == PictureKind::Png && headSize > 28 && head[28] != 0;
    return Total(fileSize, BoxCost(kind, static_cast<int>(w), static_cast<int>(h), interlaced, minW, minH));
}

DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, int minW, int minH,
                             const std::atomic<bool>* cancel) {
    DecodedPicture out;
    if (!data || size == 0) {
        out.problem = "an empty file";
        return out;
    }
    const PictureKind kind = SniffPicture(data, size);
    switch (kind) {
    case PictureKind::Jpeg:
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
    if (cancel && cancel->load()) {
        out.problem = kCancelled;
        return out;
    }
    if (kind == PictureKind::Jpeg) {
        JpegShape shape;
        std::size_t libjpegMemory = kPictureMemory;
        if (ReadJpegShape(data, size, shape) && shape.width > 0 && shape.height > 0) {
            const long long w = shape.width, h = shape.height;
            if (w * h <= kMaxJpegPixels) {
                const DecodeCost cost = JpegCost(shape, minW, minH);
                if (Total(size, cost) > kPictureMemory) {
                    out.problem = TooLargeForMemory(w, h);
                    return out;
                }
                libjpegMemory = cost.work;
            }
        }
        DecodeJpeg(data, size, minW, minH, libjpegMemory, cancel, out);
        return out;
    }
    long long claimedW = 0, claimedH = 0;
    if ((kind == PictureKind::Png && !PngChunksFitAndOrientation(data, size, out.orientation)) ||
        !ClaimedSize(kind, data, size, claimedW, claimedH) || claimedW <= 0 || claimedH <= 0) {
        out.problem = kDamaged;
        return out;
    }
    // Each side first: a header can claim four billion by four billion.
    const long long limit = kind == PictureKind::Png ? kMaxPixels : kMaxWholePixels;
    if (claimedW > limit || claimedH > limit || claimedW * claimedH > limit) {
        out.problem = TooLarge(claimedW, claimedH, limit);
        return out;
    }
    const int cw = static_cast<int>(claimedW), ch = static_cast<int>(claimedH);
    const bool interlaced = kind == PictureKind::Png && size > 28 && data[28] != 0;
    if (Total(size, BoxCost(kind, cw, ch, interlaced, minW, minH)) > kPictureMemory) {
        out.problem = TooLargeForMemory(claimedW, claimedH);
        return out;
    }
    const int factor = FactorFor(cw, ch, out.orientation, minW, minH);
    if (kind == PictureKind::Png) {
        DecodePng(data, size, factor, cancel, out);
        return out;
    }
    const int len = static_cast<int>(size);
    int w = 0, h = 0;
    if (!velkin_picture_info(data, len, &w, &h) || w != cw || h != ch) {
        out.problem = kDamaged;
        return out;
    }
    unsigned char* pixels = velkin_picture_load(data, len, &w, &h);
    if (!pixels || w != cw || h != ch) {
        velkin_picture_free(pixels);
        out.problem = kDamaged;
        return out;
    }
    if (!ReduceWhole(pixels, w, h, factor, out.picture)) out.problem = kNoMemory;
    velkin_picture_free(pixels);
    return out;
}

namespace {

// Where a picture's header is found: most of the time in its first few
// bytes, after a camera's EXIF block (at most 64 kB) for a JPEG.
constexpr std::size_t kHeadBytes = 256u << 10;

bool ReadFully(int fd, std::vector<std::uint8_t>& bytes, std::size_t from, std::string& problem) {
    std::size_t got = from;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("not readable: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;  // shorter than it was a moment ago
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// A picture file: its first bytes are read, then memory for what reading it
// whole and decoding it takes is held from the budget, then the rest is
// read. Opened without blocking, so a pipe or device named like a picture
// cannot hang the game, and checked on the open file itself.
class PictureFile {
public:
    ~PictureFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open(const std::string& path, std::string& problem) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            problem = errno == EISDIR ? "a folder" : std::string("not readable: ") + std::strerror(errno);
            return false;
        }
        struct stat st;
        if (::fstat(fd_, &st) != 0) {
            problem = std::string("not readable: ") + std::strerror(errno);
        } else if (S_ISDIR(st.st_mode)) {
            problem = "a folder";
        } else if (!S_ISREG(st.st_mode)) {
            problem = "not a file";
        } else if (static_cast<unsigned long long>(st.st_size) > kMaxPictureFileBytes) {
            problem = "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
        } else {
            size_ = static_cast<std::size_t>(st.st_size);
            return true;
        }
        return false;
    }
    std::size_t Size() const { return size_; }
    bool ReadHead(std::vector<std::uint8_t>& bytes, std::string& problem) {
        bytes.resize(std::min(size_, kHeadBytes));
        return ReadFully(fd_, bytes, 0, problem);
    }
    // The rest after what ReadHead read.
    bool ReadRest(std::vector<std::uint8_t>& bytes, std::string& problem) {
        const std::size_t head = bytes.size();
        if (head < std::min(size_, kHeadBytes)) return true;  // the file ended there
        bytes.resize(size_);
        const bool ok = ReadFully(fd_, bytes, head, problem);
        ::close(fd_);
        fd_ = -1;
        return ok;
    }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

}  // namespace

Picture ReadUprightPicture(const std::string& path, int minW, int minH, std::string& problem,
                           const ReadOptions& options) {
    PictureFile file;
    std::vector<std::uint8_t> bytes;
    if (!file.Open(path, problem) || !file.ReadHead(bytes, problem)) return Picture{};
    BudgetHold hold;
    const PictureKind kind = SniffPicture(bytes.data(), bytes.size());
    if (kind == PictureKind::Jpeg || kind == PictureKind::Png || kind == PictureKind::Gif || kind == PictureKind::Bmp) {
        // Never more than one picture may take: what is larger is refused
        // once its header is read whole.
        const std::size_t need =
            std::min(PictureMemory(bytes.data(), bytes.size(), file.Size(), minW, minH), kPictureMemory);
        if (!hold.Take(options.budget, need, options.cancel)) {
            problem = kCancelled;
            return Picture{};
        }
        if (!file.ReadRest(bytes, problem)) return Picture{};
    }
    // Anything else is known by its first bytes, which say what it is.
    DecodedPicture decoded = DecodePicture(bytes.data(), bytes.size(), minW, minH, options.cancel);
    bytes = {};
    if (!decoded.problem.empty()) {
        problem = decoded.problem;
        return Picture{};
    }
    if (decoded.orientation == 1) return std::move(decoded.picture);
    return Orient(decoded.picture, decoded.orientation);
}
