// The desktop backend's window, input, clock and state file: see
// desktop_platform.h.
#include "desktop_platform.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <time.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <utility>
#include <vector>

#include "../files/assets.h"
#include "../input/keys.h"
#include "../input/pixels.h"
#include "../words/text_line.h"
#include "file_chooser.h"
#include "partial_show.h"

namespace {

volatile std::sig_atomic_t g_quit = 0;
// Typed text kept for a field that may not be asking: a few lines' worth.
constexpr std::size_t kTypedMax = 1024;

void ReportGlfwError(int code, const char* text) {
    std::fprintf(stderr, "GLFW error %d: %s\n", code, text ? text : "");
}

void SleepSeconds(double s) {
    if (s <= 0) return;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(s);
    ts.tv_nsec = static_cast<long>((s - static_cast<double>(ts.tv_sec)) * 1e9);
    nanosleep(&ts, nullptr);
}

// The monitor that holds most of the window, for the fullscreen toggle.
GLFWmonitor* MonitorOf(GLFWwindow* window) {
    int wx, wy, ww, wh;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetWindowSize(window, &ww, &wh);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* best = glfwGetPrimaryMonitor();
    long long bestArea = 0;
    for (int i = 0; i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (!mode) continue;
        int mx, my;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        long long w = std::min(wx + ww, mx + mode->width) - std::max(wx, mx);
        long long h = std::min(wy + wh, my + mode->height) - std::max(wy, my);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = monitors[i];
        }
    }
    return best;
}

}  // namespace

DesktopPlatform::DesktopPlatform() = default;
DesktopPlatform::~DesktopPlatform() { Close(); }

void DesktopPlatform::ChoosePictures(std::function<void()> unavailable) {
    noChooser_ = std::move(unavailable);
    if (!chooser_)
        chooser_ = std::make_unique<FileChooser>(
            [this](std::vector<std::string> paths) {
                for (std::string& path : paths) drops_.push_back(std::move(path));
            },
            [this] {
                if (noChooser_) noChooser_();
            });
    chooser_->AskForPictures("Pictures for a deck");
}

void DesktopPlatform::RequestQuit() { g_quit = 1; }

bool DesktopPlatform::Open(const char* title, int width, int height, bool fullscreen) {
#ifdef __GLIBC__
    // A software OpenGL allocates and frees a picture-sized buffer or two on
    // every frame. With glibc's moving defaults those blocks are sometimes
    // mapped and unmapped each time, and every frame then pays for fresh
    // zeroed pages (seen here: a frame taking three times as long, in some
    // runs and not others). Fixed limits keep such blocks in the heap.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    // The sound device opens while the window does: the first sound is
    // played long after both.
    audio_.OpenSoon();
    glfwSetErrorCallback(ReportGlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "Cannot open a window: no display.\n");
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    // Hidden until it stands in the middle of the screen.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (!window_) {
        std::fprintf(stderr, "Cannot open a window with OpenGL 3.3.\n");
        glfwTerminate();
        return false;
    }
    glfwSetWindowUserPointer(window_, this);
    glfwMakeContextCurrent(window_);
    // The loop paces itself by the clock; a driver that blocks in the swap
    // would only add its own wait on top.
    glfwSwapInterval(0);
    if (!renderer_.Init(glfwGetProcAddress)) {
        glfwDestroyWindow(window_);
        window_ = nullptr;
        glfwTerminate();
        return false;
    }

    // Frames that change in a few places are then drawn and shown only
    // there, not copied whole to the screen.
    partialShow_ = CanShowPart(window_);
    renderer_.SetPartialShow(partialShow_);

    if (GLFWmonitor* primary = glfwGetPrimaryMonitor()) {
        int ax, ay, aw, ah;
        glfwGetMonitorWorkarea(primary, &ax, &ay, &aw, &ah);
        if (aw <= 0 || ah <= 0) {
            const GLFWvidmode* mode = glfwGetVideoMode(primary);
            glfwGetMonitorPos(primary, &ax, &ay);
            aw = mode ? mode->width : width;
            ah = mode ? mode->height : height;
        }
        glfwSetWindowPos(window_, ax + (aw - width) / 2, ay + (ah - height) / 2);
    }

    glfwSetKeyCallback(window_, OnKey);
    glfwSetMouseButtonCallback(window_, OnMouseButton);
    glfwSetCursorPosCallback(window_, OnCursor);
    glfwSetWindowIconifyCallback(window_, OnIconify);
    glfwSetWindowFocusCallback(window_, OnFocus);
    glfwSetDropCallback(window_, OnDrop);
    glfwSetScrollCallback(window_, OnScroll);
    glfwSetCharCallback(window_, OnChar);
    glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
    glfwSetWindowSizeCallback(window_, OnWindowSize);
    glfwSetWindowRefreshCallback(window_, OnRefresh);
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    glfwGetWindowSize(window_, &winWidth_, &winHeight_);
    // Straight to the whole screen, never shown as a window first: a window
    // manager still placing the window would lose it (left unmapped).
    if (fullscreen) ToggleFullscreen();
    glfwShowWindow(window_);
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);

    return true;
}

