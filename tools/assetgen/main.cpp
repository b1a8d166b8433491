// velkin_assetgen: writes every picture and sound of the game's data folder,
// and optionally a contact sheet of the pictures for review, the browser
// page's app icons and the browser's Ogg Vorbis copies of the sounds. --check compares a data folder's pictures with fresh
// drawings: each must hold exactly the drawn pixels, or be within the
// quantising limits of pngout.hpp.
// Usage: velkin_assetgen DATA_DIR [CONTACT_SHEET.png [WEB_ICONS_DIR [WEB_SOUNDS_DIR]]]
//        velkin_assetgen --icons DIR   (the installed game's launcher icons)
//        velkin_assetgen --check DATA_DIR
// Output depends only on this program, its libraries and the DejaVu fonts,
// so repeated runs write identical files.
#include "contact.hpp"
#include "focus_art.hpp"
#include "install_icons.hpp"
#include "sheet.hpp"
#include "sound.hpp"
#include "webicons.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::vector<Sheet> gameSheets() {
    std::vector<Sheet> sheets = allSheets();
    sheets.push_back(cursorSheet());
    return sheets;
}

std::string shortName(const std::filesystem::path& file, const std::filesystem::path& dir) {
    return std::filesystem::relative(file, dir).generic_string();
}

// Every picture of the data folder against a fresh drawing; 1 if one is
// neither exact nor within the limits, or missing.
int check(const std::filesystem::path& data) {
    int bad = 0, exact = 0, quantised = 0;
    for (const Sheet& s : gameSheets()) {
        for (const PictureOut& p : sheetFiles(s, data)) {
            Pixels stored;
            const std::string name = shortName(p.file, data);
            if (!readPng(p.file, stored)) {
                std::printf("MISSING  %s\n", name.c_str());
                ++bad;
                continue;
            }
            Closeness c = compare(p.pixels, stored);
            if (c.equal) {
                ++exact;
                continue;
            }
            const bool ok = c.psnr >= kMinPsnr && c.maxDelta <= kMaxDelta;
            std::printf("%s %s: PSNR %.1f dB, largest difference %.1f\n", ok ? "quantised" : "TOO FAR  ",
                        name.c_str(), c.psnr, c.maxDelta);
            ok ? ++quantised : ++bad;
        }
    }
    std::printf("assetgen: %d pictures exact, %d quantised within PSNR >= %.0f dB and differences <= %.0f, "
                "%d wrong\n", exact, quantised, kMinPsnr, kMaxDelta, bad);
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        writeInstallIcons(argv[2]);
        std::printf("assetgen: launcher icons in %s\n", argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR [CONTACT_SHEET.png [WEB_ICONS_DIR [WEB_SOUNDS_DIR]]]\n",
                     argv[0]);
        return 2;
    }
    std::filesystem::path data = argv[1];
    std::vector<Sheet> sheets = gameSheets();
    std::vector<PictureOut> pictures;
    for (const Sheet& s : sheets)
        for (PictureOut& p : sheetFiles(s, data)) pictures.push_back(std::move(p));
    std::vector<Encoded> written = writePictures(pictures);
    std::size_t bytes = 0;
    int quantised = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        bytes += written[i].bytes.size();
        if (!written[i].quantised) continue;
        ++quantised;
        std::printf("assetgen: quantised %s (PSNR %.1f dB, largest difference %.1f)\n",
                    shortName(pictures[i].file, data).c_str(), written[i].closeness.psnr,
                    written[i].closeness.maxDelta);
    }
    writeAllSounds(data / "sfx", argc == 5 ? std::filesystem::path(argv[4]) : std::filesystem::path());
    std::printf("assetgen: %zu pictures (3 levels each, %zu bytes, %d quantised) and %d sounds in %s\n",
                sheets.size(), bytes, quantised, soundCount(), data.c_str());
    if (argc >= 3) {
        showStoredPictures(data);
        writeContactSheet(sheets, argv[2]);
        std::printf("assetgen: contact sheet %s\n", argv[2]);
    }
    if (argc >= 4) {
        writeWebIcons(argv[3]);
        std::printf("assetgen: web app icons in %s\n", argv[3]);
    }
    return 0;
}
