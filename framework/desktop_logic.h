// The parts of the desktop backend that are plain arithmetic and bookkeeping:
// key and gamepad mapping, the press latch, pointer scaling, sprite geometry,
// triangle batching and the sound-channel parameters. Kept free of any
// window, GL or AL call so the unit tests run without a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform.h"

// ---- Keys ----

// The game's key code for a GLFW key, or 0 for keys the game has no code for.
int KeyCodeForGlfwKey(int glfwKey);

// Joystick 0's buttons as the game numbers them, from GLFW's gamepad state
// (15 buttons: A B X Y, bumpers, back, start, guide, thumbs, d-pad up right
// down left). Pads differ in their raw numbering; the mapping makes button 0
// the bottom face button on every pad and the d-pad match the directions.
constexpr int kJoyButtons = 32;
constexpr int kGamepadButtons = 15;
void MapGamepadButtons(const unsigned char (&gamepad)[kGamepadButtons],
                       std::array<bool, kJoyButtons>& out);

// Key state as the game samples it. The game reads keys once per update, so
// a press that comes and goes between two updates would be missed: a key
// that went down since the last update reads as held for the whole of the
// next one.
class PressLatch {
public:
    void Set(int code, bool down);
    void BeginUpdate();
    void EndUpdate();
    bool Held(int code) const;
    void ReleaseAll();  // the device is gone: nothing stays held

private:
    static bool Valid(int code) { return code >= 0 && code < KeyCodeCount; }
    std::array<bool, KeyCodeCount> live_{};
    std::array<bool, KeyCodeCount> pressed_{};  // went down since the last update
    std::array<bool, KeyCodeCount> latched_{};  // held for the current update
};

// A cursor coordinate in window units converted to framebuffer pixels (they
// differ on HiDPI screens).
float WindowToPixels(double v, int windowSize, int framebufferSize);

// ---- Drawing ----

struct Vertex {
    float x, y;            // framebuffer pixels, y down
    float u, v;            // texture coordinates
    float r, g, b, a;      // premultiplied colour
    float u0, v0, u1, v1;  // the frame's texels, inset half a texel: linear
                           // filtering must not pull in the neighbouring frame
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1, straight alpha
};

// Corners of one image frame in reading order around the quad (top-left,
// top-right, bottom-right, bottom-left of the frame). False when the frame
// number is outside the image, which draws nothing.
bool ImageQuad(const Image& image, float x, float y, float rotation, float scaleX, float scaleY,
               int frame, const Color& color, Vertex (&out)[4]);

// Enough fan segments that the outline of an ellipse of this radius (pixels)
// strays less than a quarter pixel from the true curve.
int EllipseSegments(float rx, float ry);

// Straight alpha to premultiplied, in place, so that linear filtering of a
// scaled sprite does not bleed dark fringes from transparent pixels.
void PremultiplyAlpha(std::vector<std::uint8_t>& rgba);

// Collects triangles and hands them over in as few draws as possible: a new
// draw only when the texture changes or the buffer is full.
class TriangleBatch {
public:
    using Flush = std::function<void(unsigned texture, const Vertex* vertices, std::size_t count)>;
    static constexpr std::size_t kMaxVertices = 3 * 16384;

    explicit TriangleBatch(Flush flush) : flush_(std::move(flush)) { vertices_.reserve(kMaxVertices); }
    void Quad(unsigned texture, const Vertex (&corners)[4]);
    void Ellipse(unsigned texture, float x, float y, float rx, float ry, const Color& color);
    void Finish();

private:
    void Need(unsigned texture, std::size_t count);
    Flush flush_;
    std::vector<Vertex> vertices_;
    unsigned texture_ = 0;
};

// ---- Sound ----

// A pan of -1 (left) to 1 (right) as a listener-relative position on the unit
// circle in front of the listener, so the distance (and with it the gain)
// stays the same whatever the pan.
struct PanPosition {
    float x, y, z;
};
PanPosition PanToPosition(float pan);
// Rate as pitch within what the mixer accepts; a nonsense rate plays normally.
float ClampPitch(float rate);
// Volume as gain, 0 silent to 1 full.
float ClampGain(float volume);
