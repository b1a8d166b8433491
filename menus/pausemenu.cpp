// The pause panel of a running game: a veil, a panel that slides down from
// the top with quit, resume and sound entries, and the deck button. Opened by
// InGame (pause icon, back key) or by suspending; runs once per paused tick,
// in steps: the tick's PauseMenu gives the keys (KeyFocus) their turn after
// each entry. A selection ring shows the keys' entry; the pointer works on
// all.
#include "../core/myapp.h"

namespace {

constexpr int kSlideStep = 24;    // units per tick, in and out
constexpr int kOffTop = -64;      // where a quit leaves the panel
constexpr int kGoneAbove = -32;   // sliding out ends once the centre passes this
constexpr int kIconQuit = 1;      // frames of the icon sheet
constexpr int kIconResume = 3;
constexpr int kIconSoundOn = 4;
constexpr int kIconSoundOff = 5;

}  // namespace

int MyApp::ResumeGame() {
    Paused = 1;  // still shown while it slides out
    PauseDir = -1;
    PlaySFX(SfxClick, 1.0f, 0.5f, 0);
    return 0;
}

// Quitting removes the panel at once and hands over to the game-over banner.
int MyApp::QuitGame() {
    Paused = 0;
    PauseDir = -1;
    PauseY = kOffTop;
    GameEnded = 1;
    ClickLatch = 1;
    PlaySFX(SfxClick, 0.5f, 0.5f, 0);
    return 0;
}

int MyApp::SelectPauseEntry(int sel, float rate) {
    PauseSel = sel;
    PlaySFX(SfxClick, rate, 0.5f, 0);
    return 0;
}

float MyApp::PauseSlide() {
    const float W = jscrw;
    const float H = jscrh;
    ResetDraw();
    SetCol(0, 0, 0, static_cast<float>(PauseY < 0 ? -PauseY : PauseY) / (0.8f * H));
    Rect(0, 0, W, H);

    if (PauseDir == 1 && PauseY < H / 2) PauseY += kSlideStep;
    if (PauseDir == -1) {
        if (PauseY <= kOffTop) {  // already out of sight
            Paused = 0;
        } else {
            PauseY -= kSlideStep;
            if (PauseY < kGoneAbove) Paused = 0;
        }
    }
    return static_cast<float>(PauseY);
}

// The panel at `P`, where it stood when this tick's slide ended.
int MyApp::PausePanel(float P) {
    const float W = jscrw;
    ResetDraw();
    if (Landscape == 1) {
        SetCol(255, 255, 10, 0.6f);
        Rect(W / 2 - 128, P - 64, 256, 8);
        SetCol(255, 150, 10, 0.7f);
        Rect(W / 2 - 140, P - 52, 280, 104);
        SetCol(10, 150, 255, 0.6f);
        Rect(W / 2 - 128, P + 56, 256, 8);
    } else {
        SetCol(255, 255, 10, 0.6f);
        Rect(W / 2 - 96, P - 92, 192, 8);
        SetCol(255, 150, 10, 0.7f);
        Rect(W / 2 - 128, P - 80, 256, 160);
        SetCol(10, 150, 255, 0.6f);
        Rect(W / 2 - 96, P + 84, 192, 8);
    }
    return 0;
}

int MyApp::PauseEntry(int sel, float P) {
    const float W = jscrw;
    // Side entries sit on the panel's upper corners; x snaps to whole units.
    const float quitX = static_cast<float>(static_cast<int>(Landscape == 1 ? W / 2 - 140 : W / 2 - 96));
    const float soundX = static_cast<float>(static_cast<int>(Landscape == 1 ? W / 2 + 140 : W / 2 + 96));
    const float sideY = Landscape == 1 ? P - 64 : P - 96;

    SetSize(2);
    switch (sel) {
    case PauseSelResume:
        SetCol(50, 50, 250, 1);
        if (Button(ImgIcons, W / 2, P, kIconResume) && ClickLatch == 0) {
            ClickLatch = 1;
            ResumeGame();
        }
        if (PauseSel == sel) DrawRing(W / 2, P, kRingSize);
        break;
    case PauseSelQuit:
        SetCol(255, 50, 50, 1);
        if (Button(ImgIcons, quitX, sideY, kIconQuit) && ClickLatch == 0 && DeckOpen == 0) QuitGame();
        if (PauseSel == sel) DrawRing(quitX, sideY, kRingSize);
        break;
    case PauseSelSound: {
        SetCol(50, 250, 50, 1);
        const int soundFrame = Settings[5] != 0 ? kIconSoundOn : kIconSoundOff;
        if (Button(ImgIcons, soundX, sideY, soundFrame) && ClickLatch == 0 && DeckOpen == 0) {
            ClickLatch = 1;
            ToggleSound();
        }
        if (PauseSel == sel) DrawRing(soundX, sideY, kRingSize);
        break;
    }
    default:
        break;
    }
    return 0;
}

int MyApp::PauseDeckButton() {
    ResetDraw();
    if (Button(ImgDeck, jscrw - 38, 38, 0) && ClickLatch == 0 && DeckOpen == 0) {
        ClickLatch = 1;
        OpenDeckBox();
    }
    return 0;
}
