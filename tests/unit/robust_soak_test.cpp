// A soak: game after game on one application object, at every difficulty,
// driven by random pointer, touch, joystick and key input with the odd
// minimise and window resize, in the menus and in play. In a third of the
// games the pointer mostly finds the right card and in another third nearly
// always, so boards fill up and levels climb. No game may hang: each ends on
// its own, or is found waiting for picks that never came. The display list
// never fills up, and the heap in use after the last game is what it was
// after the first few.
//
// VELKIN_SOAK_GAMES sets the number of games (default 30); VELKIN_SOAK_SEED
// the input's random seed. A long run under the sanitizers:
//   VELKIN_SOAK_GAMES=3000 build-asan/velkin_tests --gtest_filter='Soak.*'
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <random>
#include <string>

#include "harness.h"
#include "loader_data.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKIN_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELKIN_SOAK_ASAN 1
#endif
#ifdef VELKIN_SOAK_ASAN
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Bytes the program holds on the heap right now.
std::size_t HeapInUse() {
#ifdef VELKIN_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Pictures at levels 1 and 2 (every window the soak uses is at most 1230
// pixels wide and high) and the sounds.
const std::string& SoakData() {
    static TempDir dir;
    static const std::string root = [] {
        std::string r = dir.path() + "/";
        WriteDataFolder(r, 1);
        WriteDataFolder(r, 2);
        return r;
    }();
    return root;
}

constexpr int kMaxRecords = 2499;

// Keeps the state line of every save off the output; anything else printed
// meanwhile, a failure's message above all, is passed on.
class QuietStateLines {
public:
    QuietStateLines() { testing::internal::CaptureStdout(); }
    ~QuietStateLines() {
        std::istringstream in(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of("-0123456789|") != std::string::npos)
                std::printf("%s\n", line.c_str());
    }
    QuietStateLines(const QuietStateLines&) = delete;
    QuietStateLines& operator=(const QuietStateLines&) = delete;
};

class Soak {
public:
    explicit Soak(unsigned seed) : h(SoakData()), app(*h.app), rng(seed) {}

    // How often a pick goes to the right card: 0 leaves it to chance.
    double skill = 0;

    // One tick of random input, then the tick itself.
    void Step() {
        RandomInput();
        h.Tick();
        ++ticks;
        // The backend's logs are the test's, not the game's: keep them short.
        h.hl.channelLog.clear();
        h.hl.opened.clear();
        maxDrawLen = std::max(maxDrawLen, app.DrawLen);
        ASSERT_LT(app.DrawLen / kRecordFloats, kMaxRecords)
            << "the display list filled up: records were dropped";
        ASSERT_GE(app.Lives, 0);
        ASSERT_TRUE(app.Phase >= PhaseHold && app.Phase <= PhaseAddPair) << app.Phase;
    }

    // Plain ticks with every input released.
    void Idle(int n) {
        h.hl.ReleaseAll();
        held.clear();
        h.hl.minimized = false;
        for (int i = 0; i < n; ++i) h.Tick();
        ticks += n;
    }

    void ReleaseLogs() {
        std::vector<HeadlessPlatform::ChannelCall>().swap(h.hl.channelLog);
        std::vector<std::string>().swap(h.hl.opened);
    }

    void Tap(int code) {
        h.Tap(code);
        ticks += 2;
    }

    bool InGame() const { return app.Mode == ModeGame || app.Mode == ModeLoadGame; }

    bool Settled() const {
        for (int c = 0; c < 225; ++c)
            if (app.Board[PlaneValue + c] != 0 &&
                (app.Board[PlaneFlipStep + c] != 0 || app.Board[PlaneOffsetX + c] != 0 ||
                 app.Board[PlaneOffsetY + c] != 0))
                return false;
        return true;
    }

    Harness h;
    MyApp& app;
    std::mt19937 rng;
    long ticks = 0;
    int maxDrawLen = 0;

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    void RandomInput() {
        HeadlessPlatform& hl = h.hl;
        // Windows come back before anything else happens.
        if (hl.minimized) {
            if (Chance(0.2)) hl.minimized = false;
            return;
        }
        if (Chance(0.0005)) hl.minimized = true;
        if (Chance(0.00005)) {
            static const int sizes[][2] = {{640, 480}, {800, 600}, {320, 240}, {1200, 700},
                                           {300, 1000}, {1220, 200}, {150, 150}, {631, 480}};
            const auto& s = sizes[Pick(8)];
            hl.width = s[0];
            hl.height = s[1];
        }

        // A skilled hand lets go between rounds, so that the picking does not
        // start on whatever card the pointer rests on, and then holds the
        // pointer down on the card to pick next.
        if (app.Mode == ModeGame && app.Phase != PhasePick && Chance(skill)) {
            hl.SetKey(KeyMouseLeft, false);
            return;
        }
        if (app.Mode == ModeGame && app.Phase == PhasePick && app.Paused == 0 && Chance(skill)) {
            const int want = app.Sequence[std::min(app.PickCount + 1, 249)];
            for (int c = 0; c < 225; ++c)
                if (app.Board[PlaneValue + c] == want && app.Board[PlaneFlip + c] == -20 &&
                    app.Board[PlaneFlipStep + c] == 0) {
                    const int x0 = static_cast<int>(jscrw * 0.5f - 25.0f * (app.BoardW - 1));
                    const int y0 = static_cast<int>(jscrh * 0.5f - 33.0f * (app.BoardH - 1));
                    h.MoveTo(static_cast<float>(x0 + 50 * (c % 15)),
                             static_cast<float>(y0 + 66 * (c / 15)));
                    hl.SetKey(KeyMouseLeft, true);
                    return;
                }
        }

        // The pointer: mostly onto a cell of the board, sometimes anywhere,
        // a little off the window too.
        if (Chance(0.3)) {
            if (Chance(0.7) && app.BoardW > 0 && app.BoardH > 0) {
                const int x0 = static_cast<int>(jscrw * 0.5f - 25.0f * (app.BoardW - 1));
                const int y0 = static_cast<int>(jscrh * 0.5f - 33.0f * (app.BoardH - 1));
                h.MoveTo(static_cast<float>(x0 + 50 * Pick(app.BoardW)) + Uniform(-20, 20),
                         static_cast<float>(y0 + 66 * Pick(app.BoardH)) + Uniform(-28, 28));
            } else {
                h.MoveTo(Uniform(-20, jscrw + 20), Uniform(-20, jscrh + 20));
            }
        }
        if (Chance(0.15)) hl.SetKey(KeyMouseLeft, !hl.KeyDown(KeyMouseLeft));

        // A second finger now and then.
        if (Chance(0.01)) {
            const int slot = 1 + Pick(9);
            hl.touchDown[slot] = !hl.touchDown[slot];
            hl.touchX[slot] = Uniform(0, static_cast<float>(hl.width));
            hl.touchY[slot] = Uniform(0, static_cast<float>(hl.height));
        }
        if (Chance(0.01)) {
            hl.joyX = Uniform(-1, 1);
            hl.joyY = Uniform(-1, 1);
        }

        // Keys held for a few ticks.
        static const int keys[] = {KeyEscape, KeyEnter,  KeySpace,       KeyArrowLeft,
                                   KeyArrowUp, KeyArrowRight, KeyArrowDown, KeyBackspace,
                                   KeyDelete, 'Z',       'X',            'W',
                                   KeyJoy0Button0, KeyJoy0Button0 + 7, KeyShift, KeyControl};
        if (Chance(0.03)) {
            const int key = keys[Pick(static_cast<int>(std::size(keys)))];
            hl.SetKey(key, true);
            held[key] = ticks + 1 + Pick(4);
        }
        for (auto it = held.begin(); it != held.end();) {
            if (it->second <= ticks) {
                hl.SetKey(it->first, false);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::map<int, long> held;  // key -> tick it is let go
};

TEST(Soak, RandomPlayNeverHangsOverflowsOrGrows) {
    const long games = std::max(3L, EnvNumber("VELKIN_SOAK_GAMES", 30));
    const unsigned seed = static_cast<unsigned>(EnvNumber("VELKIN_SOAK_SEED", 977));
    // A game at difficulty 1 played badly lasts a few thousand ticks.
    constexpr long kGameBudget = 20000;

    Soak s(seed);
    {
        QuietStateLines quiet;
        s.h.StartAndLoad();
    }
    ASSERT_EQ(s.app.Mode, ModeMenu);

    const long warmUp = std::max(3L, games / 10);
    std::size_t heapAfterWarmUp = 0, rssAfterWarmUp = 0;
    long perDifficulty[4] = {}, perSkill[3] = {}, overByItself = 0, abandonedByResize = 0, waiting = 0;
    long longest = 0;
    int highestLevel = 0, mostPairs = 0;

    for (long g = 0; g < games; ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        QuietStateLines quiet;
        // Back in the menu with nothing held and the loader done.
        s.Idle(1);
        for (int i = 0; i < 400 && (s.app.Loading > 0 || s.app.Mode != ModeMenu); ++i) s.Idle(1);
        ASSERT_EQ(s.app.Mode, ModeMenu);
        ASSERT_EQ(s.app.Loading, 0);
        if (g == warmUp) {
            s.ReleaseLogs();
            heapAfterWarmUp = HeapInUse();
            rssAfterWarmUp = ResidentBytes();
        }

        // A while in the menu with random input, its dialogs included. A
        // game that input starts counts at its own difficulty; otherwise the
        // game of the turn starts, as a player picking its button would.
        s.skill = 0;
        const long menuTicks = std::uniform_int_distribution<long>(0, 240)(s.rng);
        for (long i = 0; i < menuTicks && s.app.Mode == ModeMenu; ++i) {
            s.Step();
            if (testing::Test::HasFatalFailure()) return;
        }
        for (int i = 0; i < 400 && s.app.Loading > 0; ++i) s.Idle(1);
        if (!s.InGame()) {
            s.Idle(1);
            if (s.app.CreditsOpen || s.app.BadgesOpen || s.app.DeckOpen) s.Tap(KeyEscape);
            s.app.Difficulty = 1 + static_cast<int>(g % 3);
            s.app.Mode = ModeLoadGame;
        }
        ++perDifficulty[s.app.Difficulty];
        s.skill = (g / 3) % 3 == 0 ? 0.0 : (g / 3) % 3 == 1 ? 0.9 : 0.995;
        ++perSkill[(g / 3) % 3];

        const long start = s.ticks;
        while (s.InGame() && s.ticks - start < kGameBudget) {
            s.Step();
            if (testing::Test::HasFatalFailure()) return;
        }
        longest = std::max(longest, s.ticks - start);
        highestLevel = std::max(highestLevel, s.app.Level);
        mostPairs = std::max(mostPairs, s.app.PairCount);
        if (!s.InGame()) {
            // Over by losing its hearts or by the quit entry, or dropped by
            // the loader after a resize.
            s.app.GameEnded == 0 ? ++abandonedByResize : ++overByItself;
            continue;
        }

        // Still running when its time was up: unless it is ending anyway, it
        // must come to wait for picks, with the board at rest, and stay so.
        s.Idle(2);
        for (int i = 0; i < 3 && s.app.Paused && s.InGame(); ++i) {
            s.Tap(KeyEscape);  // the back key closes the pause panel
            s.Idle(20);
        }
        auto waitsForPicks = [&] {
            return s.app.Phase == PhasePick && s.Settled() && s.app.GameEnded == 0 &&
                   s.app.Paused == 0 && s.app.PickCount < s.app.ShownCount;
        };
        for (int i = 0; i < 6000 && s.InGame() && !waitsForPicks(); ++i) s.Idle(1);
        if (!s.InGame()) {
            ++overByItself;
            continue;
        }
        ASSERT_TRUE(waitsForPicks()) << "a game stuck in phase " << s.app.Phase << ", paused "
                                     << s.app.Paused << ", ended " << s.app.GameEnded;
        s.Idle(30);
        ASSERT_TRUE(waitsForPicks()) << "the waiting game moved on without picks";
        ++waiting;
        // Then leave it through the pause panel's quit entry.
        s.Tap(KeyEscape);
        s.Idle(20);
        s.Tap(KeyArrowLeft);
        s.Tap(KeyEnter);
        s.Idle(200);
        ASSERT_EQ(s.app.Mode, ModeMenu) << "quitting did not end the game";
    }
    {
        QuietStateLines quiet;
        s.Idle(1);
    }

    s.ReleaseLogs();
    const std::size_t heapAfter = HeapInUse(), rssAfter = ResidentBytes();
    std::printf("[ soak    ] %ld games (%ld / %ld / %ld at difficulty 1 / 2 / 3), %ld ticks, "
                "longest game %ld ticks\n",
                games, perDifficulty[1], perDifficulty[2], perDifficulty[3], s.ticks, longest);
    std::printf("[ soak    ] %ld / %ld / %ld games played at random / mostly right / nearly "
                "always right; highest level %d, most pairs %d\n",
                perSkill[0], perSkill[1], perSkill[2], highestLevel, mostPairs);
    std::printf("[ soak    ] %ld ended on their own, %ld dropped by a resize, %ld left waiting "
                "for picks and quit\n",
                overByItself, abandonedByResize, waiting);
    std::printf("[ soak    ] most display records in a tick: %d of %d\n",
                s.maxDrawLen / kRecordFloats, kMaxRecords);
    std::printf("[ soak    ] heap in use after game %ld: %zu bytes, at the end: %zu bytes; "
                "resident %zu KB, then %zu KB\n",
                warmUp, heapAfterWarmUp, heapAfter, rssAfterWarmUp / 1024, rssAfter / 1024);
    for (int d = 1; d <= 3; ++d) EXPECT_GT(perDifficulty[d], 0) << "difficulty " << d;
    // Nothing of a game outlives it: the heap may wobble by a few buffers,
    // not grow with the number of games.
    EXPECT_LT(heapAfter, heapAfterWarmUp + 64 * 1024);
}

}  // namespace
