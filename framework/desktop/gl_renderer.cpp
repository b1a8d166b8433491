// OpenGL 3.3 core drawing for the desktop backend: see gl_renderer.h.
// Entry points are fetched from the context rather than linked, so nothing
// depends on what the system's libGL happens to export.
#include "gl_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdio>

#include "../assets.h"

// Draws rectangles, ellipses and image frames through OpenGL, all as textured triangles with one
// shader program and one vertex buffer. Init must succeed first, with the context current; it
// loads the entry points and builds the GL objects that the State holds. A frame runs from
// BeginFrame, which sets the GL state and bindings, through the Draw calls, which only queue
// triangles in the batch, to EndFrame, which sends what is left. The batch calls back into
// State::Draw whenever its texture changes or it is full. Colour and alpha stay as set until
// changed or until the next BeginFrame.
#define VELKIN_GL_FUNCTIONS(X)                                        \
    X(PFNGLGETERRORPROC, GetError)                                    \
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
    X(PFNGLDRAWARRAYSPROC, DrawArrays)

namespace {

// The macro list above is expanded twice, here for the members and in Init for loading them, so a
// new GL function needs only one new entry in the list. The pointers stay null until Init has run.
struct Gl {
#define VELKIN_GL_MEMBER(type, name) type name = nullptr;
    VELKIN_GL_FUNCTIONS(VELKIN_GL_MEMBER)
#undef VELKIN_GL_MEMBER
};

// The four locations must match the attribute numbers set up in Init. With a viewport of 800 by
// 600, pixel (0, 0) becomes (-1, 1), the top-left corner, and (200, 150) becomes (-0.5, 0.5). The
// clamp box is flat because it is a limit for the whole triangle, not something to interpolate.
const char* kVertexShader = R"(#version 330 core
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

// The clamp keeps linear filtering inside the frame's own texels when a sheet holds several frames
// side by side. Multiplying two premultiplied colours gives a premultiplied one, which is what the
// blend mode in BeginFrame expects.
const char* kFragmentShader = R"(#version 330 core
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
    // Null before Init has finished and again from Shutdown on. Images share this small object
    // rather than point at the State, so they can tell whether it is still there.
    GlRenderer::State* state = nullptr;
};

// The batch's callback captures this, so a State must stay where it was built; the renderer holds
// it by unique_ptr and never moves the object itself.
struct GlRenderer::State {
    Gl gl;
    GLuint program = 0, vao = 0, vbo = 0, white = 0;
    GLint viewportLoc = -1;
    // Straight alpha, as the caller set it; the colour is multiplied by alpha only when vertices
    // are made.
    Color color;
    int width = 0, height = 0;
    // Each State makes its own owner, so images loaded before a second Init keep the old one,
    // whose pointer is null, and never delete a texture name in the new State.
    std::shared_ptr<TextureOwner> owner = std::make_shared<TextureOwner>();
    TriangleBatch batch{[this](unsigned tex, const Vertex* v, std::size_t n) { Draw(tex, v, n); }};

    void Draw(unsigned texture, const Vertex* vertices, std::size_t count);
    GLuint Compile(GLenum kind, const char* source);
    GLuint Upload(int w, int h, const std::uint8_t* rgba);
};

namespace {

// Owns one GL texture. The destructor makes a GL call while the renderer is up, so the last
// reference has to go on the thread where the context is current.
class GlImage : public Image {
public:
    GLuint texture = 0;
    std::shared_ptr<TextureOwner> owner;
    ~GlImage() override {
        if (owner && owner->state && texture) owner->state->gl.DeleteTextures(1, &texture);
    }
};

}  // namespace

GlRenderer::GlRenderer() = default;
// Makes GL calls if the renderer is still up, so either the context is still current here or
// Shutdown has been called earlier.
GlRenderer::~GlRenderer() { Shutdown(); }

