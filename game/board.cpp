// The board model: its size on the current screen, the deal of a new game,
// the per-tick motion of one card (slide into place, turn over) and the
// searches for cells. Every search draws random cells first, so an ordinary
// game keeps its random sequence, and then falls back to an exhaustive scan
// so that no search can run for ever.
#include "../core/myapp.h"

#include <algorithm>
#include <cmath>

#include "board.h"

using namespace board;

namespace {

constexpr int kMargin = 64;          // screen room kept around the grid
constexpr int kLandCue = 10;         // OffsetY at which the landing sound plays
constexpr int kRandomTries = 10000;  // random draws before a search scans
constexpr int kOpeningPairs = 2;

// The opening block: value and starting OffsetY of each card, rising one
// after the other.
struct Deal {
    int dx, dy, value, offsetY;
};
constexpr Deal kOpening[] = {{0, 0, 1, 64}, {1, 0, 2, 96}, {0, 1, 2, 128}, {1, 1, 1, 160}};

int HintsFor(int difficulty) {
    switch (difficulty) {
    case 1: return 6;
    case 2: return 2;
    default: return 0;
    }
}

// Start of the 2 by 2 opening block on a side of n cells: the middle, or left
// of it when n is even.
int BlockStart(int n) { return n / 2 - (n % 2 == 0 ? 1 : 0); }

}  // namespace

int MyApp::FitBoard() {
    BoardW = std::clamp(static_cast<int>((jscrw - kMargin) / kCellW), kMinSide, kGrid);
    BoardH = std::clamp(static_cast<int>((jscrh - kMargin) / kCellH), kMinSide, kGrid);
    // A window that shrank during a game keeps every card on the board, so
    // none stops being drawn, stepped, picked or found.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            if (Board[PlaneValue + Cell(x, y)] != 0) {
                BoardW = std::max(BoardW, x + 1);
                BoardH = std::max(BoardH, y + 1);
            }
    return 0;
}

int MyApp::LoadGame() {
    Score = 0;
    GameEnded = 0;
    OverTimer = 0;
    Mode = ModeGame;
    ComboGoal = 10;

    for (int x = 0; x < kGrid; ++x)
        for (int y = 0; y < kGrid; ++y) {
            const int c = Cell(x, y);
            Board[PlaneValue + c] = 0;
            Board[PlaneFlip + c] = kFaceDown;
            Board[PlaneFlipStep + c] = 0;
            Board[PlaneOffsetY + c] = 0;
            Board[PlaneOffsetX + c] = 0;
        }
    FitBoard();

    const int cx = BlockStart(BoardW), cy = BlockStart(BoardH);
    Faces.Clear();
    int dealt = 0;  // a bit for each value dealt once already
    for (const Deal& d : kOpening) {
        const int c = Cell(cx + d.dx, cy + d.dy);
        Faces.Deal(c, (dealt >> d.value) & 1);
        dealt |= 1 << d.value;
        Board[PlaneValue + c] = d.value;
        Board[PlaneFlip + c] = kFaceDown;
        Board[PlaneFlipStep + c] = 1;
        Board[PlaneOffsetY + c] = d.offsetY;
    }

    Phase = PhaseHold;
    Level = 1;
    Progress = 0;
    Combo = 0;
    PairCount = kOpeningPairs;
    RevealCount = kOpeningPairs;
    PhaseTimer = 60;
    Lives = 3;
    Hints = HintsFor(Difficulty);
    for (int i = 0; i < 50; ++i) Particles[10 * i] = 0;
    Count = 50;
    Seed = Millisecs();
    return 0;
}

int MyApp::StepCard(int c) {
    int& flip = Board[PlaneFlip + c];
    int& flipStep = Board[PlaneFlipStep + c];
    int& offY = Board[PlaneOffsetY + c];
    int& offX = Board[PlaneOffsetX + c];

    int moving = 0;
    if (offY != 0) {
        if (offY > 0) --offY;
        // Cards rising from below are heard just before they land.
        if (offY == kLandCue) {
            const float rate = Rnd(0.8f, 1.2f);
            PlaySFX(SfxLand, rate, 1.0f, 0);
        }
        moving = 1;
        if (offY < 0) ++offY;
    } else if (flipStep != 0 || offX != 0) {
        moving = 1;
    }
    if (offX > 0) --offX;
    else if (offX < 0) ++offX;

    // A card turns only once it has finished sliding.
    if (offY == 0 && offX == 0) flip += flipStep;
    // Edge-on: the turning sound, except for the whole board turning at once,
    // which has its own.
    if ((flip == 9 || flip == -11) && Phase != PhaseSequence) {
        const float rate = Rnd(0.8f, 1.2f);
        const int slot = static_cast<int>(std::floor(Rnd(11.0f, 16.9f)));
        PlaySFX(slot, rate, 1.0f, 0);
    }
    if (flip == 0) flipStep = 0;
    if (flip == kTurnedOver) {
        flip = kFaceDown;
        flipStep = 0;
    }
    return moving;
}

