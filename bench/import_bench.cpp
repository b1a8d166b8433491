// Importing photos into a deck of your own: makes phone-sized JPEGs (noise
// and shapes, quality 90) and large 16-bit PNGs, then imports them as the
// terminal command does, and cancels an import midway. Prints RESULT lines for
// tools/bench.sh; each import runs in a fresh process so that its peak
// memory is its own.
//   bench_import make DIR [COUNT [WIDTH HEIGHT]]
//   bench_import make-png DIR [COUNT [WIDTH HEIGHT]]
//   bench_import import DIR DECKS [TAG]
//   bench_import pictures DIR
//   bench_import cancel DIR DECKS MS   (cancels the import after MS ms)
//   bench_import make-words FILE       (a spreadsheet of 20 word pairs, many scripts)
//   bench_import export DECK FILE      (a deck of your own as a deck file)
//   bench_import open FILE DECKS       (a deck file made a deck)
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "decklib/deck_maker.h"
#include "decklib/deck_zip.h"
#include "framework/files/assets.h"
#include "decklib/import.h"
#include "framework/pictures/picture_file.h"
#include "tests/unit/picture_samples.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// User and system time of the whole process, all its threads.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

int Make(const std::string& dir, int count, int width, int height) {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i + 1);
        const Bytes jpeg = MakeJpeg(NoisePhoto(width, height, static_cast<unsigned>(i + 1)), {.quality = 90});
        if (!WriteFile(dir + name, jpeg)) return 1;
        std::printf("RESULT import_photo_kb %.0f\n", jpeg.size() / 1024.0);
    }
    return 0;
}

// Large 16-bit RGBA PNGs that pack small, as a screenshot or a drawing
// does: flat colours in bands, different in each file. Written a row at a
// time through zlib, so making them takes little memory.
int MakePng(const std::string& dir, int count, int width, int height) {
    std::filesystem::create_directories(dir);
    auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    auto chunk = [&put32](std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
        put32(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(data.size() + 4))));
    };
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, header, packed;
        put32(header, static_cast<std::uint32_t>(width));
        put32(header, static_cast<std::uint32_t>(height));
        header.insert(header.end(), {16, 6, 0, 0, 0});
        chunk(png, "IHDR", header);
        z_stream z{};
        deflateInit(&z, 6);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 8 + 1), out(1 << 16);
        for (int y = 0; y < height; ++y) {
            row[0] = 0;
            for (int x = 0; x < width; ++x) {
                const int band = (x * 7 / width + y * 5 / height + i) % 6;
                const std::uint16_t v[4] = {static_cast<std::uint16_t>(band * 10000 + i * 500),
                                            static_cast<std::uint16_t>(60000 - band * 9000),
                                            static_cast<std::uint16_t>(i * 3000), 65535};
                for (int c = 0; c < 4; ++c) {
                    row[1 + x * 8 + c * 2] = static_cast<std::uint8_t>(v[c] >> 8);
                    row[2 + x * 8 + c * 2] = static_cast<std::uint8_t>(v[c]);
                }
            }
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
            const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, flush);
                packed.insert(packed.end(), out.data(), out.data() + (out.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        chunk(png, "IDAT", packed);
        chunk(png, "IEND", {});
        char name[32];
        std::snprintf(name, sizeof name, "/big%02d.png", i + 1);
        if (!WriteFile(dir + name, png)) return 1;
        std::printf("RESULT import_png_kb %.0f\n", png.size() / 1024.0);
    }
    return 0;
}

// Results are named import_TAG_..., TAG being the decoding mode unless given.
int Import(const std::string& dir, const std::string& decks, std::string tag) {
    if (tag.empty()) tag = "scaled";
    const char* mode = tag.c_str();
    const long before = StatusKb("VmRSS:");
    DeckRequest request;
    request.decksFolder = decks;
    request.dataRoot = VELKIN_DATA_DIR "/";
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    const DeckReport report = ImportDeck({dir}, request);
    const double wall = Ms(start);
    const double used = CpuMs() - cpu;
    for (const std::string& note : report.notes) std::fprintf(stderr, "%s\n", note.c_str());
    if (!report.ok) {
        std::fprintf(stderr, "import failed: %s\n", report.problem.c_str());
        return 1;
    }
    std::printf("RESULT import_%s_wall_ms %.1f\n", mode, wall);
    std::printf("RESULT import_%s_cpu_ms %.1f\n", mode, used);
    std::printf("RESULT import_%s_extra_kb %ld\n", mode, StatusKb("VmHWM:") - before);
    std::printf("RESULT import_%s_pictures %d\n", mode, report.pictures);
    return 0;
}

