// The pause panel of a running game: a veil, a panel that slides down from
// the top with quit, resume and sound entries, and the deck button. Opened by
// InGame (pause icon, back key) or by suspending; runs once per paused tick.
// Keys move a selection ring between the entries, Tab (or a shoulder button)
// also onto the deck button; the pointer works on all.
#include "../app/myapp.h"
#include "../focus/key_focus.h"

namespace {

constexpr int kSlideStep = 24;    // units per tick, in and out
constexpr int kOffTop = -64;      // where a quit leaves the panel
constexpr int kGoneAbove = -32;   // sliding out ends once the centre passes this
constexpr int kIconQuit = 1;      // frames of the icon sheet
constexpr int kIconResume = 3;
constexpr int kIconSoundOn = 4;
constexpr int kIconSoundOff = 5;

void Resume(MyApp& app) {
    app.Paused = 1;  // still shown while it slides out
    app.PauseDir = -1;
    app.PlaySFX(SfxClick, 1.0f, 0.5f, 0);
}

// Quitting removes the panel at once and hands over to the game-over banner.
void Quit(MyApp& app) {
    app.Paused = 0;
    app.PauseDir = -1;
    app.PauseY = kOffTop;
    app.GameEnded = 1;
    app.ClickLatch = 1;
    app.PlaySFX(SfxClick, 0.5f, 0.5f, 0);
}

}  // namespace

int MyApp::SelectPauseEntry(int sel, float rate) {
    PauseSel = sel;
    PlaySFX(SfxClick, rate, 0.5f, 0);
    return 0;
}

int MyApp::PauseMenu() {
    const float W = jscrw;
    const float H = jscrh;
    // One key action per press. A deck box opened by keys has them.
    auto key = [this](int code) { return !(Keys && Keys->DeckBoxByKeys()) && TakeKey(code) != 0; };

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
    const float P = static_cast<float>(PauseY);

    if (Keys) Keys->PauseTab();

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

    // Side entries sit on the panel's upper corners; x snaps to whole units.
    const float quitX = static_cast<float>(static_cast<int>(Landscape == 1 ? W / 2 - 140 : W / 2 - 96));
    const float soundX = static_cast<float>(static_cast<int>(Landscape == 1 ? W / 2 + 140 : W / 2 + 96));
    const float sideY = Landscape == 1 ? P - 64 : P - 96;

    SetSize(2);
    SetCol(50, 50, 250, 1);
    if (Button(ImgIcons, W / 2, P, kIconResume) && ClickLatch == 0) {
        ClickLatch = 1;
        Resume(*this);
    }
    if (PauseSel == PauseSelResume) {
        DrawRing(W / 2, P, kRingSize);
        if (key(PlayAction)) {
            Resume(*this);
        } else if (key(PlayLeft) || key(PlayUp)) {
            SelectPauseEntry(PauseSelQuit, 0.8f);
        } else if (key(PlayRight)) {
            SelectPauseEntry(PauseSelSound, 1.2f);
        }
    }

    SetSize(2);
    SetCol(255, 50, 50, 1);
    if (Button(ImgIcons, quitX, sideY, kIconQuit) && ClickLatch == 0 && DeckOpen == 0) Quit(*this);
    if (PauseSel == PauseSelQuit) {
        DrawRing(quitX, sideY, kRingSize);
        if (key(PlayAction)) {
            Quit(*this);
        } else if (key(PlayRight) || key(PlayDown)) {
            SelectPauseEntry(PauseSelResume, 0.8f);
        }
    }

    SetSize(2);
    SetCol(50, 250, 50, 1);
    const int soundFrame = Settings[5] != 0 ? kIconSoundOn : kIconSoundOff;
    if (Button(ImgIcons, soundX, sideY, soundFrame) && ClickLatch == 0 && DeckOpen == 0) {
        ClickLatch = 1;
        ToggleSound();
    }
    if (PauseSel == PauseSelSound) {
        DrawRing(soundX, sideY, kRingSize);
        if (key(PlayAction)) {
            ToggleSound();
        } else if (key(PlayLeft) || key(PlayDown)) {
            SelectPauseEntry(PauseSelResume, 0.8f);
        }
    }

    ResetDraw();
    if (Button(ImgDeck, W - 38, 38, 0) && ClickLatch == 0 && DeckOpen == 0) {
        ClickLatch = 1;
        OpenDeckBox();
    }
    if (Keys) Keys->PauseDeckStop(W - 38, 38);

    if (key(PlayBack)) Resume(*this);
    return 0;
}
