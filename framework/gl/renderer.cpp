// OpenGL 3.3 core (and WebGL 2) drawing: see renderer.h.
// Entry points are fetched from the context rather than linked, so nothing
// depends on what the system's libGL happens to export.
#include "renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // the web build: WebGL 2 takes the OpenGL ES 3.0 calls
#else
#include <GL/glcorearb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../files/assets.h"
#include "batch.h"

#define VELKIN_GL_FUNCTIONS(X)                                        \
    X(PFNGLGETERRORPROC, GetError)                                    \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                              \
    X(PFNGLGETSTRINGPROC, GetString)                                  \
    X(PFNGLVIEWPORTPROC, Viewport)                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                \
    X(PFNGLCLEARPROC, Clear)                                          \
    X(PFNGLENABLEPROC, Enable)                                        \
    X(PFNGLDISABLEPROC, Disable)                                      \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                  \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                              \
    X(PFNGLGENTEXTURESPROC, GenTextures)                              \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                        \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                          \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                          \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                      \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                          \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                \
    X(PFNGLBUFFERDATAPROC, BufferData)                                \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                          \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)      \
    X(PFNGLCREATESHADERPROC, CreateShader)                            \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                            \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                          \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                    \
    X(PFNGLDELETESHADERPROC, DeleteShader)                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                          \
    X(PFNGLATTACHSHADERPROC, AttachShader)                            \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                              \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                            \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                  \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                          \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                  \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                  \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                \
    X(PFNGLSCISSORPROC, Scissor)                                      \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                      \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)        \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

namespace {

struct Gl {
#define VELKIN_GL_MEMBER(type, name) type name = nullptr;
    VELKIN_GL_FUNCTIONS(VELKIN_GL_MEMBER)
#undef VELKIN_GL_MEMBER
};

// The shaders suit both OpenGL 3.3 core and WebGL 2 (GLSL ES 3.00): only the
// version line differs, and ES wants the float precision stated.
#ifdef __EMSCRIPTEN__
const char* kShaderHeader = "#version 300 es\nprecision highp float;\n";
#else
const char* kShaderHeader = "#version 330 core\n";
#endif

const char* kVertexShader = R"(
uniform vec2 uViewport;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClamp;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vClamp;
void main() {
    // Pixels with y down to clip space.
    gl_Position = vec4(aPos.x * 2.0 / uViewport.x - 1.0, 1.0 - aPos.y * 2.0 / uViewport.y, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vClamp = aClamp;
}
)";

const char* kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vClamp;
out vec4 fragColor;
void main() {
    // Texture and colour are both premultiplied.
    fragColor = texture(uTexture, clamp(vUv, vClamp.xy, vClamp.zw)) * vColor;
}
)";

}  // namespace

// Images outlive nothing they need: when the renderer shuts down first, the
// texture went with the context and the image just forgets it.
struct TextureOwner {
    GlRenderer::State* state = nullptr;
};

struct GlRenderer::State {
    Gl gl;
    GLuint program = 0, vao = 0, vbo = 0, white = 0;
    GLint viewportLoc = -1;
    std::size_t vboBytes = 0;
    Color color;
    int width = 0, height = 0;
    std::shared_ptr<TextureOwner> owner = std::make_shared<TextureOwner>();
    TriangleBatch batch{[this](unsigned tex, const Vertex* v, std::size_t n) { Draw(tex, v, n); }};

    // One draw of the frame: a run of triangles on one texture.
    struct Run {
        unsigned texture;
        std::size_t first, count;
        bool operator==(const Run&) const = default;
    };
    // The frame being collected, and the last one drawn. Their storage is
    // kept from frame to frame.
    std::vector<Vertex> vertices, lastVertices;
    std::vector<Run> runs, lastRuns;
    // What the frame starts from: black, or the colour of an opaque
    // rectangle that covered the whole of it.
    Color clear{0, 0, 0, 1}, lastClear{0, 0, 0, 1};
    int lastWidth = 0, lastHeight = 0;
    // Set when what the last frame drew may no longer be on screen or may
    // no longer look the same (a texture came or went).
    bool stale = true;
    // A frame which changes only a little is redrawn only there, in a
    // picture kept in a texture of our own and then copied to the window. A
    // frame which changes all over is drawn straight to the window.
    GLuint target = 0, targetTexture = 0;
    int targetWidth = 0, targetHeight = 0;
    bool targetHolds = false;  // the target holds the last frame drawn
    bool noTarget = false;     // the context cannot give us one: redraw whole frames
    // The window keeps what it shows outside a box we copy to it: a part is
    // then drawn straight into the back buffer and no target is needed.
    bool partialShow = false;

