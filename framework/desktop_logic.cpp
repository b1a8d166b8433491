// Desktop backend logic that needs no display: see desktop_logic.h. GLFW's
// header is read for its key and button numbers only; nothing here calls it.
#include "desktop_logic.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// Turns raw input into the game's own terms and shapes into vertices, and brings sound settings
// into range, without calling any window, GL or sound function. Most functions depend on their
// arguments alone; the two classes keep state between calls. PressLatch collects key events as
// they come and shows them to the game one update at a time, between BeginUpdate and EndUpdate.
// TriangleBatch queues triangles from Quad and Ellipse and passes them to its callback, and the
// caller must end with Finish or the last ones are never drawn.
int KeyCodeForGlfwKey(int key) {
    // Printable keys share their codes with ASCII: capital letters, digits,
    // space.
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) ||
        key == GLFW_KEY_SPACE)
        return key;
    // GLFW numbers these keys without gaps, so an offset is enough: F5 gives 112 + 4 = 116, and
    // keypad 7 in the next line gives 96 + 7 = 103.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_BACKSPACE: return KeyBackspace;
    case GLFW_KEY_TAB: return 9;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return KeyEnter;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return KeyShift;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return KeyControl;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return 18;
    case GLFW_KEY_PAUSE: return 19;
    case GLFW_KEY_CAPS_LOCK: return 20;
    case GLFW_KEY_ESCAPE: return KeyEscape;
    case GLFW_KEY_PAGE_UP: return 33;
    case GLFW_KEY_PAGE_DOWN: return 34;
    case GLFW_KEY_END: return 35;
    case GLFW_KEY_HOME: return 36;
    case GLFW_KEY_LEFT: return KeyArrowLeft;
    case GLFW_KEY_UP: return KeyArrowUp;
    case GLFW_KEY_RIGHT: return KeyArrowRight;
    case GLFW_KEY_DOWN: return KeyArrowDown;
    case GLFW_KEY_INSERT: return 45;
    case GLFW_KEY_DELETE: return KeyDelete;
    default: return 0;
    }
}

