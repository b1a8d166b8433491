// The web backend's canvas, input, clock and saved state: see web_platform.h.
// Browser events arrive between animation frames through emscripten's HTML5
// callbacks; the page side (local storage, audio start) is web/bridge.js.
#include "web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../files/assets.h"
#include "../input/gamepad.h"
#include "../input/keys.h"
#include "../input/pixels.h"

// web/bridge.js
extern "C" {
// The caller owns the returned text and frees it with free(); null stands for no saved state.
char* velkin_state_load();
int velkin_state_save(const char* text);
void velkin_audio_watch();
int velkin_levels_held();
int velkin_level_coming(int level);
// Answers 1 for a file on its way and 2 for one out of reach; ReachFile takes every other value as
// here.
int velkin_file_reach(const char* name);
// Returns null or a block the caller frees: two 32-bit integers, width then height, followed by
// four bytes per pixel.
void* velkin_text_line(const char* text, int pixels, int maxWidth);
}

namespace {

constexpr int kDomLocationRight = 2;  // KeyboardEvent.location of the right-hand key

WebPlatform* From(void* user) { return static_cast<WebPlatform*>(user); }

// Serves both key down and key up. OnKey runs first, whatever the answer below, so a key left to
// the browser still reaches the game's key state: F5 is recorded as 116 and reloads the page as
// well.
EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
    WebPlatform* p = From(user);
    p->OnKey(e->code, e->location, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
    // True keeps the browser from acting on it (scrolling, going back).
    return !p->KeyIsBrowsers(e->code, e->ctrlKey, e->altKey, e->metaKey);
}

// The position is stored before the button, so a press counts at the place where it happened and
// not where the pointer was last seen.
EM_BOOL OnCanvasMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebPlatform* p = From(user);
    p->OnMouseMove(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) p->OnMouseButton(e->button, true);
    // A press selects no text and moves no focus.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

// The page never scrolls under the game; the wheel turns the deck box's pages.
EM_BOOL OnCanvasWheel(int, const EmscriptenWheelEvent* e, void* user) {
    From(user)->OnWheel(e->deltaY);
    return EM_TRUE;
}

// Releases are taken from the whole window, so one outside the canvas (or
// outside the page, while dragging) still lets go.
EM_BOOL OnWindowMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    From(user)->OnMouseButton(e->button, false);
    return EM_FALSE;
}

// Start is phase 0, move is 1, and both end and cancel are 2, so a touch the browser takes away is
// released like a lifted finger.
EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* user) {
    WebPlatform* p = From(user);
    int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? 0 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1 : 2;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change; passing those on would, for instance,
        // lift every finger when only one went up.
        if (t.isChanged) p->OnTouch(t.identifier, t.targetX, t.targetY, phase);
    }
    // No scrolling, no zooming, and no mouse events made up from touches.
    return EM_TRUE;
}

EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    From(user)->OnVisibility(e->hidden);
    return EM_FALSE;
}

EM_BOOL OnBlurEvent(int, const EmscriptenFocusEvent*, void* user) {
    From(user)->OnBlur();
    return EM_FALSE;
}

}  // namespace

WebPlatform::~WebPlatform() {
    audio_.Close();
    renderer_.Shutdown();
}

// The order matters: the renderer needs a current context, and FitCanvas runs before the listeners
// are set so that the first pointer event is scaled by the real canvas size and not by the initial
// 1 by 1. Audio comes last and does not affect the result.
bool WebPlatform::Open(const char* canvas) {
    canvas_ = canvas;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The game covers every pixel each frame and blends into nothing behind.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(canvas, &attrs);
    // A valid handle is positive; zero and negative values mean failure.
    if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "This browser has no WebGL 2: the game cannot be shown.\n");
        return false;
    }
    if (!renderer_.Init(nullptr)) return false;  // linked, not looked up
    renderer_.SetUploadErrorChecks(false);
    FitCanvas();

    // Each callback gets `this` as its user pointer, which From casts back, so the object has to
    // stay alive for as long as events can arrive.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyEvent);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnCanvasMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, OnCanvasMouse);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, OnCanvasWheel);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnWindowMouseUp);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouchEvent);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibilityEvent);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlurEvent);
    // The visibility callback reports changes only. A page opened in a background tab is hidden
    // from the start, so the first state has to be asked for.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = visibility.hidden;

    if (audio_.Open()) velkin_audio_watch();
    return true;
}

double WebPlatform::Now() { return emscripten_get_now() / 1000.0; }

