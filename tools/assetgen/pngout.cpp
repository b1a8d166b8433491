// Small PNG files (see pngout.hpp).
#include "pngout.hpp"

#include <dlfcn.h>
#include <libimagequant.h>
#include <png.h>
#include <zlib.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Colour = std::array<std::uint8_t, 4>;

// ---- layouts ----

// One way to store the pixels: PNG colour type and bit depth, with the
// palette and each pixel's index for palette pictures.
struct Layout {
    int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;
    std::vector<Colour> palette;
    Bytes index;
};

int channels(int colourType) {
    switch (colourType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
    }
}

// The palette of a picture of 256 colours or fewer, else nothing. Entries
// with some transparency come first so the transparency chunk stays short;
// within each group the most used come first, ties by value. (Other orders
// were tried: by brightness, by first use; they deflate no smaller.)
bool paletteOf(const Pixels& px, Layout& out) {
    std::map<Colour, std::size_t> count;
    const std::size_t n = static_cast<std::size_t>(px.w) * px.h;
    for (std::size_t i = 0; i < n; ++i) {
        Colour c;
        std::memcpy(c.data(), &px.rgba[4 * i], 4);
        if (++count[c] == 1 && count.size() > 256) return false;
    }
    std::vector<std::pair<Colour, std::size_t>> entries(count.begin(), count.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        bool ta = a.first[3] != 255, tb = b.first[3] != 255;
        if (ta != tb) return ta;
        return a.second > b.second;
    });
    out = Layout{};
    out.colourType = 3;
    std::map<Colour, std::uint8_t> slot;
    for (const auto& [c, _] : entries) {
        slot[c] = static_cast<std::uint8_t>(out.palette.size());
        out.palette.push_back(c);
    }
    const std::size_t colours = out.palette.size();
    out.bitDepth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    out.index.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Colour c;
        std::memcpy(c.data(), &px.rgba[4 * i], 4);
        out.index[i] = slot[c];
    }
    return true;
}

// The direct layouts that hold these pixels without loss.
Layout directLayout(const Pixels& px) {
    bool grey = true, opaque = true;
    for (std::size_t i = 0; i < px.rgba.size(); i += 4) {
        grey = grey && px.rgba[i] == px.rgba[i + 1] && px.rgba[i] == px.rgba[i + 2];
        opaque = opaque && px.rgba[i + 3] == 255;
    }
    Layout l;
    l.colourType = grey ? (opaque ? 0 : 4) : (opaque ? 2 : 6);
    return l;
}

// Unfiltered rows of the layout, without filter bytes.
Bytes rawRows(const Pixels& px, const Layout& l, std::size_t& rowBytes) {
    const int ch = channels(l.colourType);
    rowBytes = (static_cast<std::size_t>(px.w) * ch * l.bitDepth + 7) / 8;
    Bytes out(rowBytes * px.h, 0);
    for (int y = 0; y < px.h; ++y) {
        std::uint8_t* row = &out[rowBytes * y];
        for (int x = 0; x < px.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * px.w + x;
            const std::uint8_t* p = &px.rgba[4 * i];
            switch (l.colourType) {
            case 3: {
                const int perByte = 8 / l.bitDepth;
                const int shift = 8 - l.bitDepth * (x % perByte + 1);
                row[x / perByte] |= static_cast<std::uint8_t>(l.index[i] << shift);
                break;
            }
            case 0: row[x] = p[0]; break;
            case 4: row[2 * x] = p[0]; row[2 * x + 1] = p[3]; break;
            case 2: std::memcpy(&row[3 * x], p, 3); break;
            default: std::memcpy(&row[4 * x], p, 4); break;
            }
        }
    }
    return out;
}

// ---- row filters ----

std::uint8_t paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void filterRow(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::size_t bpp,
               std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        int a = i >= bpp ? row[i - bpp] : 0, b = prev ? prev[i] : 0, c = prev && i >= bpp ? prev[i - bpp] : 0;
        int pred = 0;
        switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: pred = paeth(a, b, c); break;
        default: break;
        }
        out[i] = static_cast<std::uint8_t>(row[i] - pred);
    }
}

// Filter strategies: 0 to 4 one filter for every row, 5 each row's filter
// with the smallest sum of absolute values (the usual heuristic).
constexpr int kStrategies = 6;

