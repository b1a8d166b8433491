// The main loop, written once for every backend and driven by the backend's
// clock. The first pass renders before any update; each later pass waits
// until an update is due, runs the due updates (at most 7 back to back, the
// rest of a backlog is dropped) and renders once. Minimising suspends: no
// update or render until the window comes back. Closing ends the loop with no
// callback. Pass() can be driven from outside (a browser's frame callback).
#pragma once

#include "platform.h"

class Loop {
public:
    Loop(Platform& platform, App& app) : platform_(platform), app_(app) {}

    // Calls OnCreate. Must come before the first Pass.
    void Create();
    // One pass; false once the window has been closed. When `wait` is false
    // the pass does not sleep: it runs whatever is due now (a browser calls it
    // once per animation frame).
    bool Pass(bool wait = true);
    // Create, then passes until the window closes.
    void Run();

    bool Suspended() const { return suspended_; }
    long long Updates() const { return updates_; }
    long long Renders() const { return renders_; }

    static constexpr int kMaxUpdatesPerFrame = 7;

private:
    void Update();
    void Render();
    double Period() const;

    Platform& platform_;
    App& app_;
    bool created_ = false;
    bool firstPass_ = true;
    bool suspended_ = false;
    int rateBeforeSuspend_ = 60;
    double nextUpdate_ = 0.0;
    long long updates_ = 0;
    long long renders_ = 0;
};
