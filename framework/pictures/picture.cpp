// The pixel steps of a deck's pictures (see picture.h). Scaling goes through
// stb_image_resize, compiled in stb_resize.c.
#include "picture.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>

// Builds and transforms RGBA pictures in memory: turning, cropping, scaling, box reduction, and
// hashing or comparing pixels. The transforms leave their input alone and write into a fresh
// BlankPicture, carrying the label over, or return a plain copy when there is nothing to change.
// Reduce averages a whole picture at once, while BoxReducer does the same sums piecemeal:
// construct it, pass rows to AddRow, then take the result from Finish. ReductionFor picks a factor
// for either by trying CropWindow on ever smaller sizes.
Picture BlankPicture(int width, int height) {
    Picture p;
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    // The cast comes first so that the product is not worked out in int: 30000 x 30000 x 4 is 3.6
    // billion. Zero fill means transparent black, which the reductions rely on for blocks without
    // alpha.
    p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return p;
}

void OrientedSize(int width, int height, int orientation, int& outWidth, int& outHeight) {
    // Orientations 5 to 8 swap rows and columns, so width and height change places.
    const bool turned = orientation >= 5 && orientation <= 8;
    outWidth = turned ? height : width;
    outHeight = turned ? width : height;
}

Picture Orient(const Picture& stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.Empty()) return stored;
    const int w = stored.width, h = stored.height;
    int ow = 0, oh = 0;
    OrientedSize(w, h, orientation, ow, oh);
    Picture out = BlankPicture(ow, oh);
    out.label = stored.label;
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // Works backwards from each output pixel to its stored one, so no output pixel is
            // missed. With a stored 4 x 3 picture and orientation 6, output (0, 0) comes from
            // stored (0, 2): the bottom left corner moves to the top left.
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;                   // mirrored
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;  // upside down
            case 4: sy = h - 1 - y; break;                   // mirrored upside down
            case 5: sx = y; sy = x; break;                   // transposed
            case 6: sx = y; sy = h - 1 - x; break;           // turned a quarter clockwise
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;   // transversed
            case 8: sx = w - 1 - y; sy = x; break;           // turned a quarter anticlockwise
            }
            std::memcpy(out.At(x, y), stored.At(sx, sy), 4);
        }
    }
    return out;
}

void CropWindow(int width, int height, int aspectW, int aspectH, int& x, int& y, int& w, int& h) {
    x = y = 0;
    w = std::max(width, 0);
    h = std::max(height, 0);
    if (width <= 0 || height <= 0 || aspectW <= 0 || aspectH <= 0) return;
    // Cross-multiplying compares the two aspects without fractions, and long long keeps large
    // sides from overflowing.
    const long long wide = static_cast<long long>(width) * aspectH;
    const long long tall = static_cast<long long>(height) * aspectW;
    if (wide > tall) {
        // Rounded to nearest, but at least 1. For 4000 x 3000 at 5:7, tall is 15000, so w = 15003
        // / 7 = 2143 and x = 1857 / 2 = 928.
        w = static_cast<int>(std::max(1LL, (tall + aspectH / 2) / aspectH));
        x = (width - w) / 2;
    } else if (tall > wide) {
        h = static_cast<int>(std::max(1LL, (wide + aspectW / 2) / aspectW));
        y = (height - h) / 2;
    }
}

Picture CropToAspect(const Picture& picture, int aspectW, int aspectH) {
    int x, y, w, h;
    CropWindow(picture.width, picture.height, aspectW, aspectH, x, y, w, h);
    if (x == 0 && y == 0 && w == picture.width && h == picture.height) return picture;
    Picture out = BlankPicture(w, h);
    out.label = picture.label;
    for (int row = 0; row < h; ++row)
        std::memcpy(out.At(0, row), picture.At(x, y + row), static_cast<std::size_t>(w) * 4);
    return out;
}