Bytes filtered(const Bytes& raw, std::size_t rowBytes, int rows, std::size_t bpp, int strategy) {
    Bytes out((rowBytes + 1) * rows);
    Bytes trial(rowBytes);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = &raw[rowBytes * y];
        const std::uint8_t* prev = y ? &raw[rowBytes * (y - 1)] : nullptr;
        std::uint8_t* dst = &out[(rowBytes + 1) * y];
        int type = strategy;
        if (strategy == 5) {
            long best = std::numeric_limits<long>::max();
            for (int t = 0; t < 5; ++t) {
                filterRow(t, row, prev, rowBytes, bpp, trial.data());
                long sum = 0;
                for (std::uint8_t v : trial) sum += std::abs(static_cast<int>(static_cast<std::int8_t>(v)));
                if (sum < best) {
                    best = sum;
                    type = t;
                }
            }
        }
        dst[0] = static_cast<std::uint8_t>(type);
        filterRow(type, row, prev, rowBytes, bpp, dst + 1);
    }
    return out;
}

Bytes deflated(const Bytes& data);

// What zlib makes of the data: a quick stand-in for zopfli when choosing
// among layouts and filters. Small pictures can afford zopfli itself, which
// does not always prefer what zlib prefers.
std::size_t trialSize(const Bytes& data) {
    if (data.size() <= (64u << 10)) return deflated(data).size();
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    std::size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

struct Candidate {
    Layout layout;
    Bytes data;  // filtered rows
    std::size_t trial = std::numeric_limits<std::size_t>::max();
};

// The layout and filters of these pixels that deflate smallest.
Candidate bestCandidate(const Pixels& px) {
    std::vector<Layout> layouts{directLayout(px)};
    Layout pal;
    if (paletteOf(px, pal)) layouts.push_back(std::move(pal));
    Candidate best;
    for (Layout& l : layouts) {
        std::size_t rowBytes = 0;
        Bytes raw = rawRows(px, l, rowBytes);
        const std::size_t bpp = std::max<std::size_t>(1, channels(l.colourType) * l.bitDepth / 8);
        for (int s = 0; s < kStrategies; ++s) {
            // Below a byte a pixel, neighbours share bytes and only no
            // filter or the row-by-row choice make sense.
            if (l.bitDepth < 8 && s != 0 && s != 5) continue;
            Bytes f = filtered(raw, rowBytes, px.h, bpp, s);
            std::size_t size = trialSize(f);
            if (size < best.trial) {
                best.trial = size;
                best.data = std::move(f);
                best.layout = l;
            }
        }
    }
    return best;
}

// ---- writing the file ----

void put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

Bytes deflated(const Bytes& data) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    // One pass: more cost several times the time for a few bytes in a
    // thousand on these pictures.
    options.numiterations = 1;
    unsigned char* out = nullptr;
    std::size_t size = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data.data(), data.size(), &out, &size);
    Bytes result(out, out + size);
    std::free(out);
    return result;
}

