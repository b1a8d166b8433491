// The busiest picture a game can show, for the benchmarks: an 11 by 6 board
// (a 640 by 480 screen) full of turning cards, every spark of the pool in
// flight, the hint glow on, the score easing toward its value, a combo and
// three hearts. Plus a snapshot that puts the game back to it, so a
// benchmark can run the same tick again and again.
#pragma once

#include <array>

#include "core/myapp.h"
#include "game/board.h"

namespace bench {

// Call on a game in ModeGame with its assets loaded and a 640 by 480 screen.
inline void MakeBusiest(MyApp& app) {
    using namespace board;
    app.Mode = ModeGame;
    app.Paused = 0;
    app.GameEnded = 0;
    app.FitBoard();
    const int w = app.BoardW, h = app.BoardH;
    int n = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y, ++n) {
            const int c = Cell(x, y);
            app.Board[PlaneValue + c] = PairValue(n / 2 + 1);
            // Every card somewhere in its turn, face up or face down.
            app.Board[PlaneFlip + c] = -19 + (n * 7) % 39;
            app.Board[PlaneFlipStep + c] = 1;
            app.Board[PlaneOffsetX + c] = 0;
            app.Board[PlaneOffsetY + c] = 0;
        }
    app.PairCount = app.RevealCount = app.ShownCount = n / 2;
    for (int k = 1; k <= app.PairCount; ++k) {
        app.Sequence[k] = PairValue(k);
        app.Picked[k] = 0;
    }
    app.Phase = PhasePick;  // the glow shows only while picking
    app.PickCount = 0;
    app.Hints = 6;
    app.Level = 3;
    app.Lives = 3;
    app.Score = 123456;
    app.ShownScore = 120000;
    app.Combo = 42;
    app.ComboGoal = 50;
    for (int i = 0; i < 50; ++i) {
        float* p = &app.Particles[10 * i];
        p[0] = static_cast<float>(1 + i % 4);
        p[1] = 40.0f + 11.0f * static_cast<float>(i);
        p[2] = 100.0f + 5.0f * static_cast<float>(i % 30);
        p[3] = static_cast<float>(i % 7) - 3.0f;
        p[4] = -2.0f;
        p[5] = 7.0f * static_cast<float>(i);
        p[6] = 210;
        p[7] = 180;
        p[8] = 150;
    }
}

// What one tick of the busiest picture changes, so it can be put back.
struct Snapshot {
    std::array<int, 1500> board;
    std::array<float, 500> particles;
    int shownScore, seed, sfxNext, phase, phaseTimer, pickCount, hints;

    void Take(const MyApp& app) {
        board = app.Board;
        particles = app.Particles;
        shownScore = app.ShownScore;
        seed = Seed;
        sfxNext = app.SfxNext;
        phase = app.Phase;
        phaseTimer = app.PhaseTimer;
        pickCount = app.PickCount;
        hints = app.Hints;
    }
    void Restore(MyApp& app) const {
        app.Board = board;
        app.Particles = particles;
        app.ShownScore = shownScore;
        Seed = seed;
        app.SfxNext = sfxNext;
        app.Phase = phase;
        app.PhaseTimer = phaseTimer;
        app.PickCount = pickCount;
        app.Hints = hints;
    }
};

}  // namespace bench
