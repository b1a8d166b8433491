// Layout shared by the card game's files: how a cell maps into the board
// planes, where a cell sits on screen, and the names of the card frames and
// particle bursts. Internal to game/ (and its tests).
#pragma once

namespace board {

constexpr int kGrid = 15;          // every plane is a 15 by 15 grid
constexpr int kMinSide = 2;        // the opening block needs 2 by 2
constexpr int kCellW = 50;         // distance between cell centres
constexpr int kCellH = 66;
constexpr int kSlideUnit = 8;      // virtual units per step of OffsetX/OffsetY
constexpr int kBackFrame = 23;     // the card sheet's back
constexpr int kFaceDown = -20;     // Flip of a card resting face down
constexpr int kTurnedOver = 20;    // Flip that wraps back to kFaceDown
constexpr int kValues = 20;        // pair values repeat after this many

inline int Cell(int x, int y) { return y * kGrid + x; }

// The value of pair k (counted from 1).
inline int PairValue(int k) { return (k - 1) % kValues + 1; }

enum Burst { kBurstRight, kBurstWrong, kBurstHeart };

}  // namespace board
