// Cost of one OnUpdate on the headless backend: the main menu at rest, and
// the busiest game tick. Also counts the heap allocations one tick makes.
// Prints Google Benchmark's table, then "RESULT name value" lines for
// tools/bench.sh.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "core/myapp.h"
#include "framework/headless/headless.h"
#include "framework/loop.h"
#include "scenes.h"

// ---- counting allocations ----

// The deletes below free what the news above took from malloc; GCC cannot
// see the pairing once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
long long g_allocations = 0;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The whole game on the headless backend with the real data folder, loaded
// and showing the main menu.
struct World {
    std::string stateDir;
    HeadlessPlatform hl;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<Loop> loop;

    World() {
        char tmpl[] = "/tmp/velkin-bench-XXXXXX";
        stateDir = mkdtemp(tmpl) ? tmpl : "/tmp";
        ResetGlobals();
        SetUpdateRate(60);
        hl.dataRoot = std::string(VELKIN_DATA_DIR) + "/";
        hl.stateDir = stateDir;
        SetPlatform(&hl);
        app = std::make_unique<MyApp>();
        loop = std::make_unique<Loop>(hl, *app);
        loop->Create();
        loop->Pass();
        for (int i = 0; i < 200 && app->Loading > 0; ++i) loop->Pass();
        // Let the menu finish sliding in.
        for (int i = 0; i < 120; ++i) loop->Pass();
    }
    ~World() {
        loop.reset();
        app.reset();
        SetPlatform(nullptr);
        std::error_code ec;
        if (stateDir != "/tmp") std::filesystem::remove_all(stateDir, ec);
    }
    // The sound log of the headless backend grows with every sound; keep
    // it from growing without end (clear keeps its storage).
    void TrimLog() {
        if (hl.channelLog.size() > 4096) hl.channelLog.clear();
    }
};

void Report(benchmark::State& state, long long allocs, int records) {
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["records"] = records;
}

void BM_MenuTick(benchmark::State& state) {
    World w;
    MyApp& app = *w.app;
    app.OnUpdate();
    long long before = g_allocations;
    for (auto _ : state) {
        app.OnUpdate();
        benchmark::DoNotOptimize(app.DrawLen);
        w.TrimLog();
    }
    Report(state, g_allocations - before, app.DrawLen / kRecordFloats);
}

void BM_BusiestGameTick(benchmark::State& state) {
    World w;
    MyApp& app = *w.app;
    app.Difficulty = 1;
    app.Mode = ModeLoadGame;
    w.loop->Pass();  // deals a board
    bench::MakeBusiest(app);
    bench::Snapshot snap;
    snap.Take(app);
    // The same tick twice must record the same picture, or the snapshot
    // misses something that the tick changes.
    app.OnUpdate();
    const int len = app.DrawLen;
    auto first = app.DrawList;
    snap.Restore(app);
    app.OnUpdate();
    if (app.DrawLen != len || app.DrawList != first) {
        state.SkipWithError("the busiest tick is not repeatable");
        return;
    }
    long long before = g_allocations;
    for (auto _ : state) {
        snap.Restore(app);
        app.OnUpdate();
        benchmark::DoNotOptimize(app.DrawLen);
        w.TrimLog();
    }
    Report(state, g_allocations - before, app.DrawLen / kRecordFloats);
}

// What putting the busiest state back costs; included in the tick above.
void BM_BusiestRestoreOnly(benchmark::State& state) {
    World w;
    MyApp& app = *w.app;
    app.Mode = ModeLoadGame;
    w.loop->Pass();
    bench::MakeBusiest(app);
    bench::Snapshot snap;
    snap.Take(app);
    for (auto _ : state) {
        snap.Restore(app);
        benchmark::DoNotOptimize(app.Board.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MenuTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestGameTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestRestoreOnly)->Unit(benchmark::kMicrosecond);

// Passes everything to the console and keeps the medians for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // no colours: the output is parsed
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            std::string name = r.run_name.function_name;
            // Real time per iteration in microseconds.
            double us = r.GetAdjustedRealTime() *
                        (r.time_unit == benchmark::kMicrosecond   ? 1.0
                         : r.time_unit == benchmark::kNanosecond  ? 1e-3
                         : r.time_unit == benchmark::kMillisecond ? 1e3
                                                                  : 1e6);
            results[name + "_us"] = us;
            for (const auto& [key, counter] : r.counters) results[name + "_" + key] = counter.value;
        }
    }
    std::map<std::string, double> results;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    for (const auto& [name, value] : collector.results)
        std::printf("RESULT %s %.4f\n", name.c_str(), value);
    return 0;
}
