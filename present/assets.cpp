// Asset files: short names become files in the data folder with a
// resolution suffix for images ("-hd" at level 2, "-hd2" at level 4) and a
// three-digit number for sounds. A failed load empties the slot; nothing is
// reported, and ImgInfo keeps the requested frame size so hit areas survive.
#include "../core/myapp.h"

namespace {

std::string ImageFile(const std::string& name, int level) {
    return name + LevelSuffix(level) + ".png";
}

bool ValidSlot(int slot) { return slot >= 0 && slot < 100; }

}  // namespace

AssetReach MyApp::ReachImg(const std::string& name) { return ReachAsset(ImageFile(name, HDLevel)); }

int MyApp::LoadImg(int slot, const std::string& name, int frameWidth, int frameHeight,
                   int frameCount, int flags) {
    if (!ValidSlot(slot)) return 0;
    int fw = frameWidth * HDLevel;
    int fh = frameHeight * HDLevel;
    Img[slot] = LoadImage(ImageFile(name, HDLevel), fw, fh, frameCount, flags);
    ImgInfo[3 * slot] = fw;
    ImgInfo[3 * slot + 1] = fh;
    ImgInfo[3 * slot + 2] = frameCount;
    return 0;
}

int MyApp::LoadFont(int slot, const std::string& name, int advance, int lineHeight) {
    if (!ValidSlot(slot)) return 0;
    Img[slot] = LoadImage(ImageFile(name, HDLevel), 16 * HDLevel, 16 * HDLevel, 128, 1);
    // Advance and line height are virtual units: not scaled by the level.
    ImgInfo[3 * slot] = advance;
    ImgInfo[3 * slot + 1] = lineHeight;
    ImgInfo[3 * slot + 2] = 128;
    FontImg = slot;
    return 0;
}

int MyApp::LoadSFX(int slot) {
    if (!ValidSlot(slot)) return 0;
    const char* prefix = slot < 10 ? "sfx/00" : slot < 100 ? "sfx/0" : "sfx/";
    Sfx[slot] = LoadSound(prefix + std::to_string(slot) + ".wav");
    return 0;
}
