// What the windowed backends (desktop and web) share of drawing: the
// renderer, and the drawing calls of the platform handed straight to it.
// Each backend still begins and ends its frames itself, as only it knows
// its window's size and how a frame is shown.
#pragma once

#include <string>

#include "../platform.h"
#include "renderer.h"

class GlPlatform : public Platform {
public:
    void SetColor(float r, float g, float b) override { renderer_.SetColor(r, g, b); }
    void SetAlpha(float a) override { renderer_.SetAlpha(a); }
    void DrawRect(float x, float y, float w, float h) override { renderer_.DrawRect(x, y, w, h); }
    void DrawEllipse(float x, float y, float rx, float ry) override {
        renderer_.DrawEllipse(x, y, rx, ry);
    }
    void DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                   float scaleY, int frame) override {
        renderer_.DrawImage(image, x, y, rotation, scaleX, scaleY, frame);
    }

    ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                       int flags) override {
        return renderer_.LoadImage(path, frameWidth, frameHeight, frameCount, flags);
    }

protected:
    GlRenderer renderer_;
};