    // Pixels to redraw, x and y from the top-left corner.
    struct Box {
        int x0, y0, x1, y1;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };

    void Draw(unsigned texture, const Vertex* vertices, std::size_t count);
    Box Changed() const;
    bool MakeTarget();
    void DropTarget();
    GlRenderer::Shown Submit(const Box& box);
    GLuint Compile(GLenum kind, const char* source);
    // Largest texture side, and whether uploads ask the driver for errors.
    GLint maxTexture = 0;
    bool uploadChecks = true;
    GLuint Upload(int w, int h, const std::uint8_t* rgba);
};

namespace {

class GlImage : public Image {
public:
    GLuint texture = 0;
    std::shared_ptr<TextureOwner> owner;
    ~GlImage() override {
        if (owner && owner->state && texture) {
            owner->state->gl.DeleteTextures(1, &texture);
            owner->state->stale = true;  // its name may come back on another picture
        }
    }
};

}  // namespace

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() { Shutdown(); }

GLuint GlRenderer::State::Compile(GLenum kind, const char* source) {
    GLuint shader = gl.CreateShader(kind);
    const char* parts[] = {kShaderHeader, source};
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "Shader does not compile: %s\n", log);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint GlRenderer::State::Upload(int w, int h, const std::uint8_t* rgba) {
    if (maxTexture > 0 && (w > maxTexture || h > maxTexture)) return 0;
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (uploadChecks) {
        while (gl.GetError() != GL_NO_ERROR) {
        }
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    bool ok = !uploadChecks || gl.GetError() == GL_NO_ERROR;
    gl.BindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        gl.DeleteTextures(1, &tex);
        return 0;
    }
    stale = true;
    return tex;
}

bool GlRenderer::Init(Proc (*getProc)(const char*)) {
    Shutdown();
    s_ = std::make_unique<State>();
    Gl& gl = s_->gl;
#ifdef __EMSCRIPTEN__
    // The browser build links the calls it makes, so that the page's script
    // holds those alone rather than all of WebGL's.
    (void)getProc;
#define VELKIN_GL_LOAD(type, name) gl.name = &gl##name;
#else
#define VELKIN_GL_LOAD(type, name)                                                      \
    gl.name = reinterpret_cast<type>(getProc("gl" #name));                              \
    if (!gl.name) {                                                                     \
        std::fprintf(stderr, "OpenGL 3.3 function missing: gl%s\n", #name);             \
        s_.reset();                                                                     \
        return false;                                                                   \
    }
#endif
    VELKIN_GL_FUNCTIONS(VELKIN_GL_LOAD)
#undef VELKIN_GL_LOAD

    GLuint vs = s_->Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = s_->Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        if (fs) gl.DeleteShader(fs);
        s_.reset();
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "Shader does not link: %s\n", log);
        gl.DeleteProgram(program);
        s_.reset();
        return false;
    }
    s_->program = program;
    s_->viewportLoc = gl.GetUniformLocation(program, "uViewport");
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
    gl.UseProgram(0);

    gl.GenVertexArrays(1, &s_->vao);
    gl.GenBuffers(1, &s_->vbo);
    gl.BindVertexArray(s_->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, s_->vbo);
    const GLsizei stride = sizeof(Vertex);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, u)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, r)));
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(Vertex, u0)));
    for (GLuint i = 0; i < 4; ++i) gl.EnableVertexAttribArray(i);
    gl.BindVertexArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);

    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &s_->maxTexture);
    // Rectangles and ellipses sample this, so they batch with nothing else
    // but each other; sprites switch textures anyway.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    s_->white = s_->Upload(1, 1, white);
    s_->owner->state = s_.get();
    return true;
}

void GlRenderer::Shutdown() {
    if (!s_) return;
    Gl& gl = s_->gl;
    s_->owner->state = nullptr;
    if (s_->white) gl.DeleteTextures(1, &s_->white);
    s_->DropTarget();
    if (s_->vbo) gl.DeleteBuffers(1, &s_->vbo);
    if (s_->vao) gl.DeleteVertexArrays(1, &s_->vao);
    if (s_->program) gl.DeleteProgram(s_->program);
    s_.reset();
}

void GlRenderer::BeginFrame(int w, int h) {
    if (!s_) return;
    s_->width = std::max(w, 1);
    s_->height = std::max(h, 1);
    s_->color = Color{};
    s_->clear = Color{0, 0, 0, 1};
    s_->vertices.clear();
    s_->runs.clear();
}

