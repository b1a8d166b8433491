// JPEG decoding through libjpeg-turbo: the size is checked from the header
// before anything is decoded, and the picture is decoded at the smallest
// scale (1/8 to 8/8, in the DCT) that still covers a card's largest photo,
// which makes a 12-megapixel photo cheap. Grey, RGB, CMYK and YCCK, baseline
// and progressive. libjpeg reports errors by longjmp, so everything that
// must survive one lives in JpegJob, outside the frame that calls setjmp.
#include "jpeg_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// More scans than any real progressive file has: a crafted file can hold
// thousands, each a pass over the whole picture.
constexpr int kMaxScans = 300;
// Scanlines between two looks at the cancel flag.
constexpr int kLinesPerLook = 16;

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool damaged = false;
    bool tooManyScans = false;
    bool cancelled = false;
    const std::atomic<bool>* cancel = nullptr;
};

struct JpegJob {
    const std::uint8_t* data;
    std::size_t size;
    int minW, minH;
    DecodedPicture* out;
    std::vector<std::uint8_t> row;  // one CMYK row
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    // Warnings that mean pixels are missing or made up.
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        err->damaged = true;
        break;
    default:
        break;
    }
}

// Called often while a progressive file's scans are read whole, before the
// first scanline comes out.
void OnProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (err->cancel && err->cancel->load(std::memory_order_relaxed)) {
        err->cancelled = true;
        std::longjmp(err->jump, 1);
    }
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        err->tooManyScans = true;
        std::longjmp(err->jump, 1);
    }
}

int ExifOrientationOf(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return TiffOrientation(m->data + 6, m->data_length - 6);
    return 1;
}

