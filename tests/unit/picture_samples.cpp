// Picture files for tests (see picture_samples.h).
#include "picture_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include <jpeglib.h>

namespace {

// Writes the high byte first, the order PNG uses for its numbers and zlib for its trailing sum:
// 0x01020304 goes out as 1, 2, 3, 4. The shift count is signed because the loop ends when it drops
// from 0 to -8.
void Put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Bitwise CRC-32 that returns the running register without the final inversion, so a result can be
// passed back in as crc to go on over more bytes. Whoever stores the value must first xor it with
// 0xFFFFFFFF, as Chunk does.
std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero when it is not, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

// Exactly four characters of type are copied, so it must have at least four; a literal's
// terminating zero stays out.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum also covers the four type bytes. That
    // is why body is put together apart from png.
    Put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// zlib with stored blocks: valid, just not smaller.
Bytes Stored(const Bytes& raw) {
    // A zlib header read as one big-endian number must be a multiple of 31: 0x7801 is 30721, or 31
    // * 991. Changing one byte means changing the other.
    Bytes z{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs once even for empty input, since the stream needs a block with the final flag:
    // that block then has length 0.
    do {
        // A stored block has a 16-bit length, hence the limit. 70000 bytes become blocks of 65535
        // and 4465, and the final flag is set on the second only.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is repeated as its complement, low byte first like the length itself, and
        // inflaters compare the two. A length of 5 is written 05 00 FA FF.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, not over the block headers. For the single byte 5, a
    // and b both end as 6 and the sum is 0x00060006. Reducing at each step keeps both halves
    // within 16 bits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

}  // namespace

// Alpha is ignored, and grey wins when both grey and cmyk are set. libjpeg's standard handler ends
// the process on a fatal error, so a caller has no failure value to test.
Bytes MakeJpeg(const Picture& picture, const JpegOptions& options) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from null and 0, libjpeg allocates the buffer and replaces it as it grows. The
    // pointer and size are final only after jpeg_finish_compress, and freeing the buffer is left
    // to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    const int comps = options.grey ? 1 : options.cmyk ? 4 : 3;
    cinfo.input_components = comps;
    cinfo.in_color_space = options.grey ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first. Quality and
    // progression come after, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers may be written only between jpeg_start_compress and the first scanline, which
    // fixes the place of this block.
    if (options.orientation > 0) {
        Bytes app1{'E', 'x', 'i', 'f', 0, 0};
        const Bytes tiff = ExifBlock(options.orientation);
        app1.insert(app1.end(), tiff.begin(), tiff.end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * comps);
    // jpeg_write_scanlines advances next_scanline; without that call the loop would not end.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            std::uint8_t* o = &row[static_cast<std::size_t>(x) * comps];
            if (options.grey) {
                // Grey is the red channel alone, not a weighted brightness, so green and blue are
                // lost.
                o[0] = p[0];
            } else if (options.cmyk) {
                // Inverted, as the Adobe marker libjpeg writes says: stored
                // C is 255 - cyan = red, and K is 255 - black.
                o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = 255;
            } else {
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The copy must come before the free. jpeg_destroy_compress does not release the memory
    // destination's buffer, so std::free does.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Samples are given in plain row order even for an interlaced file, and at least width * height *
// channels of them must be there. Neither that count nor the pairing of colour type and depth is
// checked; both header values are written as passed.
Bytes MakePngRaw(int width, int height, int colourType, int bitDepth, bool interlaced,
                 const std::vector<std::uint16_t>& samples, const Bytes& exif, const Bytes& palette,
                 const Bytes& trns) {
    const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(width));
    Put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                             static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    Chunk(png, "IHDR", ihdr);
    // PNG wants the palette before tRNS and both before the image data, so these lines keep their
    // order. An empty argument leaves its chunk out.
    if (!exif.empty()) Chunk(png, "eXIf", exif);
    if (!palette.empty()) Chunk(png, "PLTE", palette);
    if (!trns.empty()) Chunk(png, "tRNS", trns);
    Bytes raw;
    // Appends one scanline made of the pixels x0, x0 + dx, x0 + 2 * dx and so on. A plain row uses
    // 0 and 1; an interlace pass uses its own start and step.
    auto row = [&](int y, int x0, int dx) {
        raw.push_back(0);  // no filter
        // Samples below 8 bits are packed from the high bit, each row
        // ending on a whole byte.
        int bits = 0;
        std::uint8_t acc = 0;
        for (int x = x0; x < width; x += dx)
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v = samples[(static_cast<std::size_t>(y) * width + x) * channels + c];
                // The high byte goes first and the next test then adds the low one, so 0x1234 is
                // stored as 12 34. An 8-bit sample takes only the second step.
                if (bitDepth == 16) raw.push_back(static_cast<std::uint8_t>(v >> 8));
                if (bitDepth >= 8) {
                    raw.push_back(static_cast<std::uint8_t>(v));
                    continue;
                }
                // At depth 2 the samples 3, 0, 1, 2 are shifted by 6, 4, 2 and 0 and give 0xC6. A
                // sample must be below 1 << bitDepth, or it spills into its neighbours. Depths 1,
                // 2 and 4 divide 8, so no sample straddles two bytes.
                acc = static_cast<std::uint8_t>(acc | (v << (8 - bitDepth - bits)));
                bits += bitDepth;
                if (bits == 8) {
                    raw.push_back(acc);
                    acc = 0;
                    bits = 0;
                }
            }
        // Flushes a part-filled byte with zeros in its low bits: three 1-bit samples 1, 0, 1
        // become 0xA0.
        if (bits > 0) raw.push_back(acc);
    };
    if (!interlaced) {
        for (int y = 0; y < height; ++y) row(y, 0, 1);
    } else {
        // The seven Adam7 passes as first x, first y, x step and y step. Decoders expect them in
        // this order.
        static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPass) {
            // A pass without pixels must add nothing at all. With the first x outside the picture,
            // row would still push its filter byte and shift the data after it. A 1 by 1 picture
            // uses the first pass only.
            if (p[0] >= width || p[1] >= height) continue;
            for (int y = p[1]; y < height; y += p[3]) row(y, p[0], p[2]);
        }
    }
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
}

Bytes MakePng(const Picture& picture, bool interlaced) {
    return MakePngRaw(picture.width, picture.height, 6, 8, interlaced,
                      std::vector<std::uint16_t>(picture.rgba.begin(), picture.rgba.end()));
}

Bytes MakePng16(const Picture& picture, bool grey) {
    std::vector<std::uint16_t> samples;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        if (grey) {
            // Multiplying by 257 repeats the byte in both halves, so 0x12 becomes 0x1212 and 255
            // reaches the full 65535.
            samples.push_back(static_cast<std::uint16_t>(picture.rgba[i] * 257));
        } else {
            for (int c = 0; c < 4; ++c) samples.push_back(static_cast<std::uint16_t>(picture.rgba[i + c] * 257));
        }
    }
    return MakePngRaw(picture.width, picture.height, grey ? 0 : 6, 16, false, samples);
}

// Each frame should hold width * height indices; the count is not checked. Frames cover the full
// canvas and share the global table.
Bytes MakeGif(int width, int height, const std::vector<std::uint8_t>& palette,
              const std::vector<std::vector<std::uint8_t>>& frames, int transparent) {
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&gif](int v) {
        gif.push_back(static_cast<std::uint8_t>(v));
        gif.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put16(width);
    put16(height);
    gif.insert(gif.end(), {0xF7, 0, 0});  // a global table of 256 colours
    // The header promises 256 entries, so a short palette is filled up with zeros and values past
    // 768 are dropped.
    for (int i = 0; i < 256 * 3; ++i) gif.push_back(i < static_cast<int>(palette.size()) ? palette[i] : 0);
    for (const auto& frame : frames) {
        // The control block belongs to the frame that follows it, so it is repeated for each. A
        // negative transparent clears the flag and writes index 0, which then has no effect.
        gif.insert(gif.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(transparent >= 0 ? 1 : 0), 10, 0,
                               static_cast<std::uint8_t>(transparent >= 0 ? transparent : 0), 0});
        gif.push_back(0x2C);
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        gif.push_back(0);
        // LZW with 8-bit literals only, and a clear code often enough that
        // the codes stay 9 bits wide.
        gif.push_back(8);
        Bytes data;
        std::uint32_t acc = 0;
        int bits = 0;
        // Codes are 9 bits wide and packed from the low bit. Code 256 into an empty accumulator
        // emits the byte 0 and keeps a single 1 bit for the next code.
        auto code = [&](int c) {
            acc |= static_cast<std::uint32_t>(c) << bits;
            bits += 9;
            while (bits >= 8) {
                data.push_back(static_cast<std::uint8_t>(acc));
                acc >>= 8;
                bits -= 8;
            }
        };
        code(256);
        int run = 0;
        for (std::uint8_t px : frame) {
            // After a clear, the decoder adds one table entry per code from the second on,
            // starting at 258. 200 literals fill it up to 456, well below 512, where codes would
            // grow to 10 bits.
            if (run == 200) {
                code(256);
                run = 0;
            }
            code(px);
            ++run;
        }
        code(257);
        if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
        // Sub-blocks carry a one-byte length, so 300 bytes are split into 255 and 45. The zero
        // pushed after the loop ends the list.
        for (std::size_t pos = 0; pos < data.size(); pos += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
            gif.push_back(static_cast<std::uint8_t>(n));
            gif.insert(gif.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
        }
        gif.push_back(0);
    }
    gif.push_back(0x3B);
    return gif;
}

// The result is 26 bytes: 8 of header, 2 for the entry count, 12 for the entry and 4 for the link
// to a next directory. Offsets count from its first byte, so a prefix such as MakeJpeg's does not
// disturb them.
Bytes ExifBlock(int orientation, bool bigEndian) {
    Bytes t;
    auto p16 = [&](int v) {
        const auto hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v);
        t.push_back(bigEndian ? hi : lo);
        t.push_back(bigEndian ? lo : hi);
    };
    auto p32 = [&](std::uint32_t v) {
        if (bigEndian) {
            p16(static_cast<int>(v >> 16));
            p16(static_cast<int>(v & 0xFFFF));
        } else {
            p16(static_cast<int>(v & 0xFFFF));
            p16(static_cast<int>(v >> 16));
        }
    };
    const std::uint8_t order = bigEndian ? 'M' : 'I';
    t.push_back(order);
    t.push_back(order);
    p16(42);
    p32(8);
    p16(1);  // one entry
    p16(0x0112);
    p16(3);
    p32(1);
    // A 16-bit value sits in the first half of the 4-byte value field in both byte orders. Writing
    // it with p32 would put it in the second half when bigEndian is set.
    p16(orientation);
    p16(0);
    p32(0);  // no next directory
    return t;
}

