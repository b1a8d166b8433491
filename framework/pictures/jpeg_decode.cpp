// JPEG decoding through libjpeg-turbo: the size is checked from the header
// before anything is decoded, and the picture is decoded at the smallest
// scale (1/8 to 8/8, in the DCT) that still covers a card's largest photo,
// which makes a 12-megapixel photo cheap. Grey, RGB, CMYK and YCCK, baseline
// and progressive. libjpeg reports errors by longjmp, so everything that
// must survive one lives in JpegJob, outside the frame that calls setjmp.
#include "jpeg_decode.h"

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
// libjpeg's own buffers (a progressive file keeps every coefficient).
constexpr long kMaxJpegMemory = 320L << 20;

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool damaged = false;
    bool tooManyScans = false;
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

void OnProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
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
        out.problem = "damaged or cut short";
        return;
    }
    const long long w = cinfo->image_width, h = cinfo->image_height;
    if (w <= 0 || h <= 0) {
        out.problem = "damaged or cut short";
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

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int minW, int minH, DecodedPicture& out) {
    out = DecodedPicture{};
    JpegJob job{data, size, minW, minH, &out, {}, {}, {}, {}};
    job.cinfo.err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = OnError;
    job.err.mgr.emit_message = OnMessage;
    bool ok = false;
    if (setjmp(job.err.jump) == 0) {
        jpeg_create_decompress(&job.cinfo);
        job.cinfo.mem->max_memory_to_use = kMaxJpegMemory;
        job.progress.progress_monitor = OnProgress;
        job.cinfo.progress = &job.progress;
        try {
            Decode(job);
            ok = out.problem.empty();
        } catch (const std::bad_alloc&) {
            out.problem = "too large for the memory there is";
        }
    } else if (job.err.tooManyScans) {
        out.problem = "damaged (too many scans)";
    } else if (job.err.mgr.msg_code == JERR_OUT_OF_MEMORY || job.err.mgr.msg_code == JERR_NO_BACKING_STORE) {
        out.problem = "too large for the memory there is";
    } else {
        out.problem = "damaged or cut short";
    }
    if (ok && job.err.damaged) {
        ok = false;
        out.problem = "damaged or cut short";
    }
    jpeg_destroy_decompress(&job.cinfo);
    if (!ok) out.picture = Picture{};
    return ok;
}