Picture Scale(const Picture& picture, int width, int height) {
    if (picture.Empty() || width <= 0 || height <= 0) return Picture{};
    // Equal sizes skip the filter, so the pixels stay exactly as they were.
    if (picture.width == width && picture.height == height) return picture;
    Picture out = BlankPicture(width, height);
    out.label = picture.label;
    // Catmull-Rom keeps a photo crisp when it shrinks a lot; sRGB makes the
    // filter average light, not its encoded values.
    stbir_resize_uint8_generic(picture.rgba.data(), picture.width, picture.height, 0,
                               out.rgba.data(), width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_SRGB, nullptr);
    return out;
}

Picture Reduce(const Picture& picture, int factor) {
    if (factor <= 1 || picture.Empty()) return picture;
    // Rounding down leaves remainder pixels at the right and bottom out of the average: width 10
    // at factor 4 gives 2 columns from pixels 0 to 7. A side shorter than the factor still gives
    // 1, from a block cut short.
    const int w = std::max(1, picture.width / factor), h = std::max(1, picture.height / factor);
    Picture out = BlankPicture(w, h);
    out.label = picture.label;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y1 = std::min(picture.height, (y + 1) * factor);
        int count = 0;
        for (int sy = y * factor; sy < y1; ++sy) {
            const std::uint8_t* row = picture.At(0, sy);
            for (int x = 0; x < w; ++x) {
                std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 4];
                const int x1 = std::min(picture.width, (x + 1) * factor);
                for (int sx = x * factor; sx < x1; ++sx) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
                    // Colour is weighted by alpha so that hidden colours of clear pixels do not
                    // bleed in. At factor 64, the most ReductionFor returns, a sum reaches at most
                    // 64 x 64 x 255 x 255 = 266,342,400, which fits 32 bits.
                    s[0] += p[0] * p[3];
                    s[1] += p[1] * p[3];
                    s[2] += p[2] * p[3];
                    s[3] += p[3];
                }
            }
            ++count;
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 4];
            const int x1 = std::min(picture.width, (x + 1) * factor);
            const std::uint32_t n = static_cast<std::uint32_t>(count * (x1 - x * factor));
            std::uint8_t* o = out.At(x, y);
            // Colour is divided by the alpha sum, alpha by the pixel count. One opaque pixel of
            // red 200 among three clear ones gives red (51000 + 127) / 255 = 200 and alpha (255 +
            // 2) / 4 = 64. A fully clear block skips the division by zero and stays black.
            if (s[3] > 0)
                for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]);
            o[3] = static_cast<std::uint8_t>((s[3] + n / 2) / n);
        }
    }
    return out;
}

void BoxReducer::OutSize(int width, int height, int factor, int& outWidth, int& outHeight) {
    factor = std::max(1, factor);
    outWidth = std::max(1, width / factor);
    outHeight = std::max(1, height / factor);
}

std::size_t BoxReducer::WorkBytes(int width, int height, int factor, bool anyOrder) {
    // Must match what the constructor allocates for sums_: nothing at factor 1, otherwise one
    // output row, or all of them for anyOrder. For 4000 x 3000 at factor 4 that is 16,000 bytes
    // against 12,000,000.
    if (factor <= 1) return 0;
    int ow, oh;
    OutSize(width, height, factor, ow, oh);
    return static_cast<std::size_t>(ow) * (anyOrder ? oh : 1) * 4 * sizeof(std::uint32_t);
}

BoxReducer::BoxReducer(int width, int height, int factor, bool anyOrder)
    : width_(width), height_(height), factor_(std::max(1, factor)), anyOrder_(anyOrder) {
    // Leaves out_ empty, which makes AddRow ignore its rows and Finish return an empty picture.
    if (width <= 0 || height <= 0) return;
    int ow, oh;
    OutSize(width, height, factor_, ow, oh);
    out_ = BlankPicture(ow, oh);
    if (factor_ > 1) sums_.assign(static_cast<std::size_t>(ow) * (anyOrder ? oh : 1) * 4, 0);
}

