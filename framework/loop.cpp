/*
 * Drives the app from the platform's clock: Run creates the app and repeats Pass, which pumps
 * events, deals with closing and minimising, then runs the updates that are due and renders once.
 * nextUpdate_ carries the schedule from one pass to the next. Each update and each render is
 * bracketed by the platform's begin and end calls.
 */
#include "loop.h"

double Loop::Period() const {
    int rate = UpdateRate();
    return 1.0 / (rate > 0 ? rate : 1);
}

void Loop::Create() {
    if (created_) return;
    created_ = true;
    app_.OnCreate();
}

void Loop::Update() {
    platform_.BeginUpdate();
    app_.OnUpdate();
    platform_.EndUpdate();
    ++updates_;
}

void Loop::Render() {
    platform_.BeginFrame();
    app_.OnRender();
    platform_.EndFrame();
    ++renders_;
}

bool Loop::Pass(bool wait) {
    if (!created_) Create();
    platform_.PumpEvents();
    if (platform_.CloseRequested()) return false;

    bool minimized = platform_.Minimized();
    if (!suspended_ && minimized) {
        suspended_ = true;
        app_.OnSuspend();
        // Read after OnSuspend has run and put back before OnResume, so a rate the app sets in
        // OnResume stands.
        rateBeforeSuspend_ = UpdateRate();
        platform_.PauseAudio();
    }
    if (suspended_) {
        if (minimized) {
            if (wait) platform_.WaitEvents();
            return !platform_.CloseRequested();
        }
        suspended_ = false;
        SetUpdateRate(rateBeforeSuspend_);
        platform_.ResumeAudio();
        app_.OnResume();
        // Time spent minimised is not owed as a backlog of updates.
        nextUpdate_ = platform_.Now() + Period();
    }

    if (firstPass_) {
        firstPass_ = false;
        Render();
        nextUpdate_ = platform_.Now() + Period();
        return true;
    }

    if (wait) {
        platform_.WaitUntil(nextUpdate_);
        // A close or minimise during the wait is handled by the next pass.
        platform_.PumpEvents();
        if (platform_.CloseRequested()) return false;
        if (platform_.Minimized()) return true;
    }
    double now = platform_.Now();
    if (now < nextUpdate_) return true;

    int ran = 0;
    while (now >= nextUpdate_ && ran < kMaxUpdatesPerFrame) {
        Update();
        ++ran;
        nextUpdate_ += Period();
    }
    // Still behind after the full run of updates: with ten due, seven have run and the rest are
    // dropped by restarting the schedule from now.
    if (now >= nextUpdate_) nextUpdate_ = now + Period();
    Render();
    return true;
}

void Loop::Run() {
    Create();
    while (Pass()) {
    }
}
