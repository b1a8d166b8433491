// A test player for the card game. It runs the whole game on the headless
// backend over a data folder the tests write themselves (so every sound is
// heard by file name), and plays the way a person would: it watches which
// cards the game turns up, reads the board to know where each value lies,
// and clicks cells at their screen positions.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/board.h"
#include "harness.h"
#include "loader_data.h"

// Every picture and sound the loader asks for, written once per test run.
inline const std::string& GameData() {
    static TempDir dir;
    static const std::string root = [] {
        std::string r = dir.path() + "/";
        WriteDataFolder(r, 2);  // 640 by 480 loads the level-2 files
        return r;
    }();
    return root;
}

struct SoundAt {
    long tick;
    int slot;
};

class Player {
public:
    // Loads the assets, then starts a game at `difficulty`; tick 0 is the
    // tick that deals the board.
    explicit Player(int difficulty) : h(GameData()), app(*h.app) {
        h.StartAndLoad();
        app.Difficulty = difficulty;
        app.Mode = ModeLoadGame;
        Step();
        startHints = app.Hints;
    }

    // One tick, logging the sounds it played and the cards the game turned up.
    void Step() {
        std::vector<int> resting;
        for (int c = 0; c < 225; ++c)
            if (Value(c) != 0 && Flip(c) == board::kFaceDown && FlipStep(c) == 0)
                resting.push_back(c);
        const int phase = app.Phase;
        h.hl.channelLog.clear();
        h.Tick();
        ++tick;
        for (const auto& op : h.hl.channelLog)
            if (op.op == HeadlessPlatform::ChannelOp::Play)
                sounds.push_back({tick, std::stoi(op.path.substr(op.path.size() - 7, 3))});
        if (phase == PhaseReveal)
            for (int c : resting)
                if (FlipStep(c) == 1) shown.push_back(c);
        if (afterTick) afterTick();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Ticks until `done` holds; false after `limit` ticks.
    bool StepUntil(const std::function<bool()>& done, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    int Value(int c) const { return app.Board[PlaneValue + c]; }
    int Flip(int c) const { return app.Board[PlaneFlip + c]; }
    int FlipStep(int c) const { return app.Board[PlaneFlipStep + c]; }
    int OffsetX(int c) const { return app.Board[PlaneOffsetX + c]; }
    int OffsetY(int c) const { return app.Board[PlaneOffsetY + c]; }

    // Nothing on the board moves: the next tick finds it settled.
    bool Still() const {
        for (int c = 0; c < 225; ++c)
            if (Value(c) != 0 && (FlipStep(c) != 0 || OffsetX(c) != 0 || OffsetY(c) != 0))
                return false;
        return true;
    }
    bool ReadyToPick() const { return app.Phase == PhasePick && Still(); }

    // Screen position of a cell's centre.
    float ScreenX(int c) const {
        const int x0 = static_cast<int>(jscrw * 0.5f - 25.0f * (app.BoardW - 1));
        return static_cast<float>(x0 + 50 * (c % 15));
    }
    float ScreenY(int c) const {
        const int y0 = static_cast<int>(jscrh * 0.5f - 33.0f * (app.BoardH - 1));
        return static_cast<float>(y0 + 66 * (c / 15));
    }

    // Presses on a cell for one tick and releases for one.
    void Pick(int c) {
        h.MoveTo(ScreenX(c), ScreenY(c));
        h.Press();
        Step();
        h.Release();
        Step();
        ++picks;
    }

    // A face-down card at rest whose value is (or, with right false, is not)
    // `value`; -1 if there is none.
    int FaceDown(int value, bool right = true) const {
        for (int c = 0; c < 225; ++c)
            if (Value(c) != 0 && Flip(c) == board::kFaceDown && FlipStep(c) == 0 &&
                (Value(c) == value) == right)
                return c;
        return -1;
    }

    // Waits for the picking to start, then picks the twins of the shown cards
    // in the order shown. The picks numbered in `wrong` (from 1) take the
    // twin of the last shown card instead, which also spoils the last pick.
    // Returns false if picking never started.
    bool PlayRound(const std::vector<int>& wrong = {}) {
        if (!StepUntil([&] { return ReadyToPick(); })) return false;
        std::vector<int> seen;
        for (int c : shown) seen.push_back(Value(c));
        shown.clear();
        for (int k = 1; k <= static_cast<int>(seen.size()); ++k) {
            const bool right = std::find(wrong.begin(), wrong.end(), k) == wrong.end();
            int c = -1;
            if (!right && seen.back() != seen[k - 1]) c = FaceDown(seen.back());
            if (c < 0) c = FaceDown(seen[k - 1], right);
            if (c < 0) c = FaceDown(seen[k - 1], !right);
            Pick(c);
        }
        return true;
    }
    // Ticks until the round just played has been judged.
    bool AwaitJudging() {
        return StepUntil([&] { return app.Phase != PhasePick; });
    }

    std::vector<SoundAt> SoundsOf(int slot) const {
        std::vector<SoundAt> out;
        for (const auto& s : sounds)
            if (s.slot == slot) out.push_back(s);
        return out;
    }
    static bool IsTurnSound(int slot) { return slot >= SfxTurnFirst && slot <= SfxTurnFirst + 5; }

    Harness h;
    MyApp& app;
    long tick = -1;
    int picks = 0;
    int startHints = 0;
    std::vector<SoundAt> sounds;
    std::vector<int> shown;  // cells the game turned up in this round, in order
    std::function<void()> afterTick;  // a test's look at the game after every tick
};
