// Deck sheets and their PNG files (see sheets.h). PNGs are written by our
// own few lines over zlib where it is at hand (one filter for every row,
// Paeth, which suits photos, and zlib's fastest run-length mode: a sheet of
// photos in a tenth of the time stb_image_write takes, and smaller), else by
// stb_image_write; or in halves around a compressor elsewhere.
#include "sheets.h"

#ifdef VELKIN_DECKS_ZLIB
#include <zlib.h>
#else
#include <stb_image_write.h>
// stb_image_write's CRC-32 (stb_impl.c), for the chunks of a PNG whose
// rows were deflated elsewhere.
extern "C" unsigned velkin_png_crc32(const unsigned char* data, int size);
#endif

#include <cstdlib>
#include <memory>

#include <cstdio>
#include <cstring>

#include "../framework/files/assets.h"
#include "card_art.h"

// Cuts deck pictures into frames and packs them into PNG bytes. A sheet is a grid of equal frames
// counted from 0 along each row, which PutFrame fills and FrameOf copies out; LoadBuiltinFaces
// decodes a sheet and cuts it with FrameOf. For a PNG the rows are filtered first, then deflated,
// then wrapped in chunks. EncodePng does the whole job, while a caller with its own compressor
// calls FilterPngRows and PngAround in that order. The functions share no changing state.
Picture BlankSheet(int level) { return BlankPicture(kCardW * level * kSheetColumns, kCardH * level * kSheetRows); }

// The frame size comes from the card itself, so the card must be at the sheet's level: at 48 x 64,
// frame 7 lands at x 96, y 64. A card that would overrun the sheet is dropped without a word.
void PutFrame(Picture& sheet, int frame, const Picture& card) {
    const int fw = card.width, fh = card.height;
    if (fw <= 0 || fh <= 0 || sheet.width < fw * kSheetColumns) return;
    const int x0 = (frame % kSheetColumns) * fw, y0 = (frame / kSheetColumns) * fh;
    if (y0 + fh > sheet.height) return;
    for (int y = 0; y < fh; ++y)
        std::memcpy(sheet.At(x0, y0 + y), card.At(0, y), static_cast<std::size_t>(fw) * 4);
}

// Here the level sets the frame size; a frame that reaches past the sheet gives an empty Picture.
Picture FrameOf(const Picture& sheet, int frame, int level) {
    const int fw = kCardW * level, fh = kCardH * level;
    const int x0 = (frame % kSheetColumns) * fw, y0 = (frame / kSheetColumns) * fh;
    if (x0 + fw > sheet.width || y0 + fh > sheet.height) return Picture{};
    Picture out = BlankPicture(fw, fh);
    for (int y = 0; y < fh; ++y)
        std::memcpy(out.At(0, y), sheet.At(x0, y0 + y), static_cast<std::size_t>(fw) * 4);
    return out;
}

// Value v sits in frame v - 1, and faces[0] is the face of `first`: 18 gives three pictures. On
// failure `faces` is left empty.
bool LoadBuiltinFaces(const std::string& dataRoot, int deck, int level, int first,
                      std::vector<Picture>& faces, std::string& problem) {
    faces.clear();
    char name[32];
    std::snprintf(name, sizeof name, "Deck_%02d%s.png", deck, LevelSuffix(level));
    const std::string path = dataRoot + name;
    DecodedImage image;
    if (!DecodeImageFile(path, image)) {
        problem = "cannot read the built-in cards " + path;
        return false;
    }
    // Four rows are enough, since the twenty faces end at frame 19; at level 2 that is 480 x 512
    // pixels.
    if (image.width < kCardW * level * kSheetColumns || image.height < kCardH * level * 4) {
        problem = "the built-in cards " + path + " are not a deck sheet";
        return false;
    }
    Picture sheet;
    sheet.width = image.width;
    sheet.height = image.height;
    sheet.rgba = std::move(image.rgba);
    for (int value = first; value <= kFaceCount; ++value) faces.push_back(FrameOf(sheet, value - 1, level));
    return true;
}

