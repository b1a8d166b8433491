// One tick of a game in progress, in steps that the tick's Game runs with
// the card cursor's keys between them: the background, the board pass (each
// card steps, may be picked, and is drawn with its hint glow), then the
// round's phase logic with judging, shuffles and new pairs, the particles,
// the score line and the hearts. Reads the pointer sample and Paused; plays
// its sounds through PlaySFX.
#include "../core/myapp.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "board.h"

using namespace board;

namespace {

struct Tint {
    float r, g, b, a;
};

// The colour laid over the background, by deck; deck 7 hides it entirely.
Tint TintOf(int deck) {
    switch (deck) {
    case 2: return {140, 0, 0, 0.6f};
    case 3: return {140, 80, 0, 0.6f};
    case 4: return {80, 0, 80, 0.6f};
    case 5: return {140, 140, 20, 0.4f};
    case 6: return {0, 80, 0, 0.8f};
    case 7: return {0, 0, 0, 1.0f};
    case 8: return {140, 120, 100, 0.5f};
    default: return {0, 0, 80, 0.6f};
    }
}

// Horizontal scale of a card: it narrows to nothing when edge-on (Flip +-10).
float CardWidth(int flip) {
    return static_cast<float>(std::fabs(std::sin((9.0 * flip + 90.0) * std::numbers::pi / 180.0)));
}

// Won rounds (Progress) at which the board is shuffled or a pair is added.
struct Pace {
    int shuffleA, shuffleB, levelUp;
};
constexpr Pace kNoPace = {-1, -1, -1};
Pace PaceOf(int difficulty) {
    switch (difficulty) {
    case 1: return {3, 3, 6};
    case 2: return {2, 3, 4};
    case 3: return {1, 1, 2};
    default: return kNoPace;
    }
}

constexpr int kPickBoxW = 44;     // the pointer must be this close to a cell centre
constexpr int kPickBoxH = 60;
constexpr int kHoldTicks = 60;    // the board shown face up before a round
constexpr int kStudyTicks = 30;   // the hold after a judged round
constexpr int kFirstReveal = 29;
constexpr int kNextReveal = 8;
constexpr int kFirstSwap = 7;
constexpr int kNextSwap = 15;
constexpr int kBlinkMs = 800;    // the hint glow is dark for the first half

}  // namespace

int MyApp::PlayTable(int& x0, int& y0) {
    CLS2D(0, 0, 80, 1.0f);
    SetSize(5.0f);
    DrawImg(ImgBackground, jscrw * 0.5f, jscrh * 0.5f, 0);
    SetSize(1.0f);
    Tint tint = TintOf(Deck);
    OwnDeckTint(tint.r, tint.g, tint.b, tint.a);
    SetCol(tint.r, tint.g, tint.b, tint.a);
    Rect(-1, -1, jscrw + 2, jscrh + 2);
    ResetDraw();

    FitBoard();
    x0 = static_cast<int>(jscrw * 0.5f - 25.0f * static_cast<float>(BoardW - 1));
    y0 = static_cast<int>(jscrh * 0.5f - 33.0f * static_cast<float>(BoardH - 1));
    return 0;
}

