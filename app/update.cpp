// The tick: samples the pointer and touch slots, keeps the two
// press latches, lets the back key close a menu dialog, runs the code of the
// current mode (or the asset loader in its place), then records the
// frame-rate counter and the badge notices on top. Also InGame, the pause
// handling of a running game. The step order is fixed: the screens rely on it.
// The screens with keys (the menu, the game, the pause panel, the deck box)
// are run here in their steps, with the keys' focus (KeyFocus) given its
// turn between them, where each screen read its keys before.
#include "../core/myapp.h"

#include "../focus/key_focus.h"
#include "../owndecks/built_in_decks.h"
#include "../owndecks/own_decks.h"
#include "../owndecks/question_box.h"

#include <string>

namespace {

// Device pixels to virtual units, truncated toward zero. Before the first
// fit the scale is 0; treat it as 1 rather than divide by zero.
int ToVirtual(float device, float scale) {
    return static_cast<int>(device / (scale > 0 ? scale : 1.0f));
}

// The logical keys whose release clears KeyLatch, in the order tested.
constexpr int kGameKeys[] = {PlayUp,     PlayLeft,    PlayRight,   PlayDown,
                             PlayAction, PlayAction2, PlayAction3, PlayAction4, PlayBack};

}  // namespace

int MyApp::OnUpdate() {
    // 1-4. Pointer sample. A drag starts with a zero step on the press tick.
    OldMX = MX;
    OldMY = MY;
    MX = ToVirtual(MouseX(), ScaleX);
    MY = ToVirtual(MouseY(), ScaleY);
    if (WasDown == 0 && KeyDown(KeyMouseLeft) == 1) {
        OldMX = MX;
        OldMY = MY;
    }
    MDown = KeyDown(KeyMouseLeft);
    for (int i = 0; i < 10; ++i) {
        TDown[i] = 0;
        TX[i] = TY[i] = kUpSlot;
        if (KeyDown(KeyTouch0 + i)) {
            TDown[i] = 1;
            TX[i] = ToVirtual(TouchX(i), ScaleX);
            TY[i] = ToVirtual(TouchY(i), ScaleY);
            MDown = 1;
        }
    }
    WasDown = KeyDown(KeyMouseLeft);

    // 5-6. Latches fall once their input is fully released.
    if (MDown == 0) ClickLatch = 0;
    bool anyKey = false;
    for (int key : kGameKeys) {
        if (PlayKey(key)) {
            anyKey = true;
            break;
        }
    }
    if (!anyKey) KeyLatch = 0;

    // 7. Back and the boxes.
    BackClosesBoxes();

    // The window's own focus, then the keyboard's: pointer use and Tab.
    PauseOnFocusLoss();
    if (Keys) Keys->Tick();
    if (Own) {
        Own->Tick();
        LoadDeckSheetIfAsked();
    }
    if (DeckSheetDue && Loading == 0) LoadDeckSheet(false);

    // 8. Mode dispatch; the loader replaces it entirely.
    if (Loading == 0) {
        switch (Mode) {
        case ModeMenu:
            Menu();
            break;
        case ModeLoadMenu:
            LoadMenu();
            Mode = ModeMenu;
            break;
        case ModeGame:
            Game();
            InGame();
            break;
        case ModeLoadGame:
            LoadGame();
            break;
        default:
            break;
        }
        if (Mode == ModeGame && GameEnded > 0) GameOver();
        // Also right after the call above when it has just ended the game.
        if (Mode == ModeMenu || Mode == ModeLoadMenu) GameOver();
        if (Mode == ModeMenu && CreditsOpen == 1) CreditBox();
        if (Mode == ModeMenu && BadgesOpen == 1) BadgesBox();
        if (DeckOpen == 1) DeckBox();
        // Over the boxes too, so it shows on a button a box half covers.
        if (Mode == ModeMenu && Keys) Keys->DrawMenuRing();
    }

    // 9. Asset loading. A game running when it starts is abandoned unscored.
    if (Loading > 0) {
        Loader();
        if (Mode == ModeGame) Mode = ModeMenu;
    }

    // 10-11. Overlays common to every tick, always on top.
    if (DebugMode == 1) {
        ResetDraw();
        Text(16, jscrh - 16, std::to_string(RenderFpsAvg), 0, 0);
    }
    ShowBadges();
    if (Own) Own->DrawNotice();
    return 0;
}

