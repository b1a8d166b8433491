// The particle sparks of the card game: bursts for a right pick, a wrong pick
// and a lost heart, and their flight under gravity. A fixed pool of 50; a
// burst that finds it full spawns fewer sparks. Sparks move on while the game
// is paused, and stand still outside a game.
#include "../core/myapp.h"

#include <cmath>

#include "board.h"

namespace {

constexpr int kParticles = 50;
constexpr int kFields = 10;        // kind, x, y, vx, vy, angle, red, green, blue, unused
constexpr float kGravity = 0.15f;
constexpr float kSpin = 2.0f;      // degrees per tick
constexpr float kOffScreen = 32;   // how far a spark may leave the screen

// 150, 180 or 210: the pale random channel of a spark.
float Channel() { return std::floor(Rnd(5.0f, 8.0f)) * 30.0f; }

}  // namespace

int MyApp::Burst(int burst, float x, float y) {
    const int count = burst == board::kBurstHeart ? 16 : 8;
    for (int n = 0; n < count; ++n) {
        // The highest-numbered free particle.
        int slot = -1;
        for (int i = 0; i < kParticles; ++i)
            if (Particles[kFields * i] == 0) slot = i;
        if (slot < 0) continue;

        // Drawn in this order: kind, vx, vy, angle, red, green, blue.
        float* p = &Particles[kFields * slot];
        p[0] = std::floor(burst == board::kBurstRight ? Rnd(1.0f, 4.9f) : Rnd(1.0f, 2.9f));
        p[1] = x;
        p[2] = y;
        p[3] = Rnd(-8.0f, 8.0f);
        // Right picks and lost hearts fly up; wrong-pick sparks fall.
        p[4] = burst == board::kBurstWrong ? Rnd(-2.0f, 8.0f) : Rnd(-8.0f, 2.0f);
        p[5] = Rnd(0.0f, 360.0f);
        p[6] = burst == board::kBurstRight ? Channel() : 255.0f;
        p[7] = Channel();
        p[8] = Channel();
    }
    return 0;
}

int MyApp::StepParticles() {
    SetSize(1.5f);
    for (int i = 0; i < kParticles; ++i) {
        float* p = &Particles[kFields * i];
        if (p[0] == 0) continue;
        p[1] += p[3];
        p[2] += p[4];
        p[4] += kGravity;
        p[5] += kSpin;
        SetRot(p[5]);
        SetCol(p[6], p[7], p[8], 1.0f);
        DrawImg(ImgParts, p[1], p[2], p[0] - 1);
        // Drawn once more after leaving the screen, then freed.
        if (p[1] < -kOffScreen || p[1] > jscrw + kOffScreen || p[2] < -kOffScreen ||
            p[2] > jscrh + kOffScreen)
            p[0] = 0;
    }
    ResetDraw();
    return 0;
}
