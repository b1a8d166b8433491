// The web backend: a WebGL 2 canvas that fills the page at the screen's own
// pixel density, keyboard, mouse, touch and gamepad 0 events, the browser's
// clock, the state string in the page's local storage and the data folder's
// picture levels as the page fetches them. The renderer, the OpenAL sound
// channels and the key state are the ones the desktop has too
// (windowed_platform.h).
// The browser owns the loop: app/main_web.cpp drives Loop::Pass once per
// animation frame. A hidden page counts as minimised. Nothing closes it
// from inside: the loop ends with the page.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "../input/touch_slots.h"
#include "../platform.h"
#include "../windowed_platform.h"

class WebPlatform : public WindowedPlatform {
public:
    WebPlatform() = default;
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Makes a WebGL 2 context on the canvas (a CSS selector), listens for
    // input and opens the audio device. False, with a line on stderr, when
    // the browser has no WebGL 2; no audio only means silence.
    bool Open(const char* canvas);

    // Called right after the page was hidden or shown: the browser stops
    // animation frames while hidden, so the loop must run one pass now to
    // suspend (and save) before the page may go away.
    std::function<void()> onVisibilityChange;

    double Now() override;
    void WaitUntil(double) override {}  // never asked: the loop does not wait here

    void PumpEvents() override;
    bool CloseRequested() override { return false; }
    bool Minimized() override { return hidden_; }
    int FocusLosses() override { return focusLosses_; }
    int TakeWheel() override { return std::exchange(wheel_, 0); }
    void OnWheel(double dy) { wheel_ += dy > 0 ? 1 : dy < 0 ? -1 : 0; }  // a notch per event
    int DeviceWidth() override { return width_; }
    int DeviceHeight() override { return height_; }

    float MouseX() override { return mouseX_; }
    float MouseY() override { return mouseY_; }
    float TouchX(int index) override;
    float TouchY(int index) override;

    // The drawing calls between the two go straight to the renderer (windowed_platform.h).
    void BeginFrame() override { renderer_.BeginFrame(width_, height_); }
    void EndFrame() override { renderer_.EndFrame(); }  // the browser shows it

    SoundRef LoadSound(const std::string& path) override;
    ImageRef TextImage(const std::string& utf8, int pixels, int maxWidth) override;
    int PictureLevels() override;
    bool PictureLevelComing(int level) override;
    AssetReach ReachFile(const std::string& path) override;

    bool SaveState(const std::string& state) override;
    std::string LoadState() override;

    // Event handlers, for the browser callbacks in web_platform.cpp.
    void OnKey(const char* domCode, unsigned long location, bool down, bool repeat);
    bool KeyIsBrowsers(const char* domCode, bool ctrl, bool alt, bool meta) const;
    void OnMouseButton(int button, bool down);
    void OnMouseMove(double cssX, double cssY);
    void OnTouch(long id, double cssX, double cssY, int phase);  // 0 down, 1 move, 2 up
    void OnVisibility(bool hidden);
    void OnBlur();
    void ReleaseAll();

private:
    void FitCanvas();
    void PollGamepad();
    void SetTouchSlot0();

    std::string canvas_;
    TouchSlots touches_;
    bool hidden_ = false;
    int focusLosses_ = 0;
    int wheel_ = 0;
    int width_ = 1, height_ = 1;          // canvas pixels
    double cssWidth_ = 1, cssHeight_ = 1;  // what pointer positions come in
    float mouseX_ = 0, mouseY_ = 0;        // canvas pixels
    bool mouseLeft_ = false;
};