// A card the action key picks (`keyPick`, -1 none) goes through the
// pointer's rule.
int MyApp::BoardPass(int x0, int y0, int keyPick) {
    // Within a column lower cards are drawn first, so higher ones overlap them.
    int settled = Paused == 0 ? 1 : 0;
    for (int x = 0; x < BoardW; ++x) {
        for (int y = BoardH - 1; y >= 0; --y) {
            const int c = Cell(x, y);
            if (Board[PlaneValue + c] == 0) continue;
            // The face shown follows Flip as it was before this tick's step.
            const int flip = Board[PlaneFlip + c];
            const int frame = (flip < -10 || flip > 10) ? kBackFrame : Board[PlaneValue + c] - 1;
            if (Paused == 0) {
                if (StepCard(c)) settled = 0;
                SetSize(CardWidth(Board[PlaneFlip + c]), 1.0f);
            } else {
                SetSize(1.0f);
            }

            const float cx = static_cast<float>(x0 + kCellW * x);
            const float cy = static_cast<float>(y0 + kCellH * y);
            const float dx = cx + static_cast<float>(kSlideUnit * Board[PlaneOffsetX + c]);
            const float dy = cy + static_cast<float>(kSlideUnit * Board[PlaneOffsetY + c]);
            // A pick does not use up the press: a held pointer dragged across
            // the board picks every face-down card it crosses.
            if (Paused == 0 && GameEnded == 0 && Phase == PhasePick &&
                (c == keyPick ||
                 (MouseIn_Centered(cx, cy, kPickBoxW, kPickBoxH) && ClickLatch == 0 && MDown > 0)) &&
                Board[PlaneFlip + c] == kFaceDown) {
                PickCard(c, dx, dy);
                settled = 0;
            }
            // A deck of two faces a pair: this card's own, its back the deck's.
            const bool faceB = frame != kBackFrame && Faces.ShowsB(c) && Img[ImgDeckB];
            DrawImg(faceB ? ImgDeckB : ImgDeck, dx, dy, static_cast<float>(frame));

            if (Phase == PhasePick && Hints > 0 &&
                Board[PlaneValue + c] == Sequence[PickCount + 1]) {
                const float blink = Millisecs() % kBlinkMs < kBlinkMs / 2 ? 80.0f : 255.0f;
                SetSize(4.0f);
                SetCol(40, blink, 40, 0.8f);
                DrawImg(ImgParts, dx, dy, 1);
                SetCol(255, 255, 255, 1.0f);
            }
        }
    }

    return settled;
}

int MyApp::PlayAfterBoard(int settled) {
    RunPhase(settled);
    StepParticles();

    // The shown score eases toward the real one and snaps once close.
    ShownScore -= (ShownScore - Score) / 6;
    if (std::abs(ShownScore - Score) <= 5) ShownScore = Score;
    SetCol(100, 255, 100, 0.8f);
    SetSize(2.0f);
    Text(jscrw * 0.5f, 16, "Score " + rstr(ShownScore, 8, "0"), 1.0f, 1.0f);
    Text(jscrw * 0.5f, 48, rstr(Combo, 3, " ") + " Combo", 1.0f, 1.0f);
    ResetDraw();

    for (int k = 1; k <= Lives; ++k)
        DrawImg(ImgHeart, jscrw * 0.5f - 16.0f * static_cast<float>(Lives) + 32.0f * k,
                jscrh - 16, 0);
    return 0;
}

int MyApp::PickCard(int c, float x, float y) {
    Board[PlaneFlipStep + c] = 1;
    ++PickCount;
    Picked[PickCount] = Board[PlaneValue + c];
    if (Hints > 0) --Hints;  // right or wrong, a pick uses up a hint

    // Only the value counts: a card of another pair with the same value is right.
    if (Picked[PickCount] == Sequence[PickCount]) {
        ++Combo;
        if (Combo >= ComboGoal) {
            PlaySFX(SfxComboGoal, 1.0f, 1.0f, 0);
            ComboGoal += 10;
        }
        if (Combo >= 10) GiveBadge(0);
        if (Combo >= 20) GiveBadge(1);
        if (Combo >= 50) GiveBadge(2);
        if (Combo >= 100) GiveBadge(3);
        Score += Combo;
        PlaySFX(SfxCorrect, 1.0f, 1.0f, 0);
        Burst(kBurstRight, x, y);
    } else {
        Combo = 0;
        PlaySFX(SfxWrong, 1.0f, 1.0f, 0);
        ComboGoal = 10;
        Burst(kBurstWrong, x, y);
    }
    return 0;
}