// Returns 0 on failure, after printing the driver's log and deleting the shader, so the caller has
// nothing to free for it.
GLuint GlRenderer::State::Compile(GLenum kind, const char* source) {
    GLuint shader = gl.CreateShader(kind);
    // The null length array tells GL that the source ends at its zero byte.
    gl.ShaderSource(shader, 1, &source, nullptr);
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

// Makes a texture from tightly packed RGBA bytes and returns its name, or 0 when GL refuses it,
// for instance for its size or for lack of memory. It leaves no texture bound; that is harmless in
// the middle of a frame because State::Draw binds its own texture each time.
GLuint GlRenderer::State::Upload(int w, int h, const std::uint8_t* rgba) {
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    // GL's default minifying filter wants mipmaps, and only level 0 is uploaded here. Without this
    // line the texture would be incomplete and would not show its picture.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Errors stay recorded until they are read. Clearing old ones first makes sure that the check
    // after TexImage2D speaks of this upload alone.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    bool ok = gl.GetError() == GL_NO_ERROR;
    gl.BindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        gl.DeleteTextures(1, &tex);
        return 0;
    }
    return tex;
}

// Can be called again: the old State is shut down first. On any failure s_ ends up null, and the
// drawing methods then do nothing.
bool GlRenderer::Init(Proc (*getProc)(const char*)) {
    Shutdown();
    s_ = std::make_unique<State>();
    Gl& gl = s_->gl;
// The name is pasted after "gl", so the entry GetError is looked up as "glGetError". A null answer
// ends Init at the first missing function; no GL object exists yet at that point, so dropping the
// State is enough.
#define VELKIN_GL_LOAD(type, name)                                                      \
    gl.name = reinterpret_cast<type>(getProc("gl" #name));                              \
    if (!gl.name) {                                                                     \
        std::fprintf(stderr, "OpenGL 3.3 function missing: gl%s\n", #name);             \
        s_.reset();                                                                     \
        return false;                                                                   \
    }
    VELKIN_GL_FUNCTIONS(VELKIN_GL_LOAD)
#undef VELKIN_GL_LOAD

    GLuint vs = s_->Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = s_->Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // Both shaders are compiled before this test, so one run prints the errors of both. The gl
    // reference points into the State, so GL objects must be deleted before s_ is reset, here and
    // after a failed link.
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
    // Deleting an attached shader only marks it; GL keeps it until the program itself is deleted.
    // This way the two names need no further care, whether or not the link worked.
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
    // Uniform1i acts on the program in use, so it has to be bound first. The sampler stays at unit
    // 0, the unit that BeginFrame makes active.
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
    gl.UseProgram(0);

    gl.GenVertexArrays(1, &s_->vao);
    gl.GenBuffers(1, &s_->vbo);
    gl.BindVertexArray(s_->vao);
    // The buffer must be bound before the VertexAttribPointer calls, because each of them records
    // the current array buffer in the vertex array.
    gl.BindBuffer(GL_ARRAY_BUFFER, s_->vbo);
    // A Vertex is 12 floats, 48 bytes, and the four attributes start at bytes 0, 8, 16 and 32. A
    // change to Vertex must be carried through here and into the shader's inputs.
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

    // Rectangles and ellipses sample this, so they batch with nothing else
    // but each other; sprites switch textures anyway.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    s_->white = s_->Upload(1, 1, white);
    // Set last, so that a failed Init never leaves an owner pointing at a State that is gone.
    s_->owner->state = s_.get();
    return true;
}

// Needs the context current when there is something to free. Calling it twice, or before Init,
// does nothing.
void GlRenderer::Shutdown() {
    if (!s_) return;
    Gl& gl = s_->gl;
    // Must come before the reset: images that live on then see null and skip their delete instead
    // of reaching into a freed State.
    s_->owner->state = nullptr;
    if (s_->white) gl.DeleteTextures(1, &s_->white);
    if (s_->vbo) gl.DeleteBuffers(1, &s_->vbo);
    if (s_->vao) gl.DeleteVertexArrays(1, &s_->vao);
    if (s_->program) gl.DeleteProgram(s_->program);
    s_.reset();
}

// Starts a frame of w by h framebuffer pixels, cleared to opaque black, with the drawing colour
// back at opaque white.
void GlRenderer::BeginFrame(int w, int h) {
    if (!s_) return;
    Gl& gl = s_->gl;
    // A minimised window can have a size of 0, and the vertex shader divides by the viewport size.
    s_->width = std::max(w, 1);
    s_->height = std::max(h, 1);
    s_->color = Color{};
    // The context is ours alone, but set everything we rely on each frame
    // rather than trust what the last one left.
    gl.Viewport(0, 0, s_->width, s_->height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    // The source colour already contains its alpha, so it is added as it is: white at alpha 0.5
    // arrives as 0.5 and lands on half of what was there.
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.UseProgram(s_->program);
    gl.Uniform2f(s_->viewportLoc, static_cast<float>(s_->width), static_cast<float>(s_->height));
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(s_->vao);
    // The array buffer binding is not part of the vertex array, so it is bound separately;
    // State::Draw fills whichever buffer is bound here.
    gl.BindBuffer(GL_ARRAY_BUFFER, s_->vbo);
}

void GlRenderer::EndFrame() {
    if (!s_) return;
    // The last triangles are still queued and need the program, vertex array and buffer bound, so
    // this comes before the unbinding.
    s_->batch.Finish();
    Gl& gl = s_->gl;
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindVertexArray(0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.UseProgram(0);
}

// Called by the batch, in the middle of a frame or from EndFrame. It relies on BeginFrame's
// bindings, and BufferData copies the vertices, so the batch may reuse its memory at once.
void GlRenderer::State::Draw(unsigned texture, const Vertex* vertices, std::size_t count) {
    // A fresh store each draw: the driver need not wait for the previous one.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
                  GL_STREAM_DRAW);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

// Takes 0 to 255 per channel, unlike SetAlpha, which takes 0 to 1; values outside are clamped. It
// affects later draws only, since queued vertices carry their own colour.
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

// The box x 10, y 20, w 30, h 40 gives the corners (10, 20), (40, 20), (40, 60) and (10, 60), the
// order around the quad that the batch needs.
void GlRenderer::DrawRect(float x, float y, float w, float h) {
    if (!s_) return;
    const Color& c = s_->color;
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
    // An image of another kind has no GL texture and is skipped.
    auto* gi = dynamic_cast<const GlImage*>(&image);
    if (!gi || !gi->texture) return;
    Vertex q[4];
    if (!ImageQuad(image, x, y, rotation, scaleX, scaleY, frame, s_->color, q)) return;
    s_->batch.Quad(gi->texture, q);
}

// Returns null when the file can't be read or decoded, the frames don't fit the picture, or the
// upload fails. Frames are checked before the upload, so a bad frame size costs no video memory.
ImageRef GlRenderer::LoadImage(const std::string& path, int frameWidth, int frameHeight,
                               int frameCount, int flags) {
    if (!s_) return nullptr;
    DecodedImage pixels;
    if (!DecodeImageFile(path, pixels)) return nullptr;
    auto image = std::make_shared<GlImage>();
    if (!PrepareImage(*image, path, pixels, frameWidth, frameHeight, frameCount, flags))
        return nullptr;
    // Has to happen before the upload, since both the shader and the blend mode take the texels as
    // premultiplied.
    PremultiplyAlpha(pixels.rgba);
    image->texture = s_->Upload(pixels.width, pixels.height, pixels.rgba.data());
    if (!image->texture) {
        std::fprintf(stderr, "Picture does not fit in video memory: %s (%dx%d)\n", path.c_str(),
                     pixels.width, pixels.height);
        return nullptr;
    }
    // Without the owner the image's destructor would leave its texture undeleted.
    image->owner = s_->owner;
    return image;
}
