// File time of every loader stage at each resolution level: the real loader
// on the headless backend (which decodes every picture and sound for real but
// uploads nothing), one stage per call as the game does it. Prints one line
// per stage and "RESULT name value" lines for tools/bench.sh.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/myapp.h"
#include "framework/headless/headless.h"

namespace {

// Times the loader by running it from scratch seven times at each of three window sizes. Each run
// resets the globals, installs its own headless platform and calls the loader 32 times on a new
// app, keeping one sample per stage and one total. Medians over the runs fill a table indexed by
// level position and stage, from which the printed table and the worst stage per level are taken.
double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Takes its own copy, so sorting leaves the caller's samples in run order. Seven samples give
// index 3, the true middle; an even count gives the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr int kStages = 32;
constexpr int kRuns = 7;

struct Level {
    int level, width, height;
};
// Window sizes that choose each level (640 by 480 is already past level 1).
constexpr Level kLevels[] = {{1, 600, 450}, {2, 800, 600}, {4, 1280, 960}};

}  // namespace

int main() {
    char tmpl[] = "/tmp/velkin-bench-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so tmpl holds the real path on success.
    std::string stateDir = mkdtemp(tmpl) ? tmpl : "/tmp";
    std::string names[kStages];
    // The first index is the position in kLevels, not the level number: level 4 is row 2.
    double ms[3][kStages] = {};
    double whole[3] = {};

    for (int li = 0; li < 3; ++li) {
        std::vector<double> samples[kStages];
        std::vector<double> totals;
        for (int run = 0; run < kRuns; ++run) {
            ResetGlobals();
            HeadlessPlatform hl;
            hl.dataRoot = std::string(VELKIN_DATA_DIR) + "/";
            hl.stateDir = stateDir;
            hl.width = kLevels[li].width;
            hl.height = kLevels[li].height;
            SetPlatform(&hl);
            {
                // The inner scope destroys the app while the platform is still installed and
                // alive.
                auto app = std::make_unique<MyApp>();
                // Set only once; the loop relies on Loader itself to move on to the next stage.
                app->Loading = 1;
                double total = 0;
                for (int stage = 1; stage <= kStages; ++stage) {
                    std::size_t opened = hl.opened.size();
                    double t0 = NowMs();
                    app->Loader();
                    double dt = NowMs() - t0;
                    samples[stage - 1].push_back(dt);
                    total += dt;
                    // A stage that opens nothing keeps an empty name; one that opens several files
                    // shows the last.
                    if (li == 0 && hl.opened.size() > opened) {
                        std::string path = hl.opened.back();
                        names[stage - 1] = path.substr(hl.dataRoot.size());
                    }
                }
                totals.push_back(total);
                // A mismatch only warns: the timings still count under the expected level.
                if (app->HDLevel != kLevels[li].level)
                    std::fprintf(stderr, "level %d expected, the loader chose %d\n",
                                 kLevels[li].level, app->HDLevel);
            }
            SetPlatform(nullptr);
        }
        for (int s = 0; s < kStages; ++s) ms[li][s] = Median(samples[s]);
        // The median of the run totals, which need not equal the sum of the stage medians.
        whole[li] = Median(totals);
    }

    std::printf("Loader stages: file time in ms (median of %d), headless decode, no upload\n",
                kRuns);
    std::printf("%5s  %-28s %9s %9s %9s\n", "stage", "file at level 1", "level 1", "level 2",
                "level 4");
    for (int s = 0; s < kStages; ++s)
        std::printf("%5d  %-28s %9.2f %9.2f %9.2f\n", s + 1, names[s].c_str(), ms[0][s],
                    ms[1][s], ms[2][s]);
    std::printf("%5s  %-28s %9.2f %9.2f %9.2f\n", "all", "", whole[0], whole[1], whole[2]);
    for (int li = 0; li < 3; ++li) {
        double worst = 0;
        int worstStage = 0;
        // The strict comparison keeps the earliest stage on a tie.
        for (int s = 0; s < kStages; ++s)
            if (ms[li][s] > worst) {
                worst = ms[li][s];
                worstStage = s + 1;
            }
        std::printf("RESULT load_total_l%d_ms %.3f\n", kLevels[li].level, whole[li]);
        std::printf("RESULT load_worst_l%d_ms %.3f\n", kLevels[li].level, worst);
        std::printf("RESULT load_worst_l%d_stage %d\n", kLevels[li].level, worstStage);
    }
    std::error_code ec;
    // The shared fallback directory must never be deleted; ec keeps a failed removal from
    // throwing.
    if (stateDir != "/tmp") std::filesystem::remove_all(stateDir, ec);
    return 0;
}