void BoxReducer::AddRow(int y, const std::uint8_t* rgba, int x0, int dx, int count) {
    if (out_.Empty() || y < 0 || y >= height_) return;
    // A negative count means all columns from x0 to the right edge, rounded up: width 10, x0 4 and
    // dx 8 give (6 + 7) / 8 = 1. dx must be positive.
    if (count < 0) count = (width_ - x0 + dx - 1) / dx;
    // Without reduction there are no sums, so pixels are copied straight to their place, in
    // whatever order rows come.
    if (factor_ == 1) {
        for (int i = 0, x = x0; i < count && x < width_; ++i, x += dx) std::memcpy(out_.At(x, y), rgba + i * 4, 4);
        return;
    }
    const int oy = y / factor_;
    if (oy >= out_.height) return;
    std::uint32_t* row = &sums_[anyOrder_ ? static_cast<std::size_t>(oy) * out_.width * 4 : 0];
    // Stops before the remainder columns that Reduce also drops; beyond them x / factor_ would
    // point past this row's sums.
    const int limit = out_.width * factor_ < width_ ? out_.width * factor_ : width_;
    for (int i = 0, x = x0; i < count && x < limit; ++i, x += dx) {
        const std::uint8_t* p = rgba + static_cast<std::size_t>(i) * 4;
        std::uint32_t* s = row + static_cast<std::size_t>(x / factor_) * 4;
        s[0] += p[0] * p[3];
        s[1] += p[1] * p[3];
        s[2] += p[2] * p[3];
        s[3] += p[3];
    }
    // In order, a block's last row completes its output row.
    if (!anyOrder_ && (y + 1 == std::min(height_, (oy + 1) * factor_))) {
        Emit(oy, row);
        std::fill(sums_.begin(), sums_.end(), 0);
    }
}

void BoxReducer::Emit(int oy, const std::uint32_t* sums) {
    // The divisor comes from the block's geometry, not from what arrived, so each pixel must be
    // added exactly once: a missing one counts as transparent, a repeated one inflates alpha.
    const int rows = std::min(height_, (oy + 1) * factor_) - oy * factor_;
    for (int x = 0; x < out_.width; ++x) {
        const std::uint32_t* s = sums + static_cast<std::size_t>(x) * 4;
        const int x1 = std::min(width_, (x + 1) * factor_);
        const std::uint32_t n = static_cast<std::uint32_t>(rows * (x1 - x * factor_));
        std::uint8_t* o = out_.At(x, oy);
        if (s[3] > 0)
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]);
        o[3] = static_cast<std::uint8_t>((s[3] + n / 2) / n);
    }
}

Picture BoxReducer::Finish() {
    // In any order no block is known to be complete before now, so its rows are written here.
    if (anyOrder_ && factor_ > 1)
        for (int oy = 0; oy < out_.height; ++oy) Emit(oy, &sums_[static_cast<std::size_t>(oy) * out_.width * 4]);
    sums_ = {};
    // Moves the picture out, so this must be the last call on the reducer.
    return std::move(out_);
}

int ReductionFor(int width, int height, int aspectW, int aspectH, int minW, int minH) {
    int best = 1;
    for (int factor = 2; factor <= 64; ++factor) {
        int x, y, w, h;
        CropWindow(width / factor, height / factor, aspectW, aspectH, x, y, w, h);
        // For 4000 x 3000, aspect 5:7 and at least 500 x 700, factor 4 leaves a 536 x 750 crop and
        // passes; factor 5 leaves a height of 600, so the answer is 4.
        if (w < minW || h < minH) break;
        best = factor;
    }
    return best;
}

std::uint64_t PixelHash(const Picture& picture) {
    // FNV-1a over the size and the bytes.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // The size goes in first so that equal bytes laid out as 2 x 3 and 3 x 2 hash differently.
    // Shifting out the low byte first makes the result independent of the machine's byte order.
    for (int v : {picture.width, picture.height})
        for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(v >> (8 * i)));
    for (std::uint8_t b : picture.rgba) mix(b);
    return h;
}

bool SamePixels(const Picture& a, const Picture& b) {
    // Settles what an equal PixelHash only suggests, since different pictures can share a hash.
    // Labels are ignored by both.
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}
