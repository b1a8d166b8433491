// Start-up of the desktop game: open the window and the audio device, make
// the one game object and run the loop until the window is closed (or the
// process is asked to stop). Reads no arguments and no environment.
#include <signal.h>
#include <memory>

#include "../framework/desktop/desktop_platform.h"
#include "../framework/loop.h"
#include "myapp.h"

namespace {
void StopOnSignal(int) { DesktopPlatform::RequestQuit(); }
}  // namespace

int main() {
    // SIGINT and SIGTERM end the loop like closing the window: no callback,
    // no save, the audio device closed properly.
    struct sigaction sa = {};
    sa.sa_handler = StopOnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    DesktopPlatform platform;
    if (!platform.Open("Velkin Game", 640, 480)) return 1;
    platform.SetIcon({"icon.png", "icon-hd.png", "icon-hd2.png"});
    SetPlatform(&platform);
    {
        auto app = std::make_unique<MyApp>();
        Loop loop(platform, *app);
        loop.Run();
        // The game object goes while the window and the device still stand,
        // so its pictures and sounds are released where they live.
    }
    SetPlatform(nullptr);
    platform.Close();
    return 0;
}
