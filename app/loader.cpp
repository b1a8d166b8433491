// The staged asset loader: one asset per tick over 32 stages, then
// a finishing call, while the loading screen spins. The resolution level is
// recomputed on every call so a window-size change mid-load (which resets
// Loading to 1) reloads everything at the new level; a level a browser is
// still fetching holds the first stage until it is there, and a deck's sheet
// still coming holds its own stage. Missing files leave their slots empty;
// nothing stops, reports or retries.
#include "../core/myapp.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kStages = 32;

// One stage: an image, the font, or a sound.
struct Stage {
    enum Kind { Image, Font, Sound } kind;
    int slot;
    const char* name;  // images and font; the deck's is DeckSheet()
    int w, h, frames;  // image frame size and count; font advance and line height
};

constexpr Stage kStageTable[kStages] = {
    {Stage::Image, ImgIcons, "common/icons", 32, 32, 16},
    {Stage::Image, ImgButtons, "common/Buttons", 64, 64, 16},
    {Stage::Image, ImgDpad, "common/dpad", 32, 32, 16},
    {Stage::Image, ImgIcade, "common/icade", 64, 64, 2},
    {Stage::Image, ImgStudioLogo, "common/TamselLogo", 256, 256, 1},
    {Stage::Font, ImgFont, "fonts/editundo", 7, 10, 0},
    {Stage::Sound, 1, nullptr, 0, 0, 0},
    {Stage::Sound, 95, nullptr, 0, 0, 0},
    {Stage::Sound, 98, nullptr, 0, 0, 0},
    {Stage::Sound, 99, nullptr, 0, 0, 0},
    {Stage::Image, ImgMenu, "menu", 256, 256, 4},
    {Stage::Image, ImgLogo, "logo", 256, 128, 1},
    {Stage::Image, ImgParts, "parts", 8, 8, 16},
    {Stage::Image, ImgBadges, "BadgesA", 64, 64, 64},
    {Stage::Image, ImgDeck, nullptr, 48, 64, 25},
    {Stage::Image, ImgHeart, "heart", 32, 32, 1},
    {Stage::Sound, 2, nullptr, 0, 0, 0},
    {Stage::Sound, 3, nullptr, 0, 0, 0},
    {Stage::Sound, 4, nullptr, 0, 0, 0},
    {Stage::Sound, 5, nullptr, 0, 0, 0},
    {Stage::Sound, 6, nullptr, 0, 0, 0},
    {Stage::Sound, 7, nullptr, 0, 0, 0},
    {Stage::Sound, 10, nullptr, 0, 0, 0},
    {Stage::Sound, 11, nullptr, 0, 0, 0},
    {Stage::Sound, 12, nullptr, 0, 0, 0},
    {Stage::Sound, 13, nullptr, 0, 0, 0},
    {Stage::Sound, 14, nullptr, 0, 0, 0},
    {Stage::Sound, 15, nullptr, 0, 0, 0},
    {Stage::Sound, 16, nullptr, 0, 0, 0},
    {Stage::Sound, 17, nullptr, 0, 0, 0},
    {Stage::Image, ImgPick, "Pick", 48, 64, 8},
    {Stage::Image, ImgBackground, "BG_01", 128, 128, 1},
};

}  // namespace

int MyApp::Loader() {
    // The window's level still on its way (a browser fetching it): the
    // stages wait at the first, the loading screen turning meanwhile.
    if (ChooseResolution() != 0) {
        Loading = 1;
        WaitStart(1);
        return 0;
    }

    if (Loading >= 1 && Loading <= kStages) {
        const Stage& s = kStageTable[Loading - 1];
        switch (s.kind) {
        case Stage::Image:
            if (s.slot != ImgDeck) {
                LoadImg(s.slot, s.name, s.w, s.h, s.frames, 1);
            } else if (!LoadDeckSheet(true)) {
                WaitStart(1);  // its sheet on its way: the stage waits
                return 0;
            }
            break;
        case Stage::Font:
            LoadFont(s.slot, s.name, s.w, s.h);
            break;
        case Stage::Sound:
            LoadSFX(s.slot);
            break;
        }
        Loading = Loading + 1;
    } else {
        Loading = 0;  // finished
    }

    WaitStart(1);
    return 0;
}

// The loading screen: two rings of eleven dots turning 16 degrees per call
// around a yellow disc, an orange band and the studio logo.
int MyApp::WaitStart(int) {
    CLS2D(40, 40, 80, 1);
    const int size = static_cast<int>(jscrw < jscrh ? jscrw : jscrh);
    Spin = Spin + 16;

    const double cx = jscrw * 0.5, cy = jscrh * 0.5;
    auto f = [](double v) { return static_cast<float>(v); };
    auto ring = [&](float shade, int offset) {
        for (int i = 0; i <= 10; ++i) {
            SetCol(shade, shade, shade, static_cast<float>(i) / 10.0f);
            double a = static_cast<double>(Spin + 16 * i + offset) * std::numbers::pi / 180.0;
            Oval(f(cx + size * std::sin(a) * 0.25), f(cy - size * std::cos(a) * 0.25), 8, 8);
        }
    };

    ring(250, 180);
    SetCol(255, 255, 0, 0.8f);
    Oval(f(cx), f(cy), f(size * 0.3), f(size * 0.3));
    SetCol(250, 160, 60, 0.7f);
    Rect(0, f(jscrh * 0.4), jscrw, f(jscrh * 0.2));
    ResetDraw();
    DrawImg(ImgStudioLogo, f(cx), f(jscrh * 0.48), 0);
    ring(50, 0);
    return 0;
}
