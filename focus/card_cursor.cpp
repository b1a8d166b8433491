// The card cursor: picking cards with the direction keys and the first
// action key (keyboard or gamepad). A direction shows it while the game waits
// for picks; a held direction repeats like a text cursor; the action key
// picks through the same rule as the pointer (Game applies it in the board
// pass). Any use of the pointer hides it again (Tick).
#include <cstdlib>

#include "key_focus.h"

#include "../core/myapp.h"
#include "../game/board.h"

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

// The cards wait for picks and nothing else has the keys.
bool Picking(const MyApp& app, const KeyFocus& keys) {
    return app.Paused == 0 && app.GameEnded == 0 && app.Phase == PhasePick && !keys.DeckBoxByKeys();
}

}  // namespace

bool KeyFocus::CursorShown() const {
    return s.cursorOn != 0 && Picking(app_, *this) && HasCard(app_, s.cursorX, s.cursorY);
}

void KeyFocus::SteerCursor() {
    // Held directions are counted on every tick, so a key held into the
    // picking does not fire again at once.
    bool fire[4];
    bool any = false;
    for (int d = 0; d < 4; ++d) {
        int& held = s.dirHeld[d];
        held = app_.PlayKey(kDirections[d].key) ? held + 1 : 0;
        fire[d] = held == 1 || held == kRepeatDelay;
        if (held == kRepeatDelay) held -= kRepeatEvery;
        any = any || fire[d];
    }
    if (!Picking(app_, *this)) return;

    if (s.cursorOn == 0) {
        if (!any) return;
        // The first press only shows it: where it was, or on the card
        // nearest mid-board that can be picked (not the one the game turned up).
        s.cursorOn = 1;
        if (s.cursorX < 0)
            PlaceCursor(0.5f * static_cast<float>(app_.BoardW - 1), 0.5f * static_cast<float>(app_.BoardH - 1),
                        true);
        else
            PlaceCursor(static_cast<float>(s.cursorX), static_cast<float>(s.cursorY));
    } else {
        PlaceCursor(static_cast<float>(s.cursorX), static_cast<float>(s.cursorY));
        for (int d = 0; d < 4; ++d)
            if (fire[d]) MoveCursor(kDirections[d].dx, kDirections[d].dy);
    }
}

int KeyFocus::CardPick() {
    if (!CursorShown() || !app_.TakeKey(PlayAction)) return -1;
    return Cell(s.cursorX, s.cursorY);
}

// On the card nearest to a point given in cells (it may lie between them),
// by distance on the screen; the first in column order on a tie. A card on
// the point itself keeps it there.
void KeyFocus::PlaceCursor(float x, float y, bool pickable) {
    // Face-down cards only, when asked and there are any.
    bool anyDown = false;
    for (int cx = 0; pickable && cx < app_.BoardW; ++cx)
        for (int cy = 0; cy < app_.BoardH; ++cy)
            anyDown = anyDown || (HasCard(app_, cx, cy) && app_.Board[PlaneFlip + Cell(cx, cy)] == kFaceDown);
    float best = -1;
    for (int cx = 0; cx < app_.BoardW; ++cx) {
        for (int cy = 0; cy < app_.BoardH; ++cy) {
            if (!HasCard(app_, cx, cy)) continue;
            if (anyDown && app_.Board[PlaneFlip + Cell(cx, cy)] != kFaceDown) continue;
            const float dx = static_cast<float>(kCellW) * (static_cast<float>(cx) - x);
            const float dy = static_cast<float>(kCellH) * (static_cast<float>(cy) - y);
            const float d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                s.cursorX = cx;
                s.cursorY = cy;
            }
        }
    }
}

// The nearest card in the direction: along the same row or column first,
// skipping empty cells; else the nearest within 45 degrees of it. None: the
// cursor stays, at the edge of the cards.
bool KeyFocus::MoveCursor(int dx, int dy) {
    int bestX = -1, bestY = -1;
    int bestScore = 0, bestSide = 0;
    for (int x = 0; x < app_.BoardW; ++x) {
        for (int y = 0; y < app_.BoardH; ++y) {
            if (!HasCard(app_, x, y)) continue;
            const int ahead = (x - s.cursorX) * dx + (y - s.cursorY) * dy;
            const int side = dx != 0 ? std::abs(y - s.cursorY) : std::abs(x - s.cursorX);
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
    if (bestX < 0) return false;
    s.cursorX = bestX;
    s.cursorY = bestY;
    return true;
}

void KeyFocus::DrawCursor(int x0, int y0) {
    if (!CursorShown()) return;
    CursorArt();
    app_.ResetDraw();
    app_.DrawImg(ImgCursor, static_cast<float>(x0 + kCellW * s.cursorX),
                 static_cast<float>(y0 + kCellH * s.cursorY), 0);
}

// Not one of the loader's stages: a player who never uses the keys never
// loads it. Loaded again when the window's size changes the level.
void KeyFocus::CursorArt() {
    if (s.cursorLevel == app_.HDLevel) return;
    s.cursorLevel = app_.HDLevel;
    app_.LoadImg(ImgCursor, "cursor", 64, 80, 1, 1);
}
