// The card cursor: picking cards with the direction keys and the first
// action key (keyboard or gamepad). A direction shows it while the game waits
// for picks; a held direction repeats like a text cursor; the action key
// picks through the same rule as the pointer (Game applies it in the board
// pass). Any use of the pointer hides it again (SampleFocus).
#include "../app/myapp.h"

#include <cstdlib>

#include "board.h"

using namespace board;

namespace {

constexpr int kRepeatDelay = 18;  // ticks a direction is held before it repeats
constexpr int kRepeatEvery = 5;   // then one step per this many ticks

struct Direction {
    int key, dx, dy;
};
constexpr Direction kDirections[4] = {
    {PlayUp, 0, -1}, {PlayLeft, -1, 0}, {PlayRight, 1, 0}, {PlayDown, 0, 1}};

bool HasCard(const MyApp& app, int x, int y) {
    return x >= 0 && y >= 0 && x < app.BoardW && y < app.BoardH &&
           app.Board[PlaneValue + Cell(x, y)] != 0;
}

}  // namespace

int MyApp::CursorKeys() {
    if (KeyPlay == 0) return -1;
    bool fire[4];
    bool any = false;
    for (int d = 0; d < 4; ++d) {
        int& held = DirHeld[d];
        held = PlayKey(kDirections[d].key) ? held + 1 : 0;
        fire[d] = held == 1 || held == kRepeatDelay;
        if (held == kRepeatDelay) held -= kRepeatEvery;
        any = any || fire[d];
    }
    if (Paused != 0 || GameEnded != 0 || Phase != PhasePick) return -1;
    if (DeckOpen == 1 && DeckSel >= 0) return -1;  // the deck box has the keys

    if (CursorOn == 0) {
        if (!any) return -1;
        // The first press only shows it: where it was, or mid-board.
        CursorOn = 1;
        if (CursorX < 0)
            PlaceCursor(0.5f * static_cast<float>(BoardW - 1), 0.5f * static_cast<float>(BoardH - 1));
        else
            PlaceCursor(static_cast<float>(CursorX), static_cast<float>(CursorY));
    } else {
        PlaceCursor(static_cast<float>(CursorX), static_cast<float>(CursorY));
        for (int d = 0; d < 4; ++d)
            if (fire[d]) MoveCursor(kDirections[d].dx, kDirections[d].dy);
    }

    if (KeyLatch == 0 && PlayKey(PlayAction) && HasCard(*this, CursorX, CursorY)) {
        KeyLatch = 1;
        return Cell(CursorX, CursorY);
    }
    return -1;
}

// On the card nearest to a point given in cells (it may lie between them),
// by distance on the screen; the first in column order on a tie. A card on
// the point itself keeps it there.
int MyApp::PlaceCursor(float x, float y) {
    float best = -1;
    for (int cx = 0; cx < BoardW; ++cx) {
        for (int cy = 0; cy < BoardH; ++cy) {
            if (!HasCard(*this, cx, cy)) continue;
            const float dx = static_cast<float>(kCellW) * (static_cast<float>(cx) - x);
            const float dy = static_cast<float>(kCellH) * (static_cast<float>(cy) - y);
            const float d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                CursorX = cx;
                CursorY = cy;
            }
        }
    }
    return 0;
}

// The nearest card in the direction: along the same row or column first,
// skipping empty cells; else the nearest within 45 degrees of it. None: the
// cursor stays, at the edge of the cards.
int MyApp::MoveCursor(int dx, int dy) {
    int bestX = -1, bestY = -1;
    int bestScore = 0, bestSide = 0;
    for (int x = 0; x < BoardW; ++x) {
        for (int y = 0; y < BoardH; ++y) {
            if (!HasCard(*this, x, y)) continue;
            const int ahead = (x - CursorX) * dx + (y - CursorY) * dy;
            const int side = dx != 0 ? std::abs(y - CursorY) : std::abs(x - CursorX);
            if (ahead <= 0 || side > ahead) continue;
            // The same line beats any diagonal; then the shortest way there.
            const int score = (side == 0 ? 0 : 1000) + ahead + side;
            if (bestX < 0 || score < bestScore || (score == bestScore && side < bestSide)) {
                bestX = x;
                bestY = y;
                bestScore = score;
                bestSide = side;
            }
        }
    }
    if (bestX < 0) return 0;
    CursorX = bestX;
    CursorY = bestY;
    return 1;
}

int MyApp::DrawCursor(int x0, int y0) {
    if (KeyPlay == 0 || CursorOn == 0 || Paused != 0 || GameEnded != 0 || Phase != PhasePick)
        return 0;
    if (DeckOpen == 1 && DeckSel >= 0) return 0;
    if (!HasCard(*this, CursorX, CursorY)) return 0;
    CursorArt();
    ResetDraw();
    DrawImg(ImgCursor, static_cast<float>(x0 + kCellW * CursorX),
            static_cast<float>(y0 + kCellH * CursorY), 0);
    return 0;
}

// Not one of the loader's stages: a player who never uses the keys never
// loads it. Loaded again when the window's size changes the level.
int MyApp::CursorArt() {
    if (CursorLevel == HDLevel) return 0;
    CursorLevel = HDLevel;
    LoadImg(ImgCursor, "cursor", 64, 80, 1, 1);
    return 0;
}