// Whether Back closes a box is decided here alone. In the menu it closes
// the menu's dialogs and uses up both the key and any pointer press still
// held. Elsewhere it closes a deck box the keys have (the pause panel and
// the game leave Back to it then). A question over the deck box answers
// Back itself.
int MyApp::BackClosesBoxes() {
    if (Own && Own->TakesKeys()) return 0;
    if (KeyLatch == 0 && ClickLatch == 0 && PlayKey(PlayBack) && Mode == ModeMenu &&
        (CreditsOpen == 1 || BadgesOpen == 1 || DeckOpen == 1)) {
        CreditsOpen = BadgesOpen = DeckOpen = 0;
        KeyLatch = 1;
        ClickLatch = 1;
    } else if (Mode != ModeMenu && Keys && Keys->DeckBoxByKeys() && TakeKey(PlayBack)) {
        DeckOpen = 0;
    }
    return 0;
}

int MyApp::InGame() {
    ResetDraw();
    MenuSlide = -32;  // the main menu slides in again next time

    if (PlayKey(PlayBack) && Paused == 0 && KeyLatch == 0 && !(Own && Own->TakesKeys())) {
        KeyLatch = 1;
        Paused = 1;
        PauseDir = 1;
        PauseSel = 0;
        PlaySFX(SfxClick, 1.0f, 0.5f, 0);
    }
    if (Button(ImgIcons, 16, 16, 0) && ClickLatch == 0 && Paused == 0) {
        Paused = 1;
        PauseDir = 1;
        ClickLatch = 1;
        PauseSel = 0;
        PlaySFX(SfxClick, 1.0f, 0.5f, 0);
    }
    if (Paused == 1) PauseMenu();
    return 0;
}

// ------------------------------------------------- screens with their keys

int MyApp::Menu() {
    MenuScreen();
    if (Keys) Keys->MenuKeys();
    MenuCorners();
    return 0;
}

int MyApp::Game() {
    int x0 = 0, y0 = 0;
    PlayTable(x0, y0);
    int keyPick = -1;
    if (Keys) {
        Keys->SteerCursor();
        keyPick = Keys->CardPick();
    }
    const int settled = BoardPass(x0, y0, keyPick);
    if (Keys) Keys->DrawCursor(x0, y0);
    PlayAfterBoard(settled);
    return 0;
}

// Each entry takes its keys right after it is drawn: a key that moves the
// selection on shows its ring on the next entry in this very tick.
int MyApp::PauseMenu() {
    const float P = PauseSlide();
    if (Keys) Keys->PauseTab();
    PausePanel(P);
    for (const int sel : {PauseSelResume, PauseSelQuit, PauseSelSound}) {
        PauseEntry(sel, P);
        if (Keys) Keys->PauseEntryKeys(sel);
    }
    PauseDeckButton();
    if (Keys) {
        Keys->PauseDeckStop(jscrw - 38, 38);
        Keys->PauseBack();
    }
    return 0;
}

// A question over the box has every press and key; else a box opened by
// keys has them.
int MyApp::DeckBox() {
    const bool asking = Own && Own->Confirming();
    if (const int deck = DrawBuiltInDecks(*this, asking)) ChooseDeck(deck);
    if (Own) Own->DrawPanel();
    if (asking) {
        int answer = Own->AskQuestion();
        if (answer == kNoAnswer && Keys) answer = Keys->QuestionKeys();
        Own->Answer(answer);
        LoadDeckSheetIfAsked();
        return 0;
    }
    if (Keys && Keys->DeckBoxByKeys()) Keys->DeckBoxKeys();
    return 0;
}