// Keys, pointer and touches come in through callbacks; what is left to ask for once per call is
// the canvas size, the gamepad and the audio state.
void WebPlatform::PumpEvents() {
    FitCanvas();
    PollGamepad();
    PollAudioNowAndThen();
}

// Matches the canvas's pixel size to its size on the page: 800 CSS pixels at a ratio of 1.5 give
// 1200. When the element's size can't be read, the old sizes stay.
void WebPlatform::FitCanvas() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(canvas_.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    double ratio = emscripten_get_device_pixel_ratio();
    int pw = CanvasPixels(w, ratio), ph = CanvasPixels(h, ratio);
    // Stored before the early return, because the CSS size can change while the pixel size does
    // not: 1200 at ratio 1 and 800 at ratio 1.5 both give 1200. Stale values would misplace the
    // pointer.
    cssWidth_ = w;
    cssHeight_ = h;
    // Setting a canvas's size clears it, even to the size it already has, so an unchanged size
    // must stop here.
    if (pw == width_ && ph == height_) return;
    // The game notices the new size at its next render and reloads its
    // pictures at the matching resolution.
    emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
    width_ = pw;
    height_ = ph;
}

// Builds the whole joystick state anew on each call. Without a connected pad the defaults go
// through, so unplugging one releases its buttons and centres the stick.
void WebPlatform::PollGamepad() {
    std::array<bool, kJoyButtons> buttons{};
    float x = 0, y = 0;
    EmscriptenGamepadEvent pad;
    // The sample call takes the snapshot that the two calls after it read, so it must come first.
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS &&
        emscripten_get_num_gamepads() > 0 &&
        emscripten_get_gamepad_status(0, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
        // The event's button arrays hold 64 entries.
        int count = std::clamp(pad.numButtons, 0, 64);
        // A pad with the standard mapping is translated to GLFW's button order and then by
        // MapGamepadButtons. With other pads the meaning of an index is unknown, so buttons pass
        // through by number.
        if (std::strcmp(pad.mapping, "standard") == 0) {
            std::array<bool, kStandardPadButtons> standard{};
            for (int i = 0; i < std::min(count, kStandardPadButtons); ++i)
                standard[static_cast<std::size_t>(i)] = pad.digitalButton[i];
            unsigned char glfw[kGamepadButtons];
            StandardPadToGlfw(standard, glfw);
            MapGamepadButtons(glfw, buttons);
        } else {
            for (int i = 0; i < std::min(count, kJoyButtons); ++i)
                buttons[static_cast<std::size_t>(i)] = pad.digitalButton[i];
        }
        if (pad.numAxes >= 2) {
            x = static_cast<float>(pad.axis[0]);
            y = static_cast<float>(pad.axis[1]);
        }
    }
    input_.Joystick(x, y, buttons);
}

// Index 0 is shared by the mouse and the first touch slot: both write mouseX_ and mouseY_, and the
// last one to move wins.
float WebPlatform::TouchX(int index) {
    if (index == 0) return mouseX_;
    return touches_.X(index);
}

float WebPlatform::TouchY(int index) {
    if (index == 0) return mouseY_;
    return touches_.Y(index);
}

SoundRef WebPlatform::LoadSound(const std::string& path) {
    // The page's pack carries the sounds as Ogg Vorbis, a quarter of the
    // bytes of the WAV files: a WAV asked for comes from its Ogg twin.
    struct stat st {};
    // The twin is tried only when the WAV itself is missing: "a/hit.wav" loses its last three
    // characters and becomes "a/hit.ogg". With neither there, the loader gets the name that was
    // asked for.
    if (SoundKindOf(path) == SoundKind::Wav && stat(path.c_str(), &st) != 0) {
        std::string ogg = path.substr(0, path.size() - 3) + "ogg";
        if (stat(ogg.c_str(), &st) == 0) return audio_.LoadSound(ogg);
    }
    return audio_.LoadSound(path);
}

int WebPlatform::PictureLevels() { return velkin_levels_held(); }

bool WebPlatform::PictureLevelComing(int level) { return velkin_level_coming(level) != 0; }

// The page knows files by their name inside the data folder: with "./data/" as root,
// "./data/x.png" is asked for as "x.png". Paths outside that folder count as here.
AssetReach WebPlatform::ReachFile(const std::string& path) {
    if (path.compare(0, dataRoot.size(), dataRoot) != 0) return AssetReach::Here;
    const int reach = velkin_file_reach(path.c_str() + dataRoot.size());
    return reach == 1 ? AssetReach::Coming : reach == 2 ? AssetReach::Away : AssetReach::Here;
}

