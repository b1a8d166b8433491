// Construction, start-up, asset resolution level, and what happens when the
// window is minimised and restored.
#include "../core/myapp.h"

#include "../owndecks/own_decks.h"
#include "../focus/key_focus.h"

// Every field starts at zero (see the header's initialisers) except Deck.
MyApp::MyApp() : Keys(std::make_unique<KeyFocus>(*this)) {}
MyApp::~MyApp() = default;

int MyApp::OnCreate() {
    Mode = ModeMenu;
    SetUpdateRate(60);
    DevW = DeviceWidth();
    DevH = DeviceHeight();
    Reload();
    Difficulty = 2;
    MenuSlide = -32;
    Paused = 0;
    PauseDir = -1;
    PauseY = -64;
    for (int i = 0; i < 15; ++i) {
        ToastBadge[i] = 0;
        ToastTime[i] = 0;
    }
    for (int i = 0; i < 128; ++i) Badges[i] = false;
    for (int i = 0; i < 25; ++i) Settings[i] = 0;
    Settings[5] = 1;
    Settings[1] = 1;
    for (int i = 0; i <= 30; ++i) Scores[i] = 0;
    Load();
    for (int i = 0; i <= 32; ++i) Chans[i] = i;
    if (Own) Own->Start();
    return 0;
}

int MyApp::Reload() {
    ClsR = ClsG = ClsB = 0;
    ClsA = 1;
    ChooseResolution();
    LoadImg(ImgStudioLogo, "common/TamselLogo", 256, 256, 1, 1);
    Loading = 1;
    return 0;
}

// Pictures come in three resolutions; a larger window gets the sharper files.
// A browser may still be fetching the window's level (then this returns 1
// and keeps the level in use, if there is one yet) or, offline, not have it
// (then the nearest level it has is used).
int MyApp::ChooseResolution() {
    bool coming = false;
    const int level = PictureLevel(LevelForWindow(DeviceWidth(), DeviceHeight()), &coming);
    if (coming && HDLevel > 0) return 1;
    HDLevel = level;
    HDScale = 1.0f / static_cast<float>(level);
    return coming ? 1 : 0;
}

// The player has left the window (minimised it, or another window took the
// focus): a game that is starting or running waits with its pause panel
// fully open. The selection on the panel stays as it was. Restoring the
// window does the same once more; only minimising saves (OnSuspend).
int MyApp::PauseForAbsence() {
    if (Mode > 9) {
        Paused = 1;
        PauseDir = 1;
        PauseY = static_cast<int>(jscrh * 0.5f);
    } else {
        Paused = 0;
        PauseDir = 0;
        PauseY = 0;
    }
    return 0;
}

// Alt-tab away and the reveal would go on unseen: a running game whose
// panel is not already open (or opening) pauses as if minimised, without
// the save. Once per tick, before the screens.
int MyApp::PauseOnFocusLoss() {
    const int losses = WindowFocusLosses();
    if (losses == FocusLossesSeen) return 0;
    FocusLossesSeen = losses;
    if (Mode == ModeGame && Loading == 0 && GameEnded == 0 && (Paused == 0 || PauseDir == -1)) PauseForAbsence();
    return 0;
}

int MyApp::OnSuspend() {
    PauseForAbsence();
    SetUpdateRate(5);
    Save();
    return 0;
}

int MyApp::OnResume() {
    PauseForAbsence();
    SetUpdateRate(60);
    return 0;
}