Bytes pngFile(int w, int h, const Candidate& c) {
    static const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes out(kSignature, kSignature + 8);
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.push_back(static_cast<std::uint8_t>(c.layout.bitDepth));
    ihdr.push_back(static_cast<std::uint8_t>(c.layout.colourType));
    ihdr.insert(ihdr.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    chunk(out, "IHDR", ihdr);
    if (c.layout.colourType == 3) {
        Bytes plte, trns;
        for (const Colour& col : c.layout.palette) {
            plte.insert(plte.end(), col.begin(), col.begin() + 3);
            if (col[3] != 255) trns.push_back(col[3]);
        }
        chunk(out, "PLTE", plte);
        if (!trns.empty()) chunk(out, "tRNS", trns);
    }
    chunk(out, "IDAT", deflated(c.data));
    chunk(out, "IEND", {});
    return out;
}

// ---- quantising ----

// libimagequant may run on several OpenMP threads, and its sums would then
// depend on the machine's core count: one thread gives every machine the
// same palette. The setting belongs to the calling thread, so each thread
// makes it. Looked up at run time: no OpenMP header or flag is needed.
void oneQuantiserThread() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    if (auto set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

// The largest difference of any channel of two straight-alpha pixels, and
// the sum of the squared differences, as the game draws them (premultiplied).
double pixelDelta(const std::uint8_t* a, const std::uint8_t* b) {
    double m = std::fabs(double(a[3]) - double(b[3]));
    for (int k = 0; k < 3; ++k) m = std::max(m, std::fabs(a[k] * a[3] / 255.0 - b[k] * b[3] / 255.0));
    return m;
}

double pixelSquared(const std::uint8_t* a, const std::uint8_t* b) {
    double d = double(a[3]) - double(b[3]), sum = d * d;
    for (int k = 0; k < 3; ++k) {
        d = a[k] * a[3] / 255.0 - b[k] * b[3] / 255.0;
        sum += d * d;
    }
    return sum;
}

// The picture on a palette of at most 256 colours, without dithering (it
// would add noise to flat areas and cost bytes). libimagequant makes the
// palette with `reserve` entries held back, which then become exact colours
// of the picture: first of the colours furthest off while any is more than
// kMaxDelta off, then of those that add most to the squared error. Each
// colour of the picture moves to a new entry that brings it closer. False if
// a colour stays more than kMaxDelta off.
bool quantised(const Pixels& px, int reserve, Pixels& out) {
    oneQuantiserThread();
    liq_attr* attr = liq_attr_create();
    liq_set_speed(attr, 3);
    liq_set_max_colors(attr, 256 - reserve);
    liq_image* image = liq_image_create_rgba(attr, px.rgba.data(), px.w, px.h, 0);
    liq_result* result = nullptr;
    const std::size_t n = static_cast<std::size_t>(px.w) * px.h;
    Bytes index(n);
    std::vector<Colour> palette;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(result, 0.0f);
        ok = liq_write_remapped_image(result, image, index.data(), index.size()) == LIQ_OK;
        const liq_palette* pal = liq_get_palette(result);
        for (unsigned i = 0; i < pal->count; ++i) {
            const liq_color& c = pal->entries[i];
            // Straight alpha as the file stores it: a clear pixel keeps no colour.
            palette.push_back(c.a ? Colour{c.r, c.g, c.b, c.a} : Colour{0, 0, 0, 0});
        }
        liq_result_destroy(result);
    }
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    if (!ok) return false;

    // Each colour of the picture, how often it occurs and its entry.
    struct Use {
        std::size_t count = 0;
        int entry = 0;
    };
    std::map<Colour, Use> colours;
    for (std::size_t i = 0; i < n; ++i) {
        Colour c;
        std::memcpy(c.data(), &px.rgba[4 * i], 4);
        Use& u = colours[c];
        if (u.count++ == 0) u.entry = index[i];
    }
    auto off = [&](const Colour& c, int entry) { return pixelDelta(c.data(), palette[entry].data()); };
    auto squared = [&](const Colour& c, int entry) { return pixelSquared(c.data(), palette[entry].data()); };

    // libimagequant weighs the channels as the eye does; the limits here
    // weigh them alike. A few rounds of k-means in that measure: each colour
    // to its nearest entry, each entry to the mean of its colours.
    for (int round = 0; round < 6; ++round) {
        std::vector<std::array<double, 5>> sums(palette.size(), {0, 0, 0, 0, 0});
        for (auto& [c, u] : colours) {
            double best = std::numeric_limits<double>::max();
            for (int e = 0; e < static_cast<int>(palette.size()); ++e) {
                const double d = squared(c, e);
                if (d < best) best = d, u.entry = e;
            }
            const double w = static_cast<double>(u.count);
            for (int k = 0; k < 3; ++k) sums[u.entry][k] += w * c[k] * c[3] / 255.0;
            sums[u.entry][3] += w * c[3];
            sums[u.entry][4] += w;
        }
        for (std::size_t e = 0; e < palette.size(); ++e) {
            const auto& sum = sums[e];
            const double a = sum[4] > 0 ? sum[3] / sum[4] : 0;
            if (sum[4] <= 0 || a < 0.5) continue;
            Colour c{0, 0, 0, static_cast<std::uint8_t>(std::lround(std::min(a, 255.0)))};
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[k] / sum[4] * 255.0 / a), 0L, 255L));
            palette[e] = c;
        }
    }
    for (auto& [c, u] : colours) {
        double best = std::numeric_limits<double>::max();
        for (int e = 0; e < static_cast<int>(palette.size()); ++e) {
            const double d = squared(c, e);
            if (d < best) best = d, u.entry = e;
        }
    }
    while (palette.size() < 256) {
        // The colour furthest off, or once none is too far, the costliest;
        // the first in colour order among equals.
        const Colour* pick = nullptr;
        double worst = 0;
        bool farOnly = false;
        for (const auto& [c, u] : colours) {
            const double d = off(c, u.entry);
            if (d > kMaxDelta && (!farOnly || d > worst)) {
                farOnly = true;
                worst = d, pick = &c;
            } else if (!farOnly) {
                const double cost = static_cast<double>(u.count) * squared(c, u.entry);
                if (cost > worst) worst = cost, pick = &c;
            }
        }
        if (!pick) break;  // every colour exact
        palette.push_back(*pick);
        const int entry = static_cast<int>(palette.size() - 1);
        for (auto& [c, u] : colours) {
            const double before = off(c, u.entry);
            if (squared(c, entry) < squared(c, u.entry) && off(c, entry) <= std::max(before, kMaxDelta))
                u.entry = entry;
        }
    }
    for (const auto& [c, u] : colours)
        if (off(c, u.entry) > kMaxDelta) return false;
    out.w = px.w;
    out.h = px.h;
    out.rgba.resize(px.rgba.size());
    for (std::size_t i = 0; i < n; ++i) {
        Colour c;
        std::memcpy(c.data(), &px.rgba[4 * i], 4);
        std::memcpy(&out.rgba[4 * i], palette[colours[c].entry].data(), 4);
    }
    return true;
}

}  // namespace

