// Picture sheets (see sheet.hpp).
#include "sheet.hpp"

#include "paint.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Empty until showStoredPictures fills it. sheetSurface takes the emptiness as its switch: an
// empty path means draw the sheet, anything else means read its PNG back from there.
std::filesystem::path gStoredDir;

void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

}  // namespace

cairo_surface_t* renderSheet(const Sheet& s, int scale) {
    // Rounds up so that a part-filled last row still gets its space: 10 frames in 8 columns give
    // (10 + 7) / 8 = 2 rows. cols must not be 0.
    int rows = (s.count + s.cols - 1) / s.cols;
    cairo_surface_t* surf =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.cols * s.fw * scale, rows * s.fh * scale);
    cairo_t* c = cairo_create(surf);
    for (int k = 0; k < s.count; ++k) {
        cairo_save(c);
        cairo_translate(c, (k % s.cols) * s.fw * scale, (k / s.cols) * s.fh * scale);
        cairo_scale(c, scale, scale);
        cairo_rectangle(c, 0, 0, s.fw, s.fh);
        cairo_clip(c);
        cairo_new_path(c);
        // gLine is a global that drawing functions overwrite, and cairo_restore does not bring it
        // back. Setting it for each frame keeps one frame's value from leaking into the next.
        gLine = 1.4;
        s.draw(c, k);
        cairo_restore(c);
    }
    // A Cairo context keeps its first error and ignores later drawing, so one check after the loop
    // covers each frame.
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", s.name.c_str(),
                     cairo_status_to_string(cairo_status(c)));
        std::exit(1);
    }
    cairo_destroy(c);
    cairo_surface_flush(surf);
    return surf;
}

std::vector<PictureOut> sheetFiles(const Sheet& s, const std::filesystem::path& dataDir) {
    std::vector<PictureOut> out;
    for (const Level& lv : kLevels) {
        cairo_surface_t* surf = renderSheet(s, lv.scale);
        PictureOut p{{}, dataDir / (s.name + lv.suffix + ".png"), Quantise::IfUnseen, {}};
        p.pixels = pixelsOf(surf, &p.plain);
        out.push_back(std::move(p));
        cairo_surface_destroy(surf);
    }
    return out;
}

std::vector<Encoded> writePictures(const std::vector<PictureOut>& pictures) {
    std::vector<Encoded> done(pictures.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to exactly one thread, and a thread writes only the
        // elements of done that it claimed, so no lock is needed.
        for (std::size_t i; (i = next++) < pictures.size();)
            done[i] = encodePng(pictures[i].pixels, pictures[i].quantise, &pictures[i].plain);
    };
    // Drawing stays on one thread (Cairo's fonts); encoding is plain
    // arithmetic on pixels and is most of the time.
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too. hardware_concurrency may return 0
    // when it cannot tell; then no extra thread starts.
    for (unsigned k = 1; k < std::max(1u, std::thread::hardware_concurrency()); ++k) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < pictures.size(); ++i) writeFile(pictures[i].file, done[i].bytes);
    return done;
}

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    PictureOut p{{}, file, Quantise::No, {}};
    p.pixels = pixelsOf(surface, &p.plain);
    writePictures({p});
}

void showStoredPictures(const std::filesystem::path& dataDir) { gStoredDir = dataDir; }

cairo_surface_t* sheetSurface(const Sheet& s, int scale) {
    if (gStoredDir.empty()) return renderSheet(s, scale);
    // Must agree with the suffixes in kLevels, under which sheetFiles names the files. Any scale
    // other than 2 or 4 reads the plain name.
    const char* suffix = scale == 2 ? "-hd" : scale == 4 ? "-hd2" : "";
    const std::filesystem::path file = gStoredDir / (s.name + suffix + ".png");
    Pixels px;
    if (!readPng(file, px)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
        std::exit(1);
    }
    return surfaceOf(px);
}
