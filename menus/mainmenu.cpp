// The main menu: background and logo sliding in, the sound switch, the badge
// list, deck and credits buttons, the three difficulty buttons that start a
// game, and the best and latest scores of the selected difficulty. The four
// small buttons stand where one table says, which the keys' focus ring reads
// too. The menu is drawn in two steps, MenuScreen and MenuCorners, with the
// keys between them (the tick's Menu). Also LoadMenu, which enters a finished game's score in the tables and
// saves.
#include "../core/myapp.h"

#include <string>

namespace {

constexpr float kPanelW = 140;      // width of the score panel
constexpr int kMaxRows = 10;        // the score lists hold ten entries
constexpr int kSoundOnFrame = 4;    // icons
constexpr int kSoundOffFrame = 5;
constexpr int kBadgeListFrame = 14; // buttons
constexpr int kSelectedFrame = 15;
constexpr int kLastTen = 30;        // the last-ten lists follow the top-ten lists

// "Top 10" and its scores, one per line, right-aligned in eight characters.
std::string ScoreList(MyApp& app, const char* header, const char* single, int first, int rows) {
    std::string text = rows == 1 ? single : std::string(header) + std::to_string(rows);
    for (int k = 0; k < rows; ++k) text += "\\n" + app.rstr(app.Scores[first + k], 8, " ");
    return text;
}

// The four small buttons, in Tab order: where each stands (a share of the
// screen plus units, sliding in with MenuSlide) and the ring that fits it.
// The buttons and the keys' focus ring both read it.
struct SmallButton {
    double shareW, x, shareH, y, slide;
    bool wholeX;  // x snaps to a whole unit
    float ring;
};
constexpr SmallButton kSmallButtons[] = {
    {0.5, 0, 0, 32, 4, true, kRingSize},    // sound switch
    {0, 32, 0, 32, 4, false, kRingSize},    // badge list
    {1, -38, 0, 38, 4, false, kRingSize},   // deck box
    {1, -70, 1, -40, -4, false, 4.0f},      // credits, on the studio's mark
};

// The same button opens and closes the badge list.
void ToggleBadgeList(MyApp& app) {
    app.PlaySFX(SfxDialog, 1, 1, 0);
    app.BadgesOpen = 1 - app.BadgesOpen;
    if (app.BadgesOpen == 1) app.BadgeScroll = app.BadgeScrollTo = 0;
}

void OpenCredits(MyApp& app) {
    app.PlaySFX(SfxDialog, 1, 1, 0);
    app.CreditsOpen = 1;
}

// A small button fires on a press its guard allows (PressMenuButton).
void PressSmallButton(MyApp& app, int slot, int button, int frame) {
    const Spot at = app.MenuButtonAt(button);
    if (app.Button(slot, at.x, at.y, frame) && app.ClickLatch == 0 && app.PressMenuButton(button))
        app.ClickLatch = 1;
}

}  // namespace

Spot MyApp::MenuButtonAt(int button) const {
    if (button < FocusSound || button > FocusCredits) return Spot{};
    const SmallButton& b = kSmallButtons[button - FocusSound];
    // In double, as the menu lays out everything.
    double x = b.shareW * jscrw + b.x;
    if (b.wholeX) x = static_cast<int>(x);
    const double y = b.shareH * jscrh + b.y + b.slide * MenuSlide;
    return Spot{static_cast<float>(x), static_cast<float>(y), b.ring};
}

// A small button pressed, by the pointer or the keys: its guard, then its
// action with its sound. 1 when the guard let it act.
int MyApp::PressMenuButton(int button) {
    switch (button) {
    case FocusSound:
        ToggleSound();
        return 1;
    case FocusBadges:
        if (DeckOpen != 0) return 0;
        ToggleBadgeList(*this);
        return 1;
    case FocusDeck:
        if (DeckOpen != 0 || BadgesOpen != 0) return 0;
        OpenDeckBox();
        return 1;
    case FocusCredits:
        if (CreditsOpen != 0 || BadgesOpen != 0) return 0;
        OpenCredits(*this);
        return 1;
    default:
        return 0;
    }
}

// A step of the difficulty buttons' selection (the keys' arrows), with its
// click.
int MyApp::StepDifficulty(int step) {
    Difficulty += step;
    PlaySFX(SfxClick, step < 0 ? 0.8f : 1.2f, 0.5f, 0);
    return 0;
}

// The selected difficulty's game starts (the keys' action key).
int MyApp::StartSelectedGame() {
    Mode = ModeLoadGame;
    ClickLatch = 1;
    PlaySFX(SfxClick, 1, 0.5f, 0);
    return 0;
}

// The effects switch, here and on the pause panel. It flips before the click
// plays: switching off is silent.
int MyApp::ToggleSound() {
    Settings[5] = Settings[5] == 0 ? 1 : 0;
    PlaySFX(SfxClick, 1, 0.5f, 0);
    return 0;
}