void DesktopPlatform::SetIcon(std::initializer_list<const char*> names) {
    if (!window_) return;
    std::vector<DecodedImage> pictures;
    for (const char* name : names) {
        DecodedImage picture;
        if (DecodeImageFile(ResolveAssetPath(name, dataRoot), picture)) pictures.push_back(std::move(picture));
    }
    if (pictures.empty()) return;
    std::vector<GLFWimage> icons;
    for (DecodedImage& p : pictures) icons.push_back({p.width, p.height, p.rgba.data()});
    glfwSetWindowIcon(window_, static_cast<int>(icons.size()), icons.data());
}

void DesktopPlatform::Close() {
    // An open chooser closes with the game, and answers no one.
    chooser_.reset();
    audio_.Close();
    if (window_) {
        renderer_.Shutdown();
        glfwDestroyWindow(window_);
        window_ = nullptr;
        glfwTerminate();
    }
}

double DesktopPlatform::Now() { return glfwGetTime(); }

void DesktopPlatform::WaitUntil(double t) {
    // Sleep in the event wait (so input is handled as it comes) until just
    // before the due time, then sleep the rest: the timer of the event wait
    // can be late by a millisecond, a plain sleep only by some microseconds.
    // No spinning: it would cost more CPU than the whole idle game.
    constexpr double kWakeEarly = 0.002;
    for (;;) {
        if (CloseRequested() || minimized_) return;
        double left = t - Now();
        if (left <= 0) return;
        if (left > kWakeEarly && window_)
            glfwWaitEventsTimeout(left - kWakeEarly);
        else
            SleepSeconds(left);
    }
}

void DesktopPlatform::PumpEvents() {
    if (!window_) return;
    glfwPollEvents();
    // The file chooser's answer comes over D-Bus, through GLib's main context.
    if (chooser_) chooser_->Pump();
    PollJoystick();
    PollAudioNowAndThen();
}

void DesktopPlatform::WaitEvents() {
    if (!window_) return;
    // Not an endless wait: a signal does not wake the event wait, and the
    // quit it asks for must still be seen.
    glfwWaitEventsTimeout(0.25);
}

bool DesktopPlatform::CloseRequested() {
    return g_quit != 0 || !window_ || glfwWindowShouldClose(window_);
}

float DesktopPlatform::MouseX() { return WindowToPixels(cursorX_, winWidth_, fbWidth_); }
float DesktopPlatform::MouseY() { return WindowToPixels(cursorY_, winHeight_, fbHeight_); }

void DesktopPlatform::BeginFrame() {
    if (window_) glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    renderer_.BeginFrame(fbWidth_, fbHeight_);
}

void DesktopPlatform::EndFrame() {
    // A frame the renderer skipped (the same as the one on screen) has
    // nothing to present.
    const GlRenderer::Shown shown = renderer_.EndFrame();
    if (!shown.any || !window_) return;
    if (shown.whole || !partialShow_)
        glfwSwapBuffers(window_);
    else
        ShowPart(window_, shown.x, shown.y, shown.width, shown.height);
}

bool DesktopPlatform::SaveState(const std::string& state) {
    // A failed save says nothing; the next one tries again.
    return state_.Save(state);
}

std::string DesktopPlatform::LoadState() { return state_.Load(); }

DesktopPlatform* DesktopPlatform::From(GLFWwindow* window) {
    return static_cast<DesktopPlatform*>(glfwGetWindowUserPointer(window));
}

void DesktopPlatform::OnKey(GLFWwindow* window, int key, int, int action, int) {
    DesktopPlatform* p = From(window);
    if (!p) return;
    if (action != GLFW_RELEASE && p->typed_.size() < kTypedMax) {
        if (key == GLFW_KEY_BACKSPACE) p->typed_ += kTypedBackspace;
        if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) p->typed_ += kTypedEnter;
        if (key == GLFW_KEY_ESCAPE) p->typed_ += kTypedEscape;
    }
    if (action == GLFW_REPEAT) return;
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) p->ToggleFullscreen();
    int code = KeyCodeForGlfwKey(key);
    if (code == 0) return;
    p->input_.Key(code, action == GLFW_PRESS,
                  key == GLFW_KEY_RIGHT_SHIFT || key == GLFW_KEY_RIGHT_CONTROL);
}

