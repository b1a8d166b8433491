// Sprite quads, ellipse segments and premultiplied alpha (see geometry.h).
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Works out vertices and pixels for drawing, with no state kept between calls. A frame's corners
// are scaled about its handle, rotated, then moved to the given position. Their colour is
// multiplied by alpha, which matches texels that have been through PremultiplyAlpha. Ellipses get
// only a segment count here, zero meaning nothing to draw.
bool ImageQuad(const Image& image, float x, float y, float rotation, float scaleX, float scaleY,
               int frame, const Color& color, Vertex (&out)[4]) {
    if (frame < 0 || frame >= static_cast<int>(image.frames.size()) || image.width <= 0 ||
        image.height <= 0)
        return false;
    const FrameRect& f = image.frames[static_cast<std::size_t>(frame)];
    float fw = static_cast<float>(image.frameWidth), fh = static_cast<float>(image.frameHeight);
    // Flag bit 1 puts the handle at the frame's centre; without it the handle is the top-left
    // corner.
    float hx = (image.flags & 1) ? fw * 0.5f : 0.0f;
    float hy = (image.flags & 1) ? fh * 0.5f : 0.0f;

    // Positive turns counter-clockwise as seen on a screen whose y points down.
    double rad = static_cast<double>(rotation) * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));

    float tw = static_cast<float>(image.width), th = static_cast<float>(image.height);
    float u0 = static_cast<float>(f.x) / tw, v0 = static_cast<float>(f.y) / th;
    float u1 = (static_cast<float>(f.x) + fw) / tw, v1 = (static_cast<float>(f.y) + fh) / th;
    // For a 64-pixel frame at x 64 in a 256-pixel texture, u runs from 64/256 to 128/256 but
    // sampling is held between 64.5/256 and 127.5/256.
    float cu0 = (static_cast<float>(f.x) + 0.5f) / tw, cv0 = (static_cast<float>(f.y) + 0.5f) / th;
    float cu1 = (static_cast<float>(f.x) + fw - 0.5f) / tw;
    float cv1 = (static_cast<float>(f.y) + fh - 0.5f) / th;

    const float lx[4] = {-hx, fw - hx, fw - hx, -hx};
    const float ly[4] = {-hy, -hy, fh - hy, fh - hy};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    float a = std::clamp(color.a, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        float px = lx[i] * scaleX, py = ly[i] * scaleY;
        // At 90 degrees c is about 0 and s is 1, so a point one pixel right of the handle lands
        // one pixel above it.
        out[i] = Vertex{x + px * c + py * s, y - px * s + py * c, us[i], vs[i],
                        color.r * a, color.g * a, color.b * a, a, cu0, cv0, cu1, cv1};
    }
    return true;
}

int EllipseSegments(float rx, float ry) {
    // The gap between a chord and its arc is about r * (pi/n)^2 / 2.
    constexpr double kMaxError = 0.25;
    double r = std::max(std::fabs(static_cast<double>(rx)), std::fabs(static_cast<double>(ry)));
    // Written as a negated test so that a NaN r gives zero too.
    if (!(r > 0)) return 0;
    // The gap formula solved for n: radius 50 gives pi * 10, rounded up to 32. The upper clamp
    // takes over at a radius of about 13280 pixels, beyond which the gap exceeds kMaxError.
    double n = std::ceil(std::numbers::pi * std::sqrt(r / (2.0 * kMaxError)));
    return static_cast<int>(std::clamp(n, 12.0, 512.0));
}

void PremultiplyAlpha(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 becomes 100. Alpha itself stays, so a
        // second pass over the same pixels would darken them again.
        for (std::size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<std::uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}