namespace {

// Highest byte first, as PNG wants its numbers: 240 goes out as 0, 0, 0, 240.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
#ifdef VELKIN_DECKS_ZLIB
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
#else
    return velkin_png_crc32(data, static_cast<int>(size));
#endif
}

// The length counts the data alone, but the CRC covers the type and the data, so `start` is taken
// between the two. It is an index because the inserts may move the buffer.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::uint8_t* data, std::size_t size) {
    Put32(png, static_cast<std::uint32_t>(size));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    if (size > 0) png.insert(png.end(), data, data + size);
    Put32(png, Crc(png.data() + start, size + 4));
}

// With left 100, up 50 and up-left 60 the estimate is 90, and 100 is nearest. Ties must go left,
// up, up-left, since a decoder repeats the same choice.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// Each row has one extra byte for its filter type: 3 x 2 pixels take (12 + 1) * 2 = 26 bytes.
std::size_t PngRowsSize(const Picture& picture) {
    return (static_cast<std::size_t>(picture.width) * 4 + 1) * static_cast<std::size_t>(picture.height);
}

// `rows` is the start of the whole buffer, not of this batch. Predictions read the unfiltered
// picture, so batches can come in any order, but all must be in before deflating.
void FilterPngRows(const Picture& picture, int first, int count, std::uint8_t* rows) {
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    for (int y = first; y < first + count && y < picture.height; ++y) {
        std::uint8_t* out = rows + static_cast<std::size_t>(y) * (stride + 1);
        const std::uint8_t* row = picture.At(0, y);
        const std::uint8_t* up = y > 0 ? picture.At(0, y - 1) : nullptr;
        *out++ = up ? 4 : 1;  // Paeth, or Sub on the first row
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= 4 ? row[i - 4] : 0;
            const int pred = up ? Paeth(left, up[i], i >= 4 ? up[i - 4] : 0) : left;
            // Wraps modulo 256: 5 - 10 is stored as 251, and a decoder adding 10 gets 5 again.
            out[i] = static_cast<std::uint8_t>(row[i] - pred);
        }
    }
}

// The stream needs its zlib header and checksum, not bare deflate data, and the size must be that
// of the filtered picture.
std::vector<std::uint8_t> PngAround(int width, int height, const std::uint8_t* zlib, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> png(kSignature, kSignature + 8);
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    Chunk(png, "IHDR", header.data(), header.size());
    // Signature and chunk framing take 8 + 25 + 12 + 12 = 57 bytes, so the buffer need not grow
    // again.
    png.reserve(size + 64);
    Chunk(png, "IDAT", zlib, size);
    Chunk(png, "IEND", nullptr, 0);
    return png;
}

#ifdef VELKIN_DECKS_ZLIB

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    if (picture.Empty()) return {};
    const std::size_t size = PngRowsSize(picture);
    // Written whole before they are read: no need to clear them first.
    std::unique_ptr<std::uint8_t[]> filtered(new std::uint8_t[size]);
    FilterPngRows(picture, 0, picture.height, filtered.get());
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    // Room for the worst case lets a single Z_FINISH call complete the stream; any result but
    // Z_STREAM_END counts as failure.
    const uLong bound = deflateBound(&z, static_cast<uLong>(size));
    std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[bound]);
    z.next_in = filtered.get();
    z.avail_in = static_cast<uInt>(size);
    z.next_out = packed.get();
    z.avail_out = static_cast<uInt>(bound);
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    const std::size_t packedSize = z.total_out;
    deflateEnd(&z);
    if (!done) return {};
    return PngAround(picture.width, picture.height, packed.get(), packedSize);
}

#else

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    if (picture.Empty()) return out;
    // A failed write clears `out`, so an empty result means failure here as it does with zlib.
    if (!stbi_write_png_to_func(Append, &out, picture.width, picture.height, 4, picture.rgba.data(),
                                picture.width * 4))
        out.clear();
    return out;
}

#endif
