// Cost of one tick of the browser build's wasm: OnUpdate on the headless
// backend (the real data folder, read through Node.js), the main menu at
// rest and the busiest game tick, as bench_tick measures them natively.
// Built by web/CMakeLists.txt (target velkin_web_tick, not built by
// default) with the site's own compile flags, so that flags meant to make
// the wasm smaller can be checked for what they cost. Prints
// "RESULT name value" lines for tools/bench.sh.
// Usage: node velkin_web_tick.js DATA_DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/myapp.h"
#include "framework/headless/headless.h"
#include "framework/loop.h"
#include "scenes.h"

namespace {

struct World {
    HeadlessPlatform hl;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<Loop> loop;

    explicit World(const std::string& data) {
        ResetGlobals();
        SetUpdateRate(60);
        hl.dataRoot = data + "/";
        hl.stateDir = "/tmp";
        SetPlatform(&hl);
        app = std::make_unique<MyApp>();
        loop = std::make_unique<Loop>(hl, *app);
        loop->Create();
        loop->Pass();
        for (int i = 0; i < 200 && app->Loading > 0; ++i) loop->Pass();
        for (int i = 0; i < 120; ++i) loop->Pass();  // the menu slides in
    }
    ~World() {
        loop.reset();
        app.reset();
        SetPlatform(nullptr);
    }
};

// Median over rounds of the time per call of `tick`, in microseconds.
template <typename Tick>
double PerTick(Tick tick, HeadlessPlatform& hl) {
    constexpr int kRounds = 7, kTicks = 4000;
    std::vector<double> us;
    for (int r = 0; r < kRounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i) {
            tick();
            if (hl.channelLog.size() > 4096) hl.channelLog.clear();
        }
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kTicks);
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkin_web_tick DATA_DIR\n");
        return 2;
    }
    double menu = 0, busiest = 0;
    {
        World w(argv[1]);
        MyApp& app = *w.app;
        menu = PerTick([&] { app.OnUpdate(); }, w.hl);
    }
    {
        World w(argv[1]);
        MyApp& app = *w.app;
        app.Difficulty = 1;
        app.Mode = ModeLoadGame;
        w.loop->Pass();  // deals a board
        bench::MakeBusiest(app);
        bench::Snapshot snap;
        snap.Take(app);
        busiest = PerTick([&] {
            snap.Restore(app);
            app.OnUpdate();
        }, w.hl);
    }
    std::printf("RESULT web_tick_menu_us %.3f\nRESULT web_tick_busiest_us %.3f\n", menu, busiest);
    return 0;
}