GlRenderer::Shown GlRenderer::EndFrame() {
    if (!s_) return {};
    State& s = *s_;
    s.batch.Finish();
    // A game redraws every frame, but most frames of a menu, or of a board
    // waiting for a pick, look exactly like the one before, or differ in a
    // few digits: drawing all of them again would only warm the machine.
    const State::Box box = s.Changed();
    Shown shown;
    if (!box.Empty()) shown = s.Submit(box);
    std::swap(s.vertices, s.lastVertices);
    std::swap(s.runs, s.lastRuns);
    s.lastClear = s.clear;
    s.lastWidth = s.width;
    s.lastHeight = s.height;
    if (shown.any) s.stale = false;
    return shown;
}

void GlRenderer::Invalidate() {
    if (s_) s_->stale = true;
}

void GlRenderer::SetPartialShow(bool on) {
    if (!s_ || s_->partialShow == on) return;
    s_->partialShow = on;
    s_->DropTarget();
    s_->stale = true;
}

GlRenderer::State::Box GlRenderer::State::Changed() const {
    const Box all{0, 0, width, height};
    const bool sameClear = clear.r == lastClear.r && clear.g == lastClear.g &&
                           clear.b == lastClear.b;
    if (stale || !sameClear || width != lastWidth || height != lastHeight || runs != lastRuns ||
        vertices.size() != lastVertices.size())
        return all;
    // The same triangles on the same textures: only those that moved or
    // changed colour need drawing, where they were and where they are.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t i = 0; i + 3 <= vertices.size(); i += 3) {
        if (std::memcmp(&vertices[i], &lastVertices[i], 3 * sizeof(Vertex)) == 0) continue;
        for (std::size_t k = i; k < i + 3; ++k)
            for (const Vertex* v : {&vertices[k], &lastVertices[k]}) {
                if (!std::isfinite(v->x) || !std::isfinite(v->y)) return all;
                x0 = std::min(x0, v->x);
                y0 = std::min(y0, v->y);
                x1 = std::max(x1, v->x);
                y1 = std::max(y1, v->y);
            }
    }
    if (x0 > x1) return Box{0, 0, 0, 0};
    // A pixel of margin for edges that round outward.
    auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi)));
    };
    return Box{clampTo(std::floor(x0) - 1, width), clampTo(std::floor(y0) - 1, height),
               clampTo(std::ceil(x1) + 1, width), clampTo(std::ceil(y1) + 1, height)};
}

bool GlRenderer::State::MakeTarget() {
    if (noTarget) return false;
    if (target && targetWidth == width && targetHeight == height) return true;
    DropTarget();
    while (gl.GetError() != GL_NO_ERROR) {
    }
    gl.GenTextures(1, &targetTexture);
    gl.BindTexture(GL_TEXTURE_2D, targetTexture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &target);
    gl.BindFramebuffer(GL_FRAMEBUFFER, target);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The copy to the window must work too (it cannot onto a multisampled one).
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ok = ok && gl.GetError() == GL_NO_ERROR;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        DropTarget();
        noTarget = true;
        return false;
    }
    targetWidth = width;
    targetHeight = height;
    return true;
}

void GlRenderer::State::DropTarget() {
    if (target) gl.DeleteFramebuffers(1, &target);
    if (targetTexture) gl.DeleteTextures(1, &targetTexture);
    target = targetTexture = 0;
    targetWidth = targetHeight = 0;
    targetHolds = false;
}

GlRenderer::Shown GlRenderer::State::Submit(const Box& box) {
    const Box all{0, 0, width, height};
    const bool whole = box.x0 == 0 && box.y0 == 0 && box.x1 == width && box.y1 == height;
    // Everything that touches the box is drawn again, so the box comes out
    // right whatever the buffer held there; outside it the window keeps the
    // last frame, or the target does.
    const bool inPlace = !whole && partialShow;
    // Otherwise a part can only be redrawn over the whole of the last frame.
    const bool kept = !whole && !inPlace && MakeTarget();
    const Box b = inPlace || (kept && targetHolds) ? box : all;
    targetHolds = kept;
    gl.BindFramebuffer(GL_FRAMEBUFFER, kept ? target : 0);
    // The context is ours alone, but set everything we rely on each frame
    // rather than trust what the last one left.
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    // GL counts rows from the bottom.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(b.x0, height - b.y1, b.x1 - b.x0, b.y1 - b.y0);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    if (!vertices.empty()) {
        gl.UseProgram(program);
        gl.Uniform2f(viewportLoc, static_cast<float>(width), static_cast<float>(height));
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        // The whole frame in one upload, into a store kept from frame to
        // frame: a fresh one each frame costs the driver an allocation.
        const std::size_t bytes = vertices.size() * sizeof(Vertex);
        if (bytes > vboBytes) {
            vboBytes = std::max(bytes, 2 * vboBytes);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr,
                          GL_STREAM_DRAW);
        }
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
        for (const Run& r : runs) {
            gl.BindTexture(GL_TEXTURE_2D, r.texture);
            gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindVertexArray(0);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.UseProgram(0);
    }
    gl.Disable(GL_SCISSOR_TEST);
    if (kept) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Shown shown;
    shown.any = true;
    shown.whole = !inPlace;
    shown.x = b.x0;
    shown.y = height - b.y1;
    shown.width = b.x1 - b.x0;
    shown.height = b.y1 - b.y0;
    return shown;
}

