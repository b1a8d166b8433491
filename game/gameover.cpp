// The end-of-game overlay: darkening, two sliding bars, "GAME" and "OVER",
// and the "New Highscore" box with the rank of the score. It rises for 90
// ticks over the finished board, then hands over to the menu and fades out
// over it. Also MyNth, the rank word of the score in its top-ten list.
#include "../core/myapp.h"

#include <algorithm>

namespace {

constexpr int kOverTicks = 90;      // length of the overlay over the board
constexpr int kOverInMenu = 73;     // where it restarts over the menu
constexpr int kOverFadeStep = 2;    // ticks it loses per menu tick
constexpr int kSlidePerTick = 12;   // how fast the words slide in

constexpr const char* kRankWords[] = {"",    "1st!", "2nd", "3rd", "4th", "5th",
                                      "6th", "7th",  "8th", "9th", "10th"};

// The break is the game's two-character "\n"; eleven spaces put the rank
// word under the middle of the first line.
constexpr const char* kNewHighscore = "New Highscore\\n           ";

}  // namespace

std::string MyApp::MyNth() {
    const int base = 10 * (Difficulty - 1);
    int rank = 0;
    // Greater or equal: a tie is announced at the place of the equal entry.
    for (int i = 0; i < 10; ++i)
        if (rank == 0 && Score >= Scores[base + i]) rank = i + 1;
    Count = rank;
    return kRankWords[rank];
}

int MyApp::GameOver() {
    const int g = OverTimer;
    if (g > 0) {
        const double w = jscrw, h = jscrh;
        SetCol(0, 0, 0, std::min(static_cast<float>(g) / 40.0f, 0.7f));
        Rect(-1, -1, jscrw + 2, jscrh + 2);

        // Compared against the unrounded stop, so the words meet exactly.
        int b = kSlidePerTick * g;
        if (b > 0.45 * h) b = static_cast<int>(0.45 * h);

        ResetDraw();
        SetCol(255, 255, 0, 0.5f);
        Rect(-1, static_cast<float>(0.45 * h - 8), static_cast<float>(2 * b), 16);
        SetCol(255, 128, 0, 0.5f);
        Rect(static_cast<float>(w - 2 * b), static_cast<float>(0.55 * h - 8),
             static_cast<float>(2 * b + 1), 16);

        ResetDraw();
        SetSize(4.0f);
        SetCol(255, 180, 180, 1.0f);
        Text(static_cast<float>(0.35 * w), static_cast<float>(b), "GAME", 1.0f, 1.0f);
        Text(static_cast<float>(0.65 * w), static_cast<float>(h - b), "OVER", 1.0f, 1.0f);

        std::string word = MyNth();
        if (Count > 0) {
            const double boxY = h - b / 1.5;
            SetSize(1.0f);
            SetCol(0, 125, 255, 0.5f);
            Rect(static_cast<float>(0.35 * w), static_cast<float>(boxY - 16),
                 static_cast<float>(0.3 * w), 32);
            SetSize(2.0f);
            SetCol(100, 255, 100, 1.0f);
            Text(static_cast<float>(0.5 * w), static_cast<float>(boxY), kNewHighscore + word, 0.5f,
                 2.0f);
        }
    }

    if (Mode == ModeGame) {
        ++OverTimer;
        if (OverTimer == kOverTicks) {
            Mode = ModeLoadMenu;
            OverTimer = kOverInMenu;
        }
    } else if (Mode <= 9) {
        OverTimer -= kOverFadeStep;
        if (OverTimer < 0) OverTimer = 0;
    }
    return 0;
}