// How long an import takes to stop once cancelled midway, and that it
// leaves nothing behind.
int Cancel(const std::string& dir, const std::string& decks, int afterMs) {
    std::atomic<bool> cancel{false};
    DeckRequest request;
    request.decksFolder = decks;
    request.dataRoot = VELKIN_DATA_DIR "/";
    request.cancel = &cancel;
    DeckReport report;
    std::chrono::steady_clock::time_point done;
    std::thread import([&] {
        report = ImportDeck({dir}, request);
        done = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const auto set = std::chrono::steady_clock::now();
    cancel = true;
    import.join();
    std::error_code ec;
    const bool trace = std::filesystem::exists(decks, ec) && !std::filesystem::is_empty(decks, ec);
    if (report.ok || trace) {
        std::fprintf(stderr, "the import was not cancelled (%s)\n", report.ok ? "made" : "left files");
        return 1;
    }
    std::printf("RESULT import_cancel_ms %.1f\n", std::max(0.0, std::chrono::duration<double, std::milli>(done - set).count()));
    return 0;
}

// One picture at a time on one core: where the time goes.
int Pictures(const std::string& dir) {
    const char* mode = "scaled";
    int minW, minH;
    LargestPhoto(minW, minH);
    double read = 0, decode = 0, prepare = 0, pixels = 0;
    const std::vector<std::string> files = Files(dir);
    for (const std::string& file : files) {
        auto t = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(file, bytes, kMaxPictureFileBytes);
        read += Ms(t);
        t = std::chrono::steady_clock::now();
        DecodedPicture d = DecodePicture(bytes.data(), bytes.size(), minW, minH);
        decode += Ms(t);
        pixels += d.picture.width * static_cast<double>(d.picture.height);
        t = std::chrono::steady_clock::now();
        PreparePicture(Orient(d.picture, d.orientation));
        prepare += Ms(t);
    }
    const double n = static_cast<double>(files.size());
    std::printf("RESULT picture_%s_read_ms %.2f\n", mode, read / n);
    std::printf("RESULT picture_%s_decode_ms %.2f\n", mode, decode / n);
    std::printf("RESULT picture_%s_prepare_ms %.2f\n", mode, prepare / n);
    std::printf("RESULT picture_%s_decoded_kb %.0f\n", mode, pixels / n * 4 / 1024);
    return 0;
}

// Twenty pairs of words as a teacher's spreadsheet holds them: short and
// long, in the scripts the cards must set.
int MakeWords(const std::string& file) {
    static const char* const kPairs[] = {
        "chat;cat",          "maison;house",          "école maternelle;nursery school", "Wasser;water",
        "вода;water (ru)",   "θάλασσα;sea",           "كلب;dog",                          "שלום;peace",
        "पानी;water (hi)",    "水;water (zh)",         "さかな;fish",                       "학교;school",
        "🍎;apple",          "la bibliothèque municipale;the town library", "el perro;the dog (es)",
        "il gatto;the cat (it)", "huis;house (nl)",  "dziękuję;thank you",               "teşekkürler;thanks (tr)",
        "xin chào;hello (vi)"};
    std::ofstream out(file, std::ios::binary);
    out << "word;translation\n";
    for (const char* pair : kPairs) out << pair << "\n";
    return out ? 0 : 1;
}

}  // namespace

// A deck shared as a deck file, and a deck file opened, as the game does
// each: the time, and the file's size.
int Export(const std::string& deck, const std::string& file) {
    const auto start = std::chrono::steady_clock::now();
    const ExportResult result = ExportDeckFile(deck, file);
    const double wall = Ms(start);
    if (!result.ok) {
        std::fprintf(stderr, "export failed: %s\n", result.problem.c_str());
        return 1;
    }
    std::printf("RESULT deckfile_export_wall_ms %.1f\n", wall);
    std::printf("RESULT deckfile_kb %.0f\n", result.bytes / 1024.0);
    return 0;
}

int Open(const std::string& file, const std::string& decks) {
    DeckRequest request;
    request.decksFolder = decks;
    request.dataRoot = VELKIN_DATA_DIR "/";
    request.threads = 2;
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    const DeckReport report = ImportDeck({file}, request);
    const double wall = Ms(start);
    if (!report.ok) {
        std::fprintf(stderr, "open failed: %s\n", report.problem.c_str());
        return 1;
    }
    std::printf("RESULT deckfile_open_wall_ms %.1f\n", wall);
    std::printf("RESULT deckfile_open_cpu_ms %.1f\n", CpuMs() - cpu);
    return 0;
}

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc >= 3)
        return Make(argv[2], argc > 3 ? std::atoi(argv[3]) : 20, argc > 5 ? std::atoi(argv[4]) : 4000,
                    argc > 5 ? std::atoi(argv[5]) : 3000);
    if (what == "make-png" && argc >= 3)
        return MakePng(argv[2], argc > 3 ? std::atoi(argv[3]) : 20, argc > 5 ? std::atoi(argv[4]) : 5000,
                       argc > 5 ? std::atoi(argv[5]) : 5000);
    if (what == "import" && (argc == 4 || argc == 5))
        return Import(argv[2], argv[3], argc == 5 ? argv[4] : "");
    if (what == "cancel" && argc == 5) return Cancel(argv[2], argv[3], std::atoi(argv[4]));
    if (what == "pictures" && argc == 3) return Pictures(argv[2]);
    if (what == "make-words" && argc == 3) return MakeWords(argv[2]);
    if (what == "export" && argc == 4) return Export(argv[2], argv[3]);
    if (what == "open" && argc == 4) return Open(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: bench_import make DIR [COUNT [WIDTH HEIGHT]]\n"
                 "       bench_import make-png DIR [COUNT [WIDTH HEIGHT]]\n"
                 "       bench_import import DIR DECKS [TAG]\n"
                 "       bench_import pictures DIR\n"
                 "       bench_import cancel DIR DECKS MS\n"
                 "       bench_import make-words FILE\n"
                 "       bench_import export DECK FILE\n"
                 "       bench_import open FILE DECKS\n");
    return 2;
}