// Returns normally or by longjmp through OnError; holds no C++ object of
// its own.
void Decode(JpegJob& job) {
    j_decompress_ptr cinfo = &job.cinfo;
    DecodedPicture& out = *job.out;
    jpeg_mem_src(cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        out.problem = kDamaged;
        return;
    }
    const long long w = cinfo->image_width, h = cinfo->image_height;
    if (w <= 0 || h <= 0) {
        out.problem = kDamaged;
        return;
    }
    if (w * h > kMaxJpegPixels) {
        out.problem = "too large: " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels (at most " + std::to_string(kMaxJpegPixels / 1'000'000) + " megapixels)";
        return;
    }
    out.orientation = ExifOrientationOf(cinfo);

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // The smallest DCT scale whose centred crop still covers minW x minH.
    cinfo->scale_denom = 8;
    for (unsigned num = 1; num <= 8; ++num) {
        cinfo->scale_num = num;
        jpeg_calc_output_dimensions(cinfo);
        int ow, oh, cx, cy, cw, ch;
        OrientedSize(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                     out.orientation, ow, oh);
        CropWindow(ow, oh, job.minW, job.minH, cx, cy, cw, ch);
        if (cw >= job.minW && ch >= job.minH) break;
    }
    // Smooth chroma upsampling shows only at full size; the card's filter
    // shrinks the picture further anyway.
    if (cinfo->scale_num < 8) cinfo->do_fancy_upsampling = FALSE;

    jpeg_start_decompress(cinfo);
    const int ow = static_cast<int>(cinfo->output_width), oh = static_cast<int>(cinfo->output_height);
    out.picture.width = ow;
    out.picture.height = oh;
    out.picture.rgba.resize(static_cast<std::size_t>(ow) * oh * 4);
    if (cmyk) job.row.resize(static_cast<std::size_t>(ow) * 4);
    // Photoshop writes CMYK inverted and marks it with an Adobe marker.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        if (y % kLinesPerLook == 0 && job.err.cancel && job.err.cancel->load(std::memory_order_relaxed)) {
            out.problem = kCancelled;
            return;  // jpeg_destroy_decompress cleans up
        }
        std::uint8_t* dest = out.picture.At(0, y);
        JSAMPROW rows[1] = {cmyk ? job.row.data() : dest};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) break;
        if (!cmyk) continue;
        for (int x = 0; x < ow; ++x) {
            const std::uint8_t* s = &job.row[static_cast<std::size_t>(x) * 4];
            const unsigned k = inverted ? s[3] : 255u - s[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned ink = inverted ? s[c] : 255u - s[c];
                dest[x * 4 + c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
            }
            dest[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(cinfo);
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int minW, int minH, std::size_t maxMemory,
                const std::atomic<bool>* cancel, DecodedPicture& out) {
    out = DecodedPicture{};
    JpegJob job{data, size, minW, minH, &out, {}, {}, {}, {}};
    job.cinfo.err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = OnError;
    job.err.mgr.emit_message = OnMessage;
    job.err.cancel = cancel;
    bool ok = false;
    if (setjmp(job.err.jump) == 0) {
        jpeg_create_decompress(&job.cinfo);
        // Past this libjpeg refuses rather than allocate (a progressive
        // file keeps every coefficient of the picture).
        job.cinfo.mem->max_memory_to_use = static_cast<long>(maxMemory);
        job.progress.progress_monitor = OnProgress;
        job.cinfo.progress = &job.progress;
        try {
            Decode(job);
            ok = out.problem.empty();
        } catch (const std::bad_alloc&) {
            out.problem = kNoMemory;
        }
    } else if (job.err.cancelled) {
        out.problem = kCancelled;
    } else if (job.err.tooManyScans) {
        out.problem = "damaged (too many scans)";
    } else if (job.err.mgr.msg_code == JERR_OUT_OF_MEMORY || job.err.mgr.msg_code == JERR_NO_BACKING_STORE) {
        out.problem = kNoMemory;
    } else {
        out.problem = kDamaged;
    }
    if (ok && job.err.damaged) {
        ok = false;
        out.problem = kDamaged;
    }
    jpeg_destroy_decompress(&job.cinfo);
    if (!ok) out.picture = Picture{};
    return ok;
}

bool ReadJpegShape(const std::uint8_t* data, std::size_t size, JpegShape& shape) {
    shape = JpegShape{};
    auto be16 = [data](std::size_t at) { return static_cast<std::size_t>(data[at] << 8 | data[at + 1]); };
    bool frame = false;
    int components = 0, hMax = 1, vMax = 1;
    int sampling[4][2] = {};
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return frame;
        const int marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9) break;
        const std::size_t length = be16(pos + 2);
        if (length < 2) break;
        const std::uint8_t* body = data + pos + 4;
        const std::size_t have = std::min(length - 2, size - pos - 4);
        if (marker == 0xE1 && have > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            shape.orientation = TiffOrientation(body + 6, have - 6);
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (have < 6) break;
            shape.height = static_cast<int>(body[1] << 8 | body[2]);
            shape.width = static_cast<int>(body[3] << 8 | body[4]);
            components = std::min<int>(body[5], 4);
            if (have < 6 + 3 * static_cast<std::size_t>(components)) break;
            for (int c = 0; c < components; ++c) {
                sampling[c][0] = std::max(1, body[7 + 3 * c] >> 4);
                sampling[c][1] = std::max(1, body[7 + 3 * c] & 15);
                hMax = std::max(hMax, sampling[c][0]);
                vMax = std::max(vMax, sampling[c][1]);
            }
            shape.wholeCoefficients = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            frame = true;
        } else if (marker == 0xDA) {
            // A first scan without every component: the others come in
            // later scans, so every coefficient is kept until then.
            if (frame && have >= 1 && body[0] < components) shape.wholeCoefficients = true;
            break;
        }
        pos += 2 + length;
    }
    if (frame && shape.wholeCoefficients) {
        auto up = [](std::size_t a, std::size_t b) { return (a + b - 1) / b; };
        for (int c = 0; c < components; ++c) {
            const std::size_t h = sampling[c][0], v = sampling[c][1];
            const std::size_t blocksW = up(up(up(static_cast<std::size_t>(shape.width) * h, hMax), 8), h) * h;
            const std::size_t blocksH = up(up(up(static_cast<std::size_t>(shape.height) * v, vMax), 8), v) * v;
            shape.coefficientBytes += blocksW * blocksH * 64 * sizeof(JCOEF);
        }
    }
    return frame;
}