int MyApp::MenuScreen() {
    CLS2D(0, 0, 80, 1);
    if (MenuSlide < 0) ++MenuSlide;
    PanelW = kPanelW;
    ResetDraw();

    // Layout in double, so that fractions of the screen land where they
    // should (0.7 of 480 is 336, not a hair above).
    const double m = MenuSlide, w = jscrw, h = jscrh;
    auto f = [](double v) { return static_cast<float>(v); };

    // Background layers drift in from different directions.
    SetSize(3);
    DrawImg(ImgMenu, f(w / 2), f(h / 2 + 16 * m), 0);
    SetSize(2);
    Alpha(1);
    DrawImg(ImgMenu, f(0.4 * w + 20 * m), f(h / 2), 2);
    SetSize(3);
    Alpha(1);
    DrawImg(ImgMenu, f(w / 2), f(h / 2 - 24 * m), 1);
    SetSize(1);

    DrawImg(ImgLogo, f((Landscape == 1 ? 0.4 : 0.3) * w), f(0.2 * h + 12 * m), 0);

    SetCol(0, 0, 0, 0.75f);
    Rect(f(w - PanelW - 4 * m), 0, PanelW, f(h));
    ResetDraw();

    SetSize(2);
    SetCol(50, 250, 50, 1);
    PressSmallButton(*this, ImgIcons, FocusSound, Settings[5] != 0 ? kSoundOnFrame : kSoundOffFrame);

    SetCol(255, 255, 255, 0.75f);
    SetSize(1);
    PressSmallButton(*this, ImgButtons, FocusBadges, kBadgeListFrame);

    // As many score rows as fit in half the screen below the top bar.
    const int lineH = static_cast<int>(ImgInfo[3 * FontImg + 1] * 1.5);
    const int room = static_cast<int>((h - 90) - h / 2);
    int rows = lineH > 0 ? room / lineH : kMaxRows;  // no font yet: nothing to measure
    if (rows <= 0) rows = 1;
    if (rows > kMaxRows) rows = kMaxRows;

    const bool dialogOpen = CreditsOpen != 0 || BadgesOpen != 0;
    const int base = 10 * (Difficulty - 1);
    const float listX = f(w - PanelW - 4 * m + 20);
    SetCol(255, 200, 100, 1);
    SetSize(1.5f);
    std::string top = ScoreList(*this, "Top ", "Highscore", base, rows);
    if (!dialogOpen) Text(listX, 60, top, 0, 0);
    SetCol(200, 255, 100, 1);
    SetSize(1.5f);
    std::string last = ScoreList(*this, "Last ", "Last", kLastTen + base, rows);
    if (!dialogOpen) Text(listX, f(h / 2), last, 0, 0);

    // In landscape a row sliding up from below; in portrait a column whose
    // outer buttons come in from the sides.
    const double landX[] = {0.2 * w, 0.4 * w, 0.6 * w};
    const double landY[] = {0.7 * h - 8 * m, 0.7 * h - 12 * m, 0.7 * h - 10 * m};
    const double portX[] = {0.3 * w - 8 * m, 0.3 * w, 0.3 * w + 8 * m};
    const double portY[] = {0.45 * h, 0.65 * h - 12 * m, 0.85 * h};
    ResetDraw();
    SetSize(1.5f);
    Alpha(1);
    for (int k = 1; k <= 3; ++k) {
        const float x = f(Landscape == 1 ? landX[k - 1] : portX[k - 1]);
        const float y = f(Landscape == 1 ? landY[k - 1] : portY[k - 1]);
        if (Button(ImgButtons, x, y, k - 1) && ClickLatch == 0 && !dialogOpen) {
            Mode = ModeLoadGame;
            ClickLatch = 1;
            KeyLatch = 1;
            Difficulty = k;
            PlaySFX(SfxClick, 1, 0.5f, 0);
        }
        if (Difficulty == k) {
            Alpha(0.75f);
            DrawImg(ImgButtons, x, y, kSelectedFrame);
            Alpha(1);
        }
    }
    ResetDraw();
    return 0;
}

// The deck and credits buttons, after the keys had their turn.
int MyApp::MenuCorners() {
    ResetDraw();
    PressSmallButton(*this, ImgDeck, FocusDeck, 0);
    SetSize(0.5f);
    PressSmallButton(*this, ImgStudioLogo, FocusCredits, 0);
    return 0;
}

int MyApp::LoadMenu() {
    const int base = 10 * (Difficulty - 1);
    const int s = Score;

    // Strictly lower: an equal score goes below the entries it ties with.
    for (int i = 0; i < 10; ++i) {
        if (Scores[base + i] < s) {
            for (int j = base + 9; j > base + i; --j) Scores[j] = Scores[j - 1];
            Scores[base + i] = s;
            break;
        }
    }

    // Every finished game becomes the newest of the last ten.
    for (int j = kLastTen + base + 9; j > kLastTen + base; --j) Scores[j] = Scores[j - 1];
    Scores[kLastTen + base] = s;

    Save();
    return 0;
}