Picture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Picture p = BlankPicture(width, height);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = a;
    }
    return p;
}

Picture ArrowPicture(int width, int height) {
    Picture p = Solid(width, height, 20, 20, 40);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Coordinates are taken at pixel centres as fractions of the size, so the shapes scale
            // with the picture. At width 10, x = 7 gives 0.75 and is the first column of the red
            // block.
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            std::uint8_t* px = p.At(x, y);
            // The arrow: a head (triangle) over a shaft, in the left half.
            const bool head = v > 0.1f && v < 0.45f && std::abs(u - 0.25f) < (v - 0.1f) * 0.5f;
            const bool shaft = v >= 0.45f && v < 0.9f && std::abs(u - 0.25f) < 0.06f;
            if (head || shaft) px[0] = px[1] = px[2] = 255;
            if (u > 0.7f && v < 0.3f) px[0] = 230, px[1] = 30, px[2] = 30;
        }
    return p;
}

// Width and height must be above zero, as both serve as divisors. All draws come from one
// generator, so adding or moving one changes everything drawn after it.
Picture NoisePhoto(int width, int height, unsigned seed) {
    Picture p = BlankPicture(width, height);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // Smooth colour fields with grain: what a camera's noise looks like.
    const int baseR = byte(gen), baseG = byte(gen), baseB = byte(gen);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.At(0, y);
        for (int x = 0; x < width; ++x) {
            // One value from -20 to 20 is shared by the three channels, so the grain changes
            // brightness more than hue.
            const int grain = static_cast<int>(gen() % 41) - 20;
            auto ch = [&](int base, int k) {
                return static_cast<std::uint8_t>(std::clamp(base + (x * k / width) - (y * 40 / height) + grain, 0, 255));
            };
            row[x * 4] = ch(baseR, 60);
            row[x * 4 + 1] = ch(baseG, -50);
            row[x * 4 + 2] = ch(baseB, 30);
            row[x * 4 + 3] = 255;
        }
    }
    for (int s = 0; s < 6; ++s) {
        const int cx = static_cast<int>(gen() % width), cy = static_cast<int>(gen() % height);
        // For height 48 the radius is 4 plus 0 to 8. The + 1 keeps the divisor above zero for very
        // low pictures.
        const int r = height / 12 + static_cast<int>(gen() % (height / 6 + 1));
        const std::uint8_t cr = static_cast<std::uint8_t>(byte(gen)), cg = static_cast<std::uint8_t>(byte(gen)),
                           cb = static_cast<std::uint8_t>(byte(gen));
        for (int y = std::max(0, cy - r); y < std::min(height, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(width, cx + r); ++x) {
                // Odd shapes fill their whole square and even ones only the disc inside it; the
                // loop bounds clip both at the picture's edge.
                const bool inside = s % 2 ? true : (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
                if (!inside) continue;
                std::uint8_t* px = p.At(x, y);
                px[0] = cr, px[1] = cg, px[2] = cb;
            }
    }
    return p;
}

// Works on fixed offsets, so IHDR must be the first chunk: width at 16, height at 20, checksum at
// 29. The input needs at least 33 bytes, and the pixel data stays as it was.
Bytes PatchedPngSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    std::uint32_t crc = 0xFFFFFFFFu;  // the IHDR chunk's checksum, made right
    // Bytes 12 to 28 are the chunk type and its 13 data bytes. With a stale checksum, a decoder
    // that verifies it could stop there and not reach the size.
    for (int i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

Bytes PatchedJpegSize(Bytes jpeg, int w, int h) {
    // Looks for the first baseline or progressive frame header, starting after the two-byte start
    // marker. The bound keeps the writes inside the data; without a match the bytes come back
    // unchanged.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // The marker, a 2-byte length and a precision byte come first, then the height before
            // the width.
            jpeg[i + 5] = static_cast<std::uint8_t>(h >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(h);
            jpeg[i + 7] = static_cast<std::uint8_t>(w >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(w);
            break;
        }
    return jpeg;
}

// The expected texts are tied to the decoder's wording and limits. The product 4000000000 x
// 3900000000 is about 1.56e19, more than a signed 64-bit number holds, and each side is beyond a
// signed 32-bit one. 65000 still fits JPEG's 16-bit size fields.
std::vector<std::pair<std::string, std::pair<Bytes, std::string>>> HostileFiles() {
    const Bytes jpeg = MakeJpeg(NoisePhoto(64, 48, 3));
    const Bytes png = MakePng(NoisePhoto(64, 48, 4));
    Bytes heic = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0};
    Bytes webp = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '};
    return {
        {"zero.jpg", {{}, "an empty file"}},
        {"letter.jpg", {Bytes{'D', 'e', 'a', 'r', ' ', 'G', 'r', 'a', 'n', 'n', 'y'}, "not a picture (JPEG, PNG, GIF or BMP)"}},
        {"cut.jpg", {Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)), "damaged or cut short"}},
        {"cut.png", {Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), "damaged or cut short"}},
        {"header-only.jpg", {Bytes(jpeg.begin(), jpeg.begin() + 20), "damaged or cut short"}},
        {"bomb.png", {PatchedPngSize(MakePng(Solid(1, 1, 1, 2, 3)), 100000, 100000),
                      "too large: 100000 x 100000 pixels (at most 25 megapixels)"}},
        {"overflow.png", {PatchedPngSize(MakePng(Solid(1, 1, 1, 2, 3)), 4000000000u, 3900000000u),
                          "too large: 4000000000 x 3900000000 pixels (at most 25 megapixels)"}},
        {"bomb.jpg", {PatchedJpegSize(MakeJpeg(Solid(16, 16, 1, 2, 3)), 65000, 65000),
                      "too large: 65000 x 65000 pixels (at most 120 megapixels)"}},
        {"phone.heic", {heic, "a HEIC picture, which cannot be read here: save it as JPEG or PNG"}},
        {"web.webp", {webp, "a WebP picture, which cannot be read here: save it as JPEG or PNG"}},
    };
}

// Replaces an existing file. If the file cannot be opened, the stream is already in a failed
// state, the write does nothing and the result is false.
bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
