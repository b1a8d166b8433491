// Which of its two faces each card on the board shows, for a deck whose
// pairs match two different things (a picture and its word, a word and its
// translation). The first card of a pair dealt gets face A, the second face
// B, and a card keeps its face wherever swaps move it. Nothing here touches
// the board, the rules or the random numbers; a deck of one face never
// looks at it, so it draws exactly as it always has.
#pragma once

#include <array>
#include <utility>

class CardFaces {
public:
    static constexpr int kCells = 250;  // a board plane's entries

    void Clear() { b_.fill(false); }
    // The card just dealt into `cell`; `second`: the second of its pair.
    void Deal(int cell, bool second) {
        if (In(cell)) b_[cell] = second;
    }
    // Two cards changed places.
    void Swap(int a, int b) {
        if (In(a) && In(b)) std::swap(b_[a], b_[b]);
    }
    bool ShowsB(int cell) const { return In(cell) && b_[cell]; }

private:
    static bool In(int cell) { return cell >= 0 && cell < kCells; }
    std::array<bool, kCells> b_{};
};