// Every entry of out is written: those from 15 up have no button behind them and stay false.
void MapGamepadButtons(const unsigned char (&pad)[kGamepadButtons],
                       std::array<bool, kJoyButtons>& out) {
    out.fill(false);
    auto down = [&](int b) { return pad[b] == GLFW_PRESS; };
    out[0] = down(GLFW_GAMEPAD_BUTTON_A);
    out[1] = down(GLFW_GAMEPAD_BUTTON_B);
    out[2] = down(GLFW_GAMEPAD_BUTTON_X);
    out[3] = down(GLFW_GAMEPAD_BUTTON_Y);
    out[4] = down(GLFW_GAMEPAD_BUTTON_LEFT_BUMPER);
    out[5] = down(GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER);
    out[6] = down(GLFW_GAMEPAD_BUTTON_BACK);
    // Button 7 is the game's "back" (pause, close a box): players reach for
    // Start to pause and for Back/Select to leave, so either one holds it.
    out[7] = down(GLFW_GAMEPAD_BUTTON_START) || down(GLFW_GAMEPAD_BUTTON_BACK);
    // The game's order is left, up, right, down, which differs from GLFW's up, right, down, left,
    // so these can't be copied in a loop.
    out[8] = down(GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
    out[9] = down(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    out[10] = down(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    out[11] = down(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    out[12] = down(GLFW_GAMEPAD_BUTTON_GUIDE);
    out[13] = down(GLFW_GAMEPAD_BUTTON_LEFT_THUMB);
    out[14] = down(GLFW_GAMEPAD_BUTTON_RIGHT_THUMB);
}

// Only the change from up to down counts as a press, so repeated down events for a held key don't
// mark it again. Codes out of range are ignored.
void PressLatch::Set(int code, bool down) {
    if (!Valid(code)) return;
    if (down && !live_[code]) pressed_[code] = true;
    live_[code] = down;
}

// A key that goes down and up before this call has live_ false but pressed_ true; it moves to
// latched_ and reads as held until EndUpdate. Events that arrive during the update go into the
// emptied pressed_ and wait for the next one.
void PressLatch::BeginUpdate() {
    latched_ = pressed_;
    pressed_.fill(false);
}

void PressLatch::EndUpdate() { latched_.fill(false); }

bool PressLatch::Held(int code) const { return Valid(code) && (live_[code] || latched_[code]); }

// Clears only the live state, so a press not yet seen by an update still gets its one update.
void PressLatch::ReleaseAll() { live_.fill(false); }

// At 400 in a window 800 wide with 1600 framebuffer pixels the result is 800. A size of 0, as for
// a minimised window, returns the value unscaled rather than dividing by zero.
float WindowToPixels(double v, int windowSize, int framebufferSize) {
    if (windowSize <= 0 || framebufferSize <= 0) return static_cast<float>(v);
    return static_cast<float>(v * framebufferSize / windowSize);
}

bool ImageQuad(const Image& image, float x, float y, float rotation, float scaleX, float scaleY,
               int frame, const Color& color, Vertex (&out)[4]) {
    if (frame < 0 || frame >= static_cast<int>(image.frames.size()) || image.width <= 0 ||
        image.height <= 0)
        return false;
    const FrameRect& f = image.frames[static_cast<std::size_t>(frame)];
    float fw = static_cast<float>(image.frameWidth), fh = static_cast<float>(image.frameHeight);
    // Flag bit 1 puts the anchor in the middle of the frame instead of its top-left corner; x and
    // y place the anchor, and scaling and turning happen around it.
    float hx = (image.flags & 1) ? fw * 0.5f : 0.0f;
    float hy = (image.flags & 1) ? fh * 0.5f : 0.0f;

    // Positive turns counter-clockwise as seen on a screen whose y points down.
    double rad = static_cast<double>(rotation) * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));

    float tw = static_cast<float>(image.width), th = static_cast<float>(image.height);
    float u0 = static_cast<float>(f.x) / tw, v0 = static_cast<float>(f.y) / th;
    float u1 = (static_cast<float>(f.x) + fw) / tw, v1 = (static_cast<float>(f.y) + fh) / th;
    // For a frame 64 wide at x 64 in a picture 256 wide, u runs from 0.25 to 0.5, while the clamp
    // box runs from 64.5 / 256 to 127.5 / 256, the centres of the outermost texels.
    float cu0 = (static_cast<float>(f.x) + 0.5f) / tw, cv0 = (static_cast<float>(f.y) + 0.5f) / th;
    float cu1 = (static_cast<float>(f.x) + fw - 0.5f) / tw;
    float cv1 = (static_cast<float>(f.y) + fh - 0.5f) / th;

    const float lx[4] = {-hx, fw - hx, fw - hx, -hx};
    const float ly[4] = {-hy, -hy, fh - hy, fh - hy};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    float a = std::clamp(color.a, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before the turn, so it follows the frame's own axes; a negative scale
        // mirrors the frame. At 90 degrees the point (10, 0) lands at (x, y - 10), straight up on
        // the screen.
        float px = lx[i] * scaleX, py = ly[i] * scaleY;
        out[i] = Vertex{x + px * c + py * s, y - px * s + py * c, us[i], vs[i],
                        color.r * a, color.g * a, color.b * a, a, cu0, cv0, cu1, cv1};
    }
    return true;
}

int EllipseSegments(float rx, float ry) {
    // The gap between a chord and its arc is about r * (pi/n)^2 / 2.
    constexpr double kMaxError = 0.25;
    double r = std::max(std::fabs(static_cast<double>(rx)), std::fabs(static_cast<double>(ry)));
    // Written this way round so that a NaN r also gives 0, which draws nothing.
    if (!(r > 0)) return 0;
    // The error formula solved for n: a radius of 100 gives pi * sqrt(200) = 44.4, so 45 segments.
    // Small ellipses still get 12, and the cap of 512 is reached at a radius of about 13,000
    // pixels.
    double n = std::ceil(std::numbers::pi * std::sqrt(r / (2.0 * kMaxError)));
    return static_cast<int>(std::clamp(n, 12.0, 512.0));
}

void PremultiplyAlpha(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 25727 / 255 = 100.
        // Alpha 255 leaves a channel unchanged and alpha 0 makes it 0.
        for (std::size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<std::uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}

// Makes room for count more vertices of this texture and must be called before they are added.
// Shapes are sent in the order they were queued, so later ones still cover earlier ones.
void TriangleBatch::Need(unsigned texture, std::size_t count) {
    if (!vertices_.empty() && (texture != texture_ || vertices_.size() + count > kMaxVertices))
        Finish();
    // Set only after Finish, which sends the waiting vertices with the old texture.
    texture_ = texture;
}

void TriangleBatch::Quad(unsigned texture, const Vertex (&q)[4]) {
    Need(texture, 6);
    // Two triangles that share the diagonal from corner 0 to corner 2, so the corners must go
    // around the quad.
    vertices_.insert(vertices_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

void TriangleBatch::Ellipse(unsigned texture, float x, float y, float rx, float ry,
                            const Color& color) {
    int n = EllipseSegments(rx, ry);
    if (n == 0) return;
    float a = std::clamp(color.a, 0.0f, 1.0f);
    // Every vertex samples the middle of the (white) texture.
    Vertex centre{x, y, 0.5f, 0.5f, color.r * a, color.g * a, color.b * a, a,
                  0.5f, 0.5f, 0.5f, 0.5f};
    auto rim = [&](int i) {
        double t = 2.0 * std::numbers::pi * i / n;
        Vertex v = centre;
        v.x = x + rx * static_cast<float>(std::cos(t));
        v.y = y + ry * static_cast<float>(std::sin(t));
        return v;
    };
    Vertex prev = rim(0);
    for (int i = 1; i <= n; ++i) {
        // Asked for each triangle, so a full buffer can split an ellipse between two draws but
        // never a triangle.
        Need(texture, 3);
        // The last segment ends on rim(0) itself, so rounding in the sine of a full turn can't
        // leave a gap.
        Vertex next = rim(i % n);
        vertices_.insert(vertices_.end(), {centre, prev, next});
        prev = next;
    }
}

void TriangleBatch::Finish() {
    if (vertices_.empty()) return;
    // The pointer is good only during the callback, since the vector is cleared and refilled
    // afterwards.
    flush_(texture_, vertices_.data(), vertices_.size());
    vertices_.clear();
}

PanPosition PanToPosition(float pan) {
    if (!(pan == pan)) pan = 0;  // NaN
    // The clamp also keeps the square root's argument from going negative. A pan of 0.6 gives
    // (0.6, 0, -0.8), and 0 gives (0, 0, -1), straight ahead.
    double p = std::clamp(static_cast<double>(pan), -1.0, 1.0);
    return {static_cast<float>(p), 0.0f, static_cast<float>(-std::sqrt(1.0 - p * p))};
}

float ClampPitch(float rate) {
    // The mixer takes pitch from 0 up; beyond a few octaves it caps anyway.
    constexpr float kMaxPitch = 255.0f;
    // NaN is the one value unequal to itself, and clamp would let it through. ClampGain makes the
    // same test but answers 0, silence.
    if (!(rate == rate)) return 1.0f;
    return std::clamp(rate, 0.0f, kMaxPitch);
}

float ClampGain(float volume) {
    if (!(volume == volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}