int MyApp::RunPhase(int settled) {
    // While anything moves (or the game is paused) every phase waits.
    if (!settled) return 0;
    switch (Phase) {
    case PhaseHold:
        if (--PhaseTimer > 0) return 0;
        PlaySFX(SfxBoardTurn, 1.0f, 1.0f, 0);
        for (int x = 0; x < BoardW; ++x)
            for (int y = 0; y < BoardH; ++y) Board[PlaneFlipStep + Cell(x, y)] = 1;
        Phase = PhaseSequence;
        break;

    case PhaseSequence:
        for (int k = 1; k <= PairCount; ++k) {
            Sequence[k] = PairValue(k);
            Picked[k] = 0;
        }
        // Each entry trades places with a random one; not an even shuffle.
        for (int k = 1; k <= PairCount; ++k) {
            int j = static_cast<int>(Rnd(1.0f, static_cast<float>(PairCount + 1)));
            j = j < 1 ? 1 : j > PairCount ? PairCount : j;
            std::swap(Sequence[k], Sequence[j]);
        }
        Phase = PhaseReveal;
        ShownCount = 0;
        PhaseTimer = kFirstReveal;
        PickCount = 0;
        break;

    case PhaseReveal: {
        if (--PhaseTimer > 0) {
            PickCount = 0;
            return 0;
        }
        ++ShownCount;
        // Never misses on a board dealt by the rules; if it ever did, the
        // reveal moves on without turning a card rather than stall.
        const int c = RevealCell(Sequence[ShownCount]);
        if (c >= 0) Board[PlaneFlipStep + c] = 1;
        PhaseTimer = kNextReveal;
        PickCount = 0;
        if (ShownCount >= RevealCount) Phase = PhasePick;
        break;
    }

    case PhasePick:
        if (PickCount == ShownCount) JudgeRound();
        break;

    case PhaseShuffle:
        if (--PhaseTimer > 0) return 0;
        ++SwapCount;
        SwapNeighbours();
        PhaseTimer = kNextSwap;
        if (SwapCount >= PairCount) {
            Phase = PhaseHold;
            PhaseTimer = kHoldTicks;
            SwapCount = 0;
        }
        break;

    case PhaseAddPair:
        AddPair();
        break;

    default:
        break;
    }
    return 0;
}

int MyApp::JudgeRound() {
    bool won = true;
    for (int k = 1; k <= ShownCount; ++k)
        if (Picked[k] != Sequence[k]) won = false;

    if (won) {
        Score += 5 * Level;
        PlaySFX(SfxRoundWon, 1.0f, 1.0f, 0);
    } else {
        --Lives;
        PlaySFX(SfxRoundLost, 1.0f, 1.0f, 0);
        Burst(kBurstHeart, jscrw * 0.5f, jscrh - 16);
    }
    if (Lives <= 0 && GameEnded == 0) GameEnded = 1;
    if (won) ++Progress;
    else if (Progress > 0) --Progress;

    Phase = PhaseHold;
    PhaseTimer = kStudyTicks;
    const Pace pace = PaceOf(Difficulty);
    if (Progress == pace.shuffleA || Progress == pace.shuffleB) {
        Phase = PhaseShuffle;
        PhaseTimer = kFirstSwap;
        // A shuffle cut short by the end of an earlier game must not shorten
        // this one.
        SwapCount = 0;
    } else if (Progress == pace.levelUp) {
        Phase = PhaseAddPair;
        PhaseTimer = 8;
        ++Level;
        Progress = 0;
        AddPair();
    }
    return 0;
}

int MyApp::AddPair() {
    Phase = PhaseHold;
    PhaseTimer = kHoldTicks;

    int empty = 0;
    for (int x = 0; x < BoardW; ++x)
        for (int y = 0; y < BoardH; ++y)
            if (Board[PlaneValue + Cell(x, y)] == 0) ++empty;
    if (empty < 2) return 0;

    ++PairCount;
    ++RevealCount;
    const int v = PairValue(PairCount);
    // The new cards rise from below, one after the other, like the opening ones.
    const int rise[2] = {64, 96};
    int placed[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        const int c = NewCardCell(v);
        if (c < 0) {
            // Nowhere left next to the board for this pair: take back what
            // was placed and keep the board as it was, as on a full board.
            if (i == 1) Board[PlaneValue + placed[0]] = 0;
            --PairCount;
            --RevealCount;
            return 0;
        }
        placed[i] = c;
        Faces.Deal(c, i == 1);
        Board[PlaneValue + c] = v;
        Board[PlaneFlip + c] = kFaceDown;
        Board[PlaneFlipStep + c] = 1;
        Board[PlaneOffsetY + c] = rise[i];
        Board[PlaneOffsetX + c] = 0;
    }
    return 0;
}
