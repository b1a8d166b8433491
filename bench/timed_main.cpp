// The real game (desktop backend, the shared loop, MyApp) with time stamps:
// each tick and each presented frame is stamped from a subclass that then
// calls the real code, so the pacing measured is the real loop's.
//
//   velkin_timed startup T0       runs until the first frame of the main menu
//                                 is presented; T0 is the CLOCK_REALTIME in
//                                 nanoseconds taken just before exec
//   velkin_timed pacing menu|game SECONDS
//                                 waits for the menu, settles, then stamps
//                                 ticks for SECONDS in the menu or in the
//                                 busiest game (kept busy throughout)
//
// Prints "RESULT name value" lines for tools/bench.sh.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/myapp.h"
#include "framework/desktop/desktop_platform.h"
#include "framework/loop.h"
#include "scenes.h"

namespace {

// Seconds on the monotonic clock, which setting the wall clock does not move. Tick stamps, frame
// stamps and the window limits in main all use it, so they can be compared directly.
double Mono() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall clock, because T0 is taken on the same clock by another process. It stays an integer:
// nanoseconds since 1970 are beyond 2^53, where a double no longer holds every whole number.
long long RealNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// User plus system CPU seconds of this process.
double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The key must include the colon, since the number is parsed right after it: for "VmHWM:   51234
// kB", atol skips the blanks, stops at the unit and returns 51234. The result is -1 when no line
// starts with the key or the file cannot be read.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Room for 65536 stamps of each kind is reserved up front, and recording stops when it is full, so
// a push never reallocates in the middle of a measured tick. At 60 ticks a second that lasts about
// 18 minutes.
struct Stamps {
    std::vector<double> ticks, frames;
    Stamps() {
        ticks.reserve(1 << 16);
        frames.reserve(1 << 16);
    }
};
// These globals are how the two subclasses hand their measurements to main. A zero in g_menuFrame
// or g_firstFrame means that frame has not been presented yet.
Stamps g_stamps;
bool g_menuTicked = false;   // a tick of the main menu has run
double g_menuFrame = 0;      // first frame presented after it
long long g_menuFrameNs = 0;
double g_firstFrame = 0;
long long g_firstFrameNs = 0;
double g_loadMs[40] = {};    // real duration of each loader tick, by stage
// Has no capacity until main reserves it, and OnUpdate drops stamps beyond the capacity, so the
// reserve must come before the first tick.
std::vector<double> g_changes;  // ticks whose picture differs from the tick before

class TimedPlatform : public DesktopPlatform {
public:
    void EndFrame() override {
        DesktopPlatform::EndFrame();
        // Stamped after the base call returns, so the time spent presenting is included.
        double t = Mono();
        if (g_stamps.frames.size() < g_stamps.frames.capacity()) g_stamps.frames.push_back(t);
        if (g_firstFrame == 0) {
            g_firstFrame = t;
            g_firstFrameNs = RealNs();
        }
        // The tick sets g_menuTicked, so the first EndFrame to see it set is the one that follows
        // a menu tick.
        if (g_menuTicked && g_menuFrame == 0) {
            g_menuFrame = t;
            g_menuFrameNs = RealNs();
        }
    }
};

enum class Want { Menu, Game };

// Wraps the real tick: stamps its start, optionally prepares the busy scene, runs it, then
// compares the draw list with a copy of the last different one.
class TimedApp : public MyApp {
public:
    explicit TimedApp(Want want) : want_(want) {}
    int OnUpdate() override {
        double t = Mono();
        if (g_stamps.ticks.size() < g_stamps.ticks.capacity()) g_stamps.ticks.push_back(t);
        // Runs before the real tick, so a mode or board set here is already what this tick works
        // on.
        if (want_ == Want::Game && ready_) KeepBusy();
        // Read beforehand because the tick may change Loading, and the duration belongs to the
        // stage it started in.
        const int stage = Loading;
        MyApp::OnUpdate();
        if (stage > 0 && stage < 40) g_loadMs[stage] = (Mono() - t) * 1e3;
        if (Loading == 0 && Mode == ModeMenu) g_menuTicked = true;
        // The length is compared first, so the contents are compared only when both lists are
        // equally long. lastLen_ starts at -1, which makes the first tick count as a change.
        if (DrawLen != lastLen_ ||
            !std::equal(DrawList.begin(), DrawList.begin() + DrawLen, last_.begin())) {
            // Uses the tick's start time, so a change falls in the same window as its tick stamp.
            if (g_changes.size() < g_changes.capacity()) g_changes.push_back(t);
            if (std::getenv("VELKIN_TIMED_DEBUG")) {
                int i = 0;
                while (i < DrawLen && DrawList[i] == last_[i]) ++i;
                // Dividing and multiplying by kRecordFloats rounds the index down to the first
                // float of its record, which is printed as the kind.
                std::fprintf(stderr, "changed at float %d (record %d, kind %g) of %d\n", i,
                             i / kRecordFloats, DrawList[i / kRecordFloats * kRecordFloats],
                             DrawLen / kRecordFloats);
            }
            std::copy(DrawList.begin(), DrawList.begin() + DrawLen, last_.begin());
            lastLen_ = DrawLen;
        }
        return 0;
    }
    // From now on, in game mode, start a game and keep it at its busiest.
    void Begin() { ready_ = true; }

private:
    // Works in steps over several ticks: from the menu it requests a game once, waits until the
    // mode is ModeGame, then builds the busy scene and takes the snapshot. After that, every 30th
    // call puts the snapshot back.
    void KeepBusy() {
        if (Mode == ModeMenu && Loading == 0 && !started_) {
            Difficulty = 1;
            Mode = ModeLoadGame;
            started_ = true;
            return;
        }
        if (Mode != ModeGame) return;
        if (!busy_) {
            bench::MakeBusiest(*this);
            snap_.Take(*this);
            busy_ = true;
        }
        // Every card is still turning and every spark still flying.
        if (++ticks_ % 30 == 0) snap_.Restore(*this);
    }
    std::array<float, kDrawListFloats> last_{};
    int lastLen_ = -1;
    Want want_;
    bool ready_ = false, started_ = false, busy_ = false;
    long ticks_ = 0;
    bench::Snapshot snap_;
};

void StopOnSignal(int) { DesktopPlatform::RequestQuit(); }

// Nearest rank for p from 0 to 1, on a by-value copy so the caller's order survives. With 4 values
// and p = 0.5, 1.5 + 0.5 gives index 2, the upper middle one. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    // Must stay first: startup_main_ms is the time from T0 to this point.
    const long long mainNs = RealNs();
    g_changes.reserve(1 << 16);
    if (argc < 3) {
        std::fprintf(stderr, "usage: velkin_timed startup T0_NS | pacing menu|game SECONDS\n");
        return 2;
    }
    const std::string mode = argv[1];
    const bool startup = mode == "startup";
    const long long t0Ns = startup ? std::atoll(argv[2]) : mainNs;
    // Anything other than "game" measures the menu.
    const Want want = !startup && std::string(argv[2]) == "game" ? Want::Game : Want::Menu;
    const double seconds = !startup && argc > 3 ? std::atof(argv[3]) : 10.0;

