// Sprite and shape geometry for the renderer: the vertex it draws, a frame
// of a picture as a rotated, scaled quad, how finely an ellipse is cut, and
// premultiplied alpha. No GL call, so the unit tests run without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "../platform.h"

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
