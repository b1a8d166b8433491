// Any bytes as the saved-state string. Load must leave the settings within
// their bounds, and whatever it kept must survive a save and a second load
// unchanged: the string Save writes is always read back whole, with every
// checksum valid.
#include <cstdint>
#include <memory>
#include <string>

#include "core/myapp.h"
#include "framework/headless/headless.h"
#include "fuzz_check.h"

namespace {

// The state string comes from the fuzzer instead of a file, and a save is
// kept in memory.
class StatePlatform : public HeadlessPlatform {
public:
    std::string LoadState() override { return loaded; }
    bool SaveState(const std::string& state) override {
        saved = state;
        return true;
    }
    std::string loaded, saved;
};

// The saved fields as OnCreate leaves them just before it loads, on an
// application object kept across inputs (a fresh one per input is slow).
MyApp& FirstRunApp(std::unique_ptr<MyApp>& app) {
    if (!app) app = std::make_unique<MyApp>();
    app->Settings.fill(0);
    app->Settings[5] = 1;
    app->Settings[1] = 1;
    app->Badges.fill(false);
    app->Scores.fill(0);
    app->Deck = 1;
    return *app;
}

void CheckBounds(const MyApp& app) {
    FUZZ_CHECK(app.Settings[1] >= 1 && app.Settings[1] <= 8);
    FUZZ_CHECK(app.Deck == app.Settings[1]);
    FUZZ_CHECK(app.Settings[10] >= 64 && app.Settings[11] >= 64 && app.Settings[12] >= 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static StatePlatform platform;
    DebugMode = 0;  // no state lines on stdout for every input
    SetPlatform(&platform);

    platform.loaded.assign(reinterpret_cast<const char*>(data), size);
    static std::unique_ptr<MyApp> firstApp, secondApp;
    MyApp* first = &FirstRunApp(firstApp);
    first->Load();
    CheckBounds(*first);
    first->Save();
    const std::string written = platform.saved;

    // 98 numbers, each closed by "|".
    int bars = 0;
    for (char c : written) bars += c == '|';
    FUZZ_CHECK(bars == 98 && !written.empty() && written.back() == '|');

    platform.loaded = written;
    MyApp* second = &FirstRunApp(secondApp);
    second->Load();
    FUZZ_CHECK(second->Settings == first->Settings);
    FUZZ_CHECK(second->Badges == first->Badges);
    FUZZ_CHECK(second->Scores == first->Scores);
    FUZZ_CHECK(second->Deck == first->Deck);
    second->Save();
    FUZZ_CHECK(platform.saved == written);
    return 0;
}