void GlRenderer::State::Draw(unsigned texture, const Vertex* v, std::size_t count) {
    if (!runs.empty() && runs.back().texture == texture)
        runs.back().count += count;
    else
        runs.push_back({texture, vertices.size(), count});
    vertices.insert(vertices.end(), v, v + count);
}

void GlRenderer::SetColor(float r, float g, float b) {
    if (!s_) return;
    s_->color.r = std::clamp(r / 255.0f, 0.0f, 1.0f);
    s_->color.g = std::clamp(g / 255.0f, 0.0f, 1.0f);
    s_->color.b = std::clamp(b / 255.0f, 0.0f, 1.0f);
}

void GlRenderer::SetAlpha(float a) {
    if (!s_) return;
    s_->color.a = std::clamp(a, 0.0f, 1.0f);
}

void GlRenderer::DrawRect(float x, float y, float w, float h) {
    if (!s_) return;
    const Color& c = s_->color;
    if (c.a >= 1.0f && x <= 0 && y <= 0 && x + w >= static_cast<float>(s_->width) &&
        y + h >= static_cast<float>(s_->height)) {
        // An opaque rectangle over the whole window (the clear colour every
        // frame starts with) hides all before it: a clear of its colour
        // gives the same pixels for much less work.
        s_->batch.Finish();
        s_->vertices.clear();
        s_->runs.clear();
        s_->clear = c;
        return;
    }
    float a = c.a;
    Vertex v{x, y, 0.5f, 0.5f, c.r * a, c.g * a, c.b * a, a, 0.5f, 0.5f, 0.5f, 0.5f};
    Vertex q[4] = {v, v, v, v};
    q[1].x = x + w;
    q[2].x = x + w;
    q[2].y = y + h;
    q[3].y = y + h;
    s_->batch.Quad(s_->white, q);
}

void GlRenderer::DrawEllipse(float x, float y, float rx, float ry) {
    if (!s_) return;
    s_->batch.Ellipse(s_->white, x, y, rx, ry, s_->color);
}

void GlRenderer::DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                           float scaleY, int frame) {
    if (!s_) return;
    auto* gi = dynamic_cast<const GlImage*>(&image);
    if (!gi || !gi->texture) return;
    Vertex q[4];
    if (!ImageQuad(image, x, y, rotation, scaleX, scaleY, frame, s_->color, q)) return;
    s_->batch.Quad(gi->texture, q);
}

ImageRef GlRenderer::LoadImage(const std::string& path, int frameWidth, int frameHeight,
                               int frameCount, int flags) {
    if (!s_) return nullptr;
    DecodedImage pixels;
    if (!DecodeImageFile(path, pixels)) return nullptr;
    return MakeImage(path, std::move(pixels), frameWidth, frameHeight, frameCount, flags);
}

ImageRef GlRenderer::MakeImage(const std::string& path, DecodedImage pixels, int frameWidth, int frameHeight,
                               int frameCount, int flags) {
    if (!s_) return nullptr;
    auto image = std::make_shared<GlImage>();
    if (!PrepareImage(*image, path, pixels, frameWidth, frameHeight, frameCount, flags))
        return nullptr;
    PremultiplyAlpha(pixels.rgba);
    image->texture = s_->Upload(pixels.width, pixels.height, pixels.rgba.data());
    if (!image->texture) {
        std::fprintf(stderr, "Picture does not fit in video memory: %s (%dx%d)\n", path.c_str(),
                     pixels.width, pixels.height);
        return nullptr;
    }
    image->owner = s_->owner;
    return image;
}

void GlRenderer::SetUploadErrorChecks(bool on) {
    if (s_) s_->uploadChecks = on;
}