    struct sigaction sa = {};
    sa.sa_handler = StopOnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    TimedPlatform platform;
    if (!platform.Open("Velkin Game", 640, 480)) return 1;
    const long long openNs = RealNs();
    SetPlatform(&platform);
    int status = 0;
    {
        // The inner block destroys the loop and then the app while the platform is still set and
        // open.
        auto app = std::make_unique<TimedApp>(want);
        Loop loop(platform, *app);
        loop.Create();
        double windowStart = 0, windowEnd = 0, cpuStart = 0, cpuEnd = 0;
        long hwmMenu = -1;
        bool running = true;
        while (running && loop.Pass()) {
            if (startup) {
                if (g_menuFrame > 0) running = false;
                continue;
            }
            const double now = Mono();
            // Until the window opens, each pass comes here. The peak memory is read once, before
            // Begin lets the game start, so it covers the menu alone.
            if (g_menuFrame > 0 && windowStart == 0) {
                if (hwmMenu < 0) hwmMenu = StatusKb("VmHWM:");
                // Let the menu slide in (or the game start) before counting.
                if (want == Want::Game) app->Begin();
                if (now - g_menuFrame >= 2.0) {
                    windowStart = now;
                    cpuStart = CpuSeconds();
                }
            } else if (windowStart > 0 && now >= windowStart + seconds) {
                // The end is computed rather than taken from now, so the window spans exactly the
                // requested seconds even if this pass comes late.
                windowEnd = windowStart + seconds;
                cpuEnd = CpuSeconds();
                running = false;
            }
        }
        if (startup) {
            if (g_menuFrame == 0) status = 1;
            // Subtracts as integers before converting, so no precision is lost: 250000000 ns after
            // T0 gives 250.0.
            auto ms = [&](long long ns) { return static_cast<double>(ns - t0Ns) * 1e-6; };
            std::printf("RESULT startup_main_ms %.1f\n", ms(mainNs));
            std::printf("RESULT startup_window_ms %.1f\n", ms(openNs));
            std::printf("RESULT startup_first_frame_ms %.1f\n", ms(g_firstFrameNs));
            std::printf("RESULT startup_menu_frame_ms %.1f\n", ms(g_menuFrameNs));
            double loadSum = 0;
            for (int s = 1; s <= 32; ++s) {
                std::printf("RESULT load_tick_%02d_ms %.2f\n", s, g_loadMs[s]);
                loadSum += g_loadMs[s];
            }
            std::printf("RESULT load_ticks_sum_ms %.1f\n", loadSum);
        } else if (windowEnd > 0) {
            std::vector<double> intervals;
            long ticks = 0;
            double prev = -1;
            // The window includes its start and excludes its end. The first tick inside only sets
            // prev, so n ticks give n - 1 intervals.
            for (double t : g_stamps.ticks) {
                if (t < windowStart || t >= windowEnd) continue;
                ++ticks;
                if (prev >= 0) intervals.push_back((t - prev) * 1e3);
                prev = t;
            }
            long changes = 0;
            for (double t : g_changes)
                if (t >= windowStart && t < windowEnd) ++changes;
            long frames = 0;
            for (double t : g_stamps.frames)
                if (t >= windowStart && t < windowEnd) ++frames;
            const char* w = want == Want::Game ? "game" : "menu";
            std::printf("RESULT pacing_%s_seconds %.1f\n", w, seconds);
            std::printf("RESULT pacing_%s_ticks %ld\n", w, ticks);
            std::printf("RESULT pacing_%s_frames %ld\n", w, frames);
            std::printf("RESULT pacing_%s_changed_ticks %ld\n", w, changes);
            std::printf("RESULT pacing_%s_median_ms %.3f\n", w, Percentile(intervals, 0.5));
            std::printf("RESULT pacing_%s_p99_ms %.3f\n", w, Percentile(intervals, 0.99));
            std::printf("RESULT pacing_%s_max_ms %.3f\n", w, Percentile(intervals, 1.0));
            std::printf("RESULT pacing_%s_min_ms %.3f\n", w, Percentile(intervals, 0.0));
            // CPU time over wall time: 1.5 CPU seconds in a 10 second window print 15.0. Several
            // busy threads can push it above 100.
            std::printf("RESULT pacing_%s_cpu_pct %.1f\n", w,
                        100.0 * (cpuEnd - cpuStart) / seconds);
            std::printf("RESULT hwm_timed_menu_kb %ld\n", hwmMenu);
            std::printf("RESULT hwm_timed_%s_end_kb %ld\n", w, StatusKb("VmHWM:"));
        } else {
            // The loop ended before the window was complete, so no pacing results are printed and
            // the exit status tells the caller.
            status = 1;
        }
    }
    SetPlatform(nullptr);
    platform.Close();
    return status;
}