void DesktopPlatform::OnChar(GLFWwindow* window, unsigned int cp) {
    DesktopPlatform* p = From(window);
    if (!p || p->typed_.size() >= kTypedMax || cp < 0x20 || (cp >= 0x7f && cp < 0xa0) ||
        (cp >= 0xd800 && cp < 0xe000) || cp > 0x10ffff)
        return;
    std::string& t = p->typed_;
    if (cp < 0x80) {
        t += static_cast<char>(cp);
    } else if (cp < 0x800) {
        t += static_cast<char>(0xc0 | (cp >> 6));
        t += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        t += static_cast<char>(0xe0 | (cp >> 12));
        t += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        t += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        t += static_cast<char>(0xf0 | (cp >> 18));
        t += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        t += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        t += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

void DesktopPlatform::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    DesktopPlatform* p = From(window);
    if (!p) return;
    int code = button == GLFW_MOUSE_BUTTON_LEFT     ? KeyMouseLeft
               : button == GLFW_MOUSE_BUTTON_RIGHT  ? 2
               : button == GLFW_MOUSE_BUTTON_MIDDLE ? 4
                                                    : 0;
    if (code) p->input_.Key(code, action == GLFW_PRESS);
}

void DesktopPlatform::OnCursor(GLFWwindow* window, double x, double y) {
    if (DesktopPlatform* p = From(window)) {
        p->cursorX_ = x;
        p->cursorY_ = y;
    }
}

void DesktopPlatform::OnIconify(GLFWwindow* window, int iconified) {
    if (DesktopPlatform* p = From(window)) {
        p->minimized_ = iconified == GLFW_TRUE;
        p->renderer_.Invalidate();
    }
}

void DesktopPlatform::OnFocus(GLFWwindow* window, int focused) {
    // GLFW lets go of every held key itself when the focus goes.
    if (DesktopPlatform* p = From(window); p && focused == GLFW_FALSE) ++p->focusLosses_;
}

void DesktopPlatform::OnDrop(GLFWwindow* window, int count, const char** paths) {
    // A thousand files at once are kept as they come; the game decides how
    // many it reads.
    if (DesktopPlatform* p = From(window))
        for (int i = 0; i < count; ++i)
            if (paths[i]) p->drops_.emplace_back(paths[i]);
}

void DesktopPlatform::OnScroll(GLFWwindow* window, double, double dy) {
    if (DesktopPlatform* p = From(window)) p->wheel_ -= dy;  // GLFW's positive is away
}

int DesktopPlatform::TakeWheel() {
    const int steps = static_cast<int>(wheel_);  // whole notches; the rest waits
    wheel_ -= steps;
    return steps;
}

void DesktopPlatform::OnRefresh(GLFWwindow* window) {
    // Uncovered or shown again: the window needs its picture back.
    if (DesktopPlatform* p = From(window)) p->renderer_.Invalidate();
}

void DesktopPlatform::OnFramebufferSize(GLFWwindow* window, int width, int height) {
    if (DesktopPlatform* p = From(window)) {
        p->fbWidth_ = width;
        p->fbHeight_ = height;
    }
}

void DesktopPlatform::OnWindowSize(GLFWwindow* window, int width, int height) {
    if (DesktopPlatform* p = From(window)) {
        p->winWidth_ = width;
        p->winHeight_ = height;
    }
}

void DesktopPlatform::PollJoystick() {
    std::array<bool, kJoyButtons> buttons{};
    float x = 0, y = 0;
    GLFWgamepadstate pad;
    if (glfwJoystickIsGamepad(GLFW_JOYSTICK_1) && glfwGetGamepadState(GLFW_JOYSTICK_1, &pad)) {
        MapGamepadButtons(pad.buttons, buttons);
        x = pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
        y = pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    } else if (glfwJoystickPresent(GLFW_JOYSTICK_1)) {
        int count = 0;
        const unsigned char* raw = glfwGetJoystickButtons(GLFW_JOYSTICK_1, &count);
        for (int i = 0; raw && i < count && i < kJoyButtons; ++i)
            buttons[static_cast<std::size_t>(i)] = raw[i] == GLFW_PRESS;
        const float* axes = glfwGetJoystickAxes(GLFW_JOYSTICK_1, &count);
        if (axes && count >= 2) {
            x = axes[0];
            y = axes[1];
        }
    }
    input_.Joystick(x, y, buttons);
}

void DesktopPlatform::ToggleFullscreen() {
    if (!window_) return;
    if (glfwGetWindowMonitor(window_)) {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
        return;
    }
    GLFWmonitor* monitor = MonitorOf(window_);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    // The monitor's own mode: no mode switch, just a window without borders
    // that covers it.
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

ImageRef DesktopPlatform::TextImage(const std::string& utf8, int pixels, int maxWidth) {
    Picture line = SetLine(utf8, pixels, maxWidth);
    if (line.Empty()) return nullptr;
    const int w = line.width, h = line.height;
    return renderer_.MakeImage("text", DecodedImage{w, h, std::move(line.rgba)}, w, h, 1, 1);
}
