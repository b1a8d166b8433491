// The renderer of both windowed backends, on OpenGL 3.3 core or WebGL 2: one
// shader pair, everything drawn as textured triangles with a per-vertex
// colour, batched until the texture changes. The backend owns the context;
// the renderer needs it current on this thread. One offscreen picture
// of its own (for partial redraws), no blend modes other than alpha blending
// on premultiplied colour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "../files/assets.h"
#include "../platform.h"

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Loads the GL entry points through `getProc` (the browser build links
    // them, and takes none) and builds the shader, the buffers and the white
    // texture. False (with one line on stderr) when the
    // context lacks what we need.
    using Proc = void (*)();
    bool Init(Proc (*getProc)(const char*));
    void Shutdown();

    // Drawing calls between the two are collected; EndFrame draws them all
    // from one upload. A frame identical to the last one drawn (same size,
    // triangles and textures) is not drawn again: EndFrame returns false and
    // the window still shows it, so there is nothing to present. A frame that
    // differs only in a few triangles is redrawn only around them.
    void BeginFrame(int framebufferWidth, int framebufferHeight);
    // What the window must show of the frame just ended.
    struct Shown {
        bool any = false;   // false: the window already shows this frame
        bool whole = true;  // swap; otherwise copy only the box to the front
        int x = 0, y = 0, width = 0, height = 0;  // the box, GL pixels from the bottom-left
    };
    Shown EndFrame();
    // The window can copy a box of its back buffer to the front (so the
    // front keeps the rest). A frame which changes a little is then drawn
    // into the back buffer only there, and only that box is shown.
    void SetPartialShow(bool on);
    // The window lost its picture (exposed, restored): draw the next frame.
    void Invalidate();

    void SetColor(float r, float g, float b);
    void SetAlpha(float a);
    void DrawRect(float x, float y, float w, float h);
    void DrawEllipse(float x, float y, float rx, float ry);
    void DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                   float scaleY, int frame);

    // Decodes, premultiplies and uploads; null when the file is missing,
    // undecodable or too small for its frames.
    // Pixels from elsewhere than a file, `label` naming them in messages.
    ImageRef MakeImage(const std::string& label, DecodedImage pixels, int frameWidth, int frameHeight,
                       int frameCount, int flags);
    ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                       int flags);
    // Whether each upload asks the driver for errors. A browser can only
    // answer once the GPU process has done everything it was given, a wait
    // of every upload: there, only the size is checked (always, against the
    // largest texture the context takes).
    void SetUploadErrorChecks(bool on);

    struct State;

private:
    std::unique_ptr<State> s_;
};