int MyApp::RandomCell(int& x, int& y) {
    x = std::min(static_cast<int>(Rnd(static_cast<float>(BoardW))), BoardW - 1);
    y = std::min(static_cast<int>(Rnd(static_cast<float>(BoardH))), BoardH - 1);
    return 0;
}

int MyApp::AcceptsNewCard(int x, int y, int value) {
    const bool empty = Board[PlaneValue + Cell(x, y)] == 0;
    int flag = 0;
    // Of the neighbours holding cards, the one looked at last decides.
    auto look = [&](int nx, int ny) {
        const int n = Board[PlaneValue + Cell(nx, ny)];
        if (empty && n != 0) flag = 1;
        if (n == value) flag = 0;
    };
    if (y < BoardH - 1) look(x, y + 1);
    if (y > 0) look(x, y - 1);
    if (x < BoardW - 1) look(x + 1, y);
    if (x > 0) look(x - 1, y);
    return flag;
}

int MyApp::NewCardCell(int value) {
    int x = 0, y = 0;
    for (int t = 0; t < kRandomTries; ++t) {
        RandomCell(x, y);
        if (AcceptsNewCard(x, y, value)) return Cell(x, y);
    }
    int passing[kGrid * kGrid];
    int n = 0;
    for (y = 0; y < BoardH; ++y)
        for (x = 0; x < BoardW; ++x)
            if (AcceptsNewCard(x, y, value)) passing[n++] = Cell(x, y);
    if (n == 0) return -1;
    return passing[std::min(static_cast<int>(Rnd(static_cast<float>(n))), n - 1)];
}

int MyApp::RevealCell(int value) {
    auto matches = [&](int c) {
        return Board[PlaneValue + c] == value && Board[PlaneFlip + c] == kFaceDown;
    };
    int x = 0, y = 0;
    for (int t = 0; t < kRandomTries; ++t) {
        RandomCell(x, y);
        if (matches(Cell(x, y))) return Cell(x, y);
    }
    int found[kGrid * kGrid];
    int n = 0;
    for (y = 0; y < BoardH; ++y)
        for (x = 0; x < BoardW; ++x)
            if (matches(Cell(x, y))) found[n++] = Cell(x, y);
    if (n == 0) return -1;
    return found[std::min(static_cast<int>(Rnd(static_cast<float>(n))), n - 1)];
}

int MyApp::SwapNeighbours() {
    // Direction 0 pairs a cell with the one to its right, 1 with the one
    // below; partners off the board never qualify.
    auto qualifies = [&](int x, int y, int d) {
        const int px = d == 0 ? x + 1 : x, py = d == 0 ? y : y + 1;
        if (px >= BoardW || py >= BoardH) return false;
        const int v = Board[PlaneValue + Cell(x, y)], w = Board[PlaneValue + Cell(px, py)];
        return v != 0 && w != 0 && v != w;
    };
    int x = 0, y = 0, d = -1;
    for (int t = 0; t < kRandomTries && d < 0; ++t) {
        RandomCell(x, y);
        const int dir = static_cast<int>(Rnd(2.0f));
        if (qualifies(x, y, dir)) d = dir;
    }
    if (d < 0) {
        int found[kGrid * kGrid * 2];
        int n = 0;
        for (int cy = 0; cy < BoardH; ++cy)
            for (int cx = 0; cx < BoardW; ++cx)
                for (int dir = 0; dir < 2; ++dir)
                    if (qualifies(cx, cy, dir)) found[n++] = 2 * Cell(cx, cy) + dir;
        if (n == 0) return 0;
        const int pick = found[std::min(static_cast<int>(Rnd(static_cast<float>(n))), n - 1)];
        x = pick / 2 % kGrid;
        y = pick / 2 / kGrid;
        d = pick % 2;
    }

    // Only the values change cells; each card is then drawn where it was and
    // slides into its new cell.
    const int a = Cell(x, y), b = d == 0 ? Cell(x + 1, y) : Cell(x, y + 1);
    std::swap(Board[PlaneValue + a], Board[PlaneValue + b]);
    Faces.Swap(a, b);
    if (d == 0) {
        Board[PlaneOffsetX + a] = 6;
        Board[PlaneOffsetX + b] = -6;
    } else {
        Board[PlaneOffsetY + a] = 8;
        Board[PlaneOffsetY + b] = -8;
    }
    const float rate = Rnd(0.8f, 1.2f);
    PlaySFX(SfxSwap, rate, 1.0f, 0);
    return 1;
}
