// velkin_assetgen: writes every picture and sound of the game's data folder,
// and optionally a contact sheet of the pictures for review and the browser
// page's app icons.
// Usage: velkin_assetgen DATA_DIR [CONTACT_SHEET.png [WEB_ICONS_DIR]]
//        velkin_assetgen --icons DIR   (the installed game's launcher icons)
// Output depends only on this program and the DejaVu fonts, so repeated runs
// write identical files.
#include "contact.hpp"
#include "focus_art.hpp"
#include "install_icons.hpp"
#include "sheet.hpp"
#include "sound.hpp"
#include "webicons.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        writeInstallIcons(argv[2]);
        std::printf("assetgen: launcher icons in %s\n", argv[2]);
        return 0;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR [CONTACT_SHEET.png [WEB_ICONS_DIR]]\n", argv[0]);
        return 2;
    }
    std::filesystem::path data = argv[1];
    std::vector<Sheet> sheets = allSheets();
    sheets.push_back(cursorSheet());
    for (const Sheet& s : sheets) writeSheet(s, data);
    writeAllSounds(data / "sfx");
    std::printf("assetgen: %zu pictures (3 levels each) and %d sounds in %s\n", sheets.size(), soundCount(),
                data.c_str());
    if (argc >= 3) {
        writeContactSheet(sheets, argv[2]);
        std::printf("assetgen: contact sheet %s\n", argv[2]);
    }
    if (argc == 4) {
        writeWebIcons(argv[3]);
        std::printf("assetgen: web app icons in %s\n", argv[3]);
    }
    return 0;
}