bool WebPlatform::SaveState(const std::string& state) {
    // A failed save (storage full or switched off) says nothing; the next
    // one tries again.
    return velkin_state_save(state.c_str()) != 0;
}

// Null becomes an empty string, and free() accepts null, so both cases share one path.
std::string WebPlatform::LoadState() {
    char* text = velkin_state_load();
    std::string state = text ? text : "";
    std::free(text);
    return state;
}

// Repeats and codes the game has no key for are dropped. The location matters because ShiftLeft
// and ShiftRight map to the same key code; only the last argument tells them apart.
void WebPlatform::OnKey(const char* domCode, unsigned long location, bool down, bool repeat) {
    if (repeat) return;
    int code = KeyCodeForDomCode(domCode);
    if (code == 0) return;
    input_.Key(code, down, location == kDomLocationRight);
}

bool WebPlatform::KeyIsBrowsers(const char* domCode, bool ctrl, bool alt, bool meta) const {
    return LeaveKeyToBrowser(KeyCodeForDomCode(domCode), ctrl, alt, meta);
}

// The browser numbers buttons 0 left, 1 middle, 2 right, while the game's codes are 4 for middle
// and 2 for right. The left button goes through SetTouchSlot0 because a finger may hold the same
// key.
void WebPlatform::OnMouseButton(int button, bool down) {
    switch (button) {
    case 0:
        mouseLeft_ = down;
        SetTouchSlot0();
        break;
    case 1: input_.Key(4, down); break;
    case 2: input_.Key(2, down); break;
    default: break;
    }
}

void WebPlatform::OnMouseMove(double cssX, double cssY) {
    mouseX_ = CssToPixels(cssX, cssWidth_, width_);
    mouseY_ = CssToPixels(cssY, cssHeight_, height_);
}

void WebPlatform::OnTouch(long id, double cssX, double cssY, int phase) {
    float x = CssToPixels(cssX, cssWidth_, width_);
    float y = CssToPixels(cssY, cssHeight_, height_);
    int slot = phase == 0 ? touches_.Down(id, x, y)
               : phase == 1 ? touches_.Move(id, x, y)
                            : touches_.Up(id);
    // No slot: either all were taken when the finger came down, or ReleaseAll has since forgotten
    // it.
    if (slot < 0) return;
    if (slot == 0) {
        mouseX_ = touches_.X(0);
        mouseY_ = touches_.Y(0);
        SetTouchSlot0();
    } else {
        input_.Key(KeyTouch0 + slot, touches_.Held(slot));
    }
}

// The left button and the finger in slot 0 hold one key together, so it is released only when both
// have let go.
void WebPlatform::SetTouchSlot0() { input_.Key(KeyMouseLeft, mouseLeft_ || touches_.Held(0)); }

// The flag and the keys are settled before the callback, since the loop pass it is there to run
// reads Minimized().
void WebPlatform::OnVisibility(bool hidden) {
    hidden_ = hidden;
    if (hidden) ReleaseAll();
    if (onVisibilityChange) onVisibilityChange();
}

void WebPlatform::OnBlur() {
    // Keys held while the page loses focus never see their release.
    ReleaseAll();
    ++focusLosses_;
}

// mouseLeft_ and touches_ must go along with the key state, or the next SetTouchSlot0 would press
// the key again from old data. A finger still on the screen is ignored until it touches anew.
void WebPlatform::ReleaseAll() {
    input_.ReleaseAll();
    mouseLeft_ = false;
    touches_.Clear();
}

ImageRef WebPlatform::TextImage(const std::string& utf8, int pixels, int maxWidth) {
    auto* line = static_cast<std::uint8_t*>(velkin_text_line(utf8.c_str(), pixels, maxWidth));
    if (!line) return nullptr;
    std::int32_t size[2];
    std::memcpy(size, line, sizeof size);
    DecodedImage image{size[0], size[1], {}};
    // The pixels start after the 8 bytes of size: a 100 by 20 line has 8000 of them. The cast
    // comes first so that the whole product is computed as size_t.
    image.rgba.assign(line + 8, line + 8 + static_cast<std::size_t>(size[0]) * size[1] * 4);
    std::free(line);
    return renderer_.MakeImage("text", std::move(image), size[0], size[1], 1, 1);
}