Closeness compare(const Pixels& a, const Pixels& b) {
    Closeness c;
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return c;
    c.equal = a.rgba == b.rgba;
    // Over the art only: clear in both, a pixel says nothing, and counting
    // the empty space around the art would flatter the figure.
    double sum = 0;
    std::size_t values = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        const double aa = a.rgba[i + 3], ab = b.rgba[i + 3];
        if (aa == 0 && ab == 0) continue;
        for (int k = 0; k < 4; ++k) {
            double va = k < 3 ? a.rgba[i + k] * aa / 255.0 : aa;
            double vb = k < 3 ? b.rgba[i + k] * ab / 255.0 : ab;
            double d = std::fabs(va - vb);
            sum += d * d;
            c.maxDelta = std::max(c.maxDelta, d);
        }
        values += 4;
    }
    const double mse = values ? sum / static_cast<double>(values) : 0;
    c.psnr = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : std::numeric_limits<double>::infinity();
    return c;
}

bool decodePng(const std::vector<std::uint8_t>& bytes, Pixels& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& file, Pixels& out) {
    std::ifstream in(file, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? decodePng(bytes, out) : false;
}

Pixels pixelsOf(cairo_surface_t* surface, std::vector<std::uint8_t>* file) {
    Bytes png;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<Bytes*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    Pixels px;
    if (cairo_surface_write_to_png_stream(surface, write, &png) != CAIRO_STATUS_SUCCESS || !decodePng(png, px)) {
        std::fprintf(stderr, "assetgen: cannot read back a drawn picture\n");
        std::exit(1);
    }
    if (file) *file = std::move(png);
    return px;
}

cairo_surface_t* surfaceOf(const Pixels& px) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.w, px.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            const std::uint8_t* p = &px.rgba[4 * (static_cast<std::size_t>(y) * px.w + x)];
            const unsigned a = p[3];
            auto pm = [a](unsigned v) { return (v * a + 127) / 255; };
            const std::uint32_t v = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
            std::memcpy(data + static_cast<std::size_t>(y) * stride + 4 * x, &v, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

Encoded encodePng(const Pixels& px, Quantise q, const std::vector<std::uint8_t>* plain) {
    Candidate best = bestCandidate(px);
    Encoded e;
    e.closeness = compare(px, px);
    // The fewer entries held back, the closer the palette fits the picture
    // as a whole: the first that passes is kept.
    for (int reserve = 32; q == Quantise::IfUnseen && best.layout.colourType != 3 && reserve <= 128;
         reserve += 32) {
        Pixels few;
        if (!quantised(px, reserve, few)) continue;
        Closeness c = compare(px, few);
        if (c.psnr < kMinPsnr || c.maxDelta > kMaxDelta) continue;
        Candidate alt = bestCandidate(few);
        if (alt.trial < best.trial) {
            best = std::move(alt);
            e.quantised = true;
            e.closeness = c;
        }
        break;
    }
    e.bytes = pngFile(px.w, px.h, best);
    if (plain && !e.quantised && plain->size() <= e.bytes.size()) e.bytes = *plain;
    return e;
}
