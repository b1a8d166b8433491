// PNG decoding through libpng, a row at a time: each row is turned into
// 8-bit RGBA (palette, grey and tRNS expanded, 16-bit samples cut to their
// high byte, as stb_image does) and goes straight into the box reduction,
// so a large PNG never exists at full size. An interlaced file's passes are
// read as they are stored and each pixel summed where it belongs. libpng
// reports errors by longjmp, so everything that must survive one lives in
// PngJob, outside the frame that calls setjmp.
#include "png_decode.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <png.h>

namespace {

// Rows between two looks at the cancel flag.
constexpr int kRowsPerLook = 32;

struct PngJob {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    int factor;
    const std::atomic<bool>* cancel;
    DecodedPicture* out;
    std::vector<std::uint8_t> row;
    std::optional<BoxReducer> reducer;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep dest, std::size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (n > job->size - job->pos) png_error(png, "cut short");
    std::memcpy(dest, job->data + job->pos, n);
    job->pos += n;
}

// Returns normally or by longjmp through OnError; holds no C++ object of
// its own.
void Decode(PngJob& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_read_fn(png, &job, ReadBytes);
    // stb_image never looked at checksums either; a flipped bit in an
    // ancillary chunk should not lose a photo.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) png_error(png, "not RGBA");

    const int width = static_cast<int>(w), height = static_cast<int>(h);
    const bool interlaced = interlace != PNG_INTERLACE_NONE;
    job.row.resize(static_cast<std::size_t>(width) * 4);
    job.reducer.emplace(width, height, job.factor, interlaced);
    int rowsRead = 0;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const int rows = interlaced ? static_cast<int>(PNG_PASS_ROWS(h, pass)) : height;
        const int cols = interlaced ? static_cast<int>(PNG_PASS_COLS(w, pass)) : width;
        if (rows == 0 || cols == 0) continue;  // libpng skips empty passes too
        const int y0 = interlaced ? PNG_PASS_START_ROW(pass) : 0;
        const int dy = interlaced ? 1 << PNG_PASS_ROW_SHIFT(pass) : 1;
        const int x0 = interlaced ? PNG_PASS_START_COL(pass) : 0;
        const int dx = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        for (int r = 0; r < rows; ++r) {
            if (++rowsRead % kRowsPerLook == 0 && job.cancel && job.cancel->load(std::memory_order_relaxed)) {
                job.out->problem = kCancelled;
                return;
            }
            png_read_row(png, job.row.data(), nullptr);
            job.reducer->AddRow(y0 + r * dy, job.row.data(), x0, dx, cols);
        }
    }
    job.out->picture = job.reducer->Finish();
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, int factor, const std::atomic<bool>* cancel,
               DecodedPicture& out) {
    PngJob job{data, size, 0, factor, cancel, &out, {}, {}, nullptr, nullptr};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        out.problem = kNoMemory;
        return false;
    }
    if (setjmp(png_jmpbuf(job.png)) == 0) {
        try {
            Decode(job);
        } catch (const std::bad_alloc&) {
            out.problem = kNoMemory;
        }
    } else {
        out.problem = kDamaged;
    }
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    const bool ok = out.problem.empty();
    if (!ok) out.picture = Picture{};
    return ok;
}
