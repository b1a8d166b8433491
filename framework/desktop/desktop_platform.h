// The desktop backend: a GLFW 3.3 window with an OpenGL 3.3 core context,
// its keyboard, mouse and joystick 0 events, the clock and the state file (in
// the working folder or the player's own, files/paths.h). The renderer, the
// sound channels and the key state are the ones the web backend has too
// (windowed_platform.h). One window, one joystick, no real touch screens
// (touch slot 0 is the left mouse button at the cursor).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "../files/paths.h"
#include "../platform.h"
#include "../windowed_platform.h"

struct GLFWwindow;
class FileChooser;

class DesktopPlatform : public WindowedPlatform {
public:
    DesktopPlatform();
    ~DesktopPlatform() override;

    // Opens the window (and its context) and the audio device. False, with a
    // line on stderr, when no window can be had; a missing audio device only
    // means silence. With `fullscreen` it starts filling its monitor, as F11
    // leaves it (F11 then brings the window, centred).
    bool Open(const char* title, int width, int height, bool fullscreen = false);
    // The pictures the window's frame and the task bar show, from the data
    // folder, one per size. Files that cannot be read are left out; with
    // none the system's own icon stays.
    void SetIcon(std::initializer_list<const char*> names);
    // Releases the audio device first (so buffered sound is flushed), then
    // the window.
    void Close();
    // Where SaveState and LoadState go; the working folder unless set.
    void SetStatePlace(StatePlace place) { state_ = std::move(place); }
    // Safe to call from a signal handler: the loop ends at its next pass.
    static void RequestQuit();
    // Opens the desktop's file chooser for pictures; those picked arrive as
    // if dropped on the window (TakeDrops), a few frames later. Where no
    // chooser can be shown, `unavailable` is called instead, from PumpEvents.
    // Cancelling does nothing; a second ask while one is open is ignored.
    void ChoosePictures(std::function<void()> unavailable);

    double Now() override;
    void WaitUntil(double t) override;

    void PumpEvents() override;
    void WaitEvents() override;
    bool CloseRequested() override;
    bool Minimized() override { return minimized_; }
    int FocusLosses() override { return focusLosses_; }
    std::vector<std::string> TakeDrops() override { return std::exchange(drops_, {}); }
    int TakeWheel() override;
    std::string TakeTyped() override { return std::exchange(typed_, {}); }
    int DeviceWidth() override { return fbWidth_; }
    int DeviceHeight() override { return fbHeight_; }

    float MouseX() override;
    float MouseY() override;
    float TouchX(int index) override { return index == 0 ? MouseX() : 0.0f; }
    float TouchY(int index) override { return index == 0 ? MouseY() : 0.0f; }

    // The drawing calls between the two go straight to the renderer (windowed_platform.h).
    void BeginFrame() override;
    void EndFrame() override;

    ImageRef TextImage(const std::string& utf8, int pixels, int maxWidth) override;

    bool SaveState(const std::string& state) override;
    std::string LoadState() override;

private:
    static DesktopPlatform* From(GLFWwindow* window);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnIconify(GLFWwindow* window, int iconified);
    static void OnFocus(GLFWwindow* window, int focused);
    static void OnDrop(GLFWwindow* window, int count, const char** paths);
    static void OnScroll(GLFWwindow* window, double dx, double dy);
    static void OnChar(GLFWwindow* window, unsigned int codepoint);
    static void OnRefresh(GLFWwindow* window);
    static void OnFramebufferSize(GLFWwindow* window, int width, int height);
    static void OnWindowSize(GLFWwindow* window, int width, int height);

    void PollJoystick();
    void ToggleFullscreen();

    GLFWwindow* window_ = nullptr;
    bool partialShow_ = false;  // the window can show a box of the back buffer
    bool minimized_ = false;
    int focusLosses_ = 0;
    std::vector<std::string> drops_;
    double wheel_ = 0;  // notches not yet taken; touchpads give fractions
    std::string typed_;  // not yet taken; bounded, as nobody may be asking
    int fbWidth_ = 0, fbHeight_ = 0;  // pixels
    int winWidth_ = 0, winHeight_ = 0;  // window units, what the cursor is in
    double cursorX_ = 0, cursorY_ = 0;  // window units
    // Where the window was before F11 made it fill its monitor.
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    StatePlace state_;
    std::unique_ptr<FileChooser> chooser_;  // made on first use
    std::function<void()> noChooser_;
};
