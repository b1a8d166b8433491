// Software drawing of a deck's cards (see card_art.h). Shapes are rounded
// rectangles, circles and triangles given by signed distance, so every edge
// is smooth at every level; layers are painted over each other in sRGB, as
// the generator of the built-in art does.
#include "card_art.h"

#include <algorithm>
#include <cmath>

namespace {

struct Col {
    float r, g, b, a = 1.0f;
};

Col Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
Col Mix(Col x, Col y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a};
}
Col Lighter(Col c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
Col Darker(Col c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
Col Alpha(Col c, float a) { return {c.r, c.g, c.b, a}; }

// The colours of decks of your own: a green no built-in deck uses.
const Col kMain = Hex(0x3f9a5c);
const Col kAccent = Hex(0x9fe0ae);
const Col kInk = Hex(0x2a2238);
const Col kWhite = Hex(0xffffff);

// The card body of every deck, in card units (see the art generator).
constexpr float kX = 1.5f, kY = 1.5f, kW = 45, kH = 60, kR = 5;
constexpr float kInX = 4.5f, kInY = 4.5f, kInW = 39, kInH = 54, kInR = 3.5f;
// A photo's window: the inner panel's width, 3:4, centred on the body.
constexpr float kPhX = 4.5f, kPhY = 5.5f, kPhW = 39, kPhH = 52;

float RoundedRect(float px, float py, float x, float y, float w, float h, float r) {
    const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - r);
    const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }
// A convex polygon with corners in clockwise order (on screen, y down).
float Triangle(float px, float py, const float (&p)[6]) {
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float ax = p[2 * i], ay = p[2 * i + 1];
        const float bx = p[(2 * i + 2) % 6], by = p[(2 * i + 3) % 6];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        d = std::max(d, ((px - ax) * ey - (py - ay) * ex) / len);
    }
    return d;
}
float Stroke(float d, float width) { return std::fabs(d) - width / 2; }

// A part of a card, in card units.
struct Box {
    float u0, v0, u1, v1;
};
constexpr Box kWholeCard{0, 0, kCardW, kCardH};

// A canvas of premultiplied colour in card units at one level.
class Canvas {
public:
    explicit Canvas(int level) : level_(level), w_(kCardW * level), h_(kCardH * level) {
        px_.assign(static_cast<std::size_t>(w_) * h_ * 4, 0.0f);
    }
    int Width() const { return w_; }
    int Height() const { return h_; }
    int Level() const { return level_; }

    // Paints wherever shape(u, v) (a distance in card units) is below zero,
    // with a one-pixel soft edge; only inside `box`, when the shape is known
    // to lie there.
    template <class Shape, class ColourAt>
    void Fill(Shape shape, ColourAt colourAt, Box box = kWholeCard) {
        const int x0 = std::max(0, static_cast<int>(box.u0 * level_)), x1 = std::min(w_, static_cast<int>(box.u1 * level_) + 1);
        const int y0 = std::max(0, static_cast<int>(box.v0 * level_)), y1 = std::min(h_, static_cast<int>(box.v1 * level_) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float u = (x + 0.5f) / level_, v = (y + 0.5f) / level_;
                const float cover = std::clamp(0.5f - shape(u, v) * level_, 0.0f, 1.0f);
                if (cover > 0) Over(x, y, colourAt(u, v), cover);
            }
    }
    template <class Shape>
    void Fill(Shape shape, Col col, Box box = kWholeCard) {
        Fill(shape, [col](float, float) { return col; }, box);
    }
    void Over(int x, int y, Col c, float cover) {
        float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        const float a = c.a * cover;
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    // Lays a premultiplied layer of the same size over the canvas.
    void Layer(const std::vector<float>& layer) {
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            const float keep = 1 - layer[i + 3];
            for (int c = 0; c < 4; ++c) px_[i + c] = layer[i + c] + px_[i + c] * keep;
        }
    }
    const std::vector<float>& Data() const { return px_; }
    Picture ToPicture() const {
        Picture out = BlankPicture(w_, h_);
        for (std::size_t i = 0; i < px_.size(); i += 4) ToBytes(&px_[i], &out.rgba[i]);
        return out;
    }
    // One premultiplied pixel as straight 8-bit RGBA.
    static void ToBytes(const float* p, std::uint8_t* out) {
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0 ? std::clamp(p[c] / a, 0.0f, 1.0f) : 0.0f;
            out[c] = static_cast<std::uint8_t>(v * 255 + 0.5f);
        }
        out[3] = static_cast<std::uint8_t>(a * 255 + 0.5f);
    }

private:
    int level_, w_, h_;
    std::vector<float> px_;
};

void CardBody(Canvas& c, Col top, Col bottom, Col rim) {
    c.Fill([](float u, float v) { return RoundedRect(u, v, kX, kY + 1.5f, kW, kH, kR); },
           Col{0, 0, 0, 0.28f});
    auto body = [](float u, float v) { return RoundedRect(u, v, kX, kY, kW, kH, kR); };
    c.Fill(body, [top, bottom](float, float v) {
        return Mix(top, bottom, std::clamp((v - kY) / kH, 0.0f, 1.0f));
    });
    c.Fill([body](float u, float v) { return Stroke(body(u, v), 1.5f); }, rim);
}

// A premultiplied sample of a frame at a point in its own pixels, bilinear,
// transparent outside.
void Sample(const Picture& pic, float x, float y, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int sx = x0 + i, sy = y0 + j;
            if (sx < 0 || sy < 0 || sx >= pic.width || sy >= pic.height) continue;
            const float wgt = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const std::uint8_t* p = pic.At(sx, sy);
            const float a = p[3] / 255.0f;
            out[0] += wgt * a * p[0] / 255.0f;
            out[1] += wgt * a * p[1] / 255.0f;
            out[2] += wgt * a * p[2] / 255.0f;
            out[3] += wgt * a;
        }
}

}  // namespace

PhotoWindow PhotoWindowAt(int level) {
    const int x0 = static_cast<int>(std::floor(kPhX * level));
    const int y0 = static_cast<int>(std::floor(kPhY * level));
    const int x1 = static_cast<int>(std::ceil((kPhX + kPhW) * level));
    const int y1 = static_cast<int>(std::ceil((kPhY + kPhH) * level));
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// What every photo face of a level shares, drawn once: the face with no
// photo, and for the photo's window the card under the photo, how much of
// each pixel the rounded window covers, and the window's rim over it.
struct FaceTemplate {
    Picture empty;
    std::vector<float> under, cover, rim;  // PhotoWindowAt(level).w x .h pixels

    explicit FaceTemplate(int level) {
        Canvas c(level);
        CardBody(c, kWhite, Hex(0xf3ecdc), Darker(kMain, 0.35f));
        auto window = [](float u, float v) { return RoundedRect(u, v, kPhX, kPhY, kPhW, kPhH, kInR); };
        // Transparent photos lie on this plain light ground.
        c.Fill(window, Lighter(kMain, 0.86f));
        Canvas stroke(level);
        stroke.Fill([window](float u, float v) { return Stroke(window(u, v), 1.0f); }, Alpha(kMain, 0.45f));
        const PhotoWindow pw = PhotoWindowAt(level);
        for (int y = 0; y < pw.h; ++y)
            for (int x = 0; x < pw.w; ++x) {
                const std::size_t at = (static_cast<std::size_t>(pw.y + y) * c.Width() + pw.x + x) * 4;
                under.insert(under.end(), c.Data().begin() + at, c.Data().begin() + at + 4);
                rim.insert(rim.end(), stroke.Data().begin() + at, stroke.Data().begin() + at + 4);
                cover.push_back(std::clamp(
                    0.5f - window((pw.x + x + 0.5f) / level, (pw.y + y + 0.5f) / level) * level, 0.0f, 1.0f));
            }
        c.Layer(stroke.Data());
        empty = c.ToPicture();
    }
};

const FaceTemplate& TemplateFor(int level) {
    static const FaceTemplate templates[3] = {FaceTemplate(1), FaceTemplate(2), FaceTemplate(4)};
    return templates[level >= 4 ? 2 : level >= 2 ? 1 : 0];
}

}  // namespace

Picture FramePhoto(const Picture& photo, int level) {
    const FaceTemplate& t = TemplateFor(level);
    Picture out = t.empty;
    const PhotoWindow pw = PhotoWindowAt(level);
    if (photo.width != pw.w || photo.height != pw.h) return out;
    for (int y = 0; y < pw.h; ++y)
        for (int x = 0; x < pw.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * pw.w + x;
            const float cover = t.cover[i];
            if (cover <= 0) continue;
            float p[4];
            const std::uint8_t* s = photo.At(x, y);
            const float a = s[3] / 255.0f * cover;
            const float* r = &t.rim[i * 4];
            for (int c = 0; c < 4; ++c) {
                const float colour = c < 3 ? s[c] / 255.0f : 1.0f;
                p[c] = colour * a + t.under[i * 4 + c] * (1 - a);  // the photo over the ground
                p[c] = r[c] + p[c] * (1 - r[3]);                   // the rim over the photo
            }
            Canvas::ToBytes(p, out.At(pw.x + x, pw.y + y));
        }
    return out;
}

Picture UnframePhoto(const Picture& face, int level) {
    const FaceTemplate& t = TemplateFor(level);
    const PhotoWindow pw = PhotoWindowAt(level);
    Picture out = BlankPicture(pw.w, pw.h);
    if (face.width != t.empty.width || face.height != t.empty.height) return Picture{};
    for (int y = 0; y < pw.h; ++y)
        for (int x = 0; x < pw.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * pw.w + x;
            const std::uint8_t* s = face.At(pw.x + x, pw.y + y);
            std::uint8_t* d = out.At(x, y);
            const float a = t.cover[i];
            const float* r = &t.rim[i * 4];
            // FramePhoto backwards, for an opaque photo; where the frame
            // hides nearly all of it, the card's own pixel will do.
            for (int c = 0; c < 3; ++c) {
                float v = s[c] / 255.0f;
                if (a > 0.02f && r[3] < 0.98f) {
                    const float p = (v - r[c]) / (1 - r[3]);
                    v = std::clamp((p - t.under[i * 4 + c] * (1 - a)) / a, 0.0f, 1.0f);
                }
                d[c] = static_cast<std::uint8_t>(v * 255 + 0.5f);
            }
            d[3] = 255;
        }
    return out;
}

namespace {

Picture DrawUserBack(int level) {
    Canvas c(level);
    CardBody(c, Lighter(kMain, 0.1f), Darker(kMain, 0.15f), Darker(kMain, 0.45f));
    auto panel = [](float u, float v) { return RoundedRect(u, v, kInX, kInY, kInW, kInH, kInR); };
    // A diagonal lattice, clipped to the panel.
    c.Fill(
        [panel](float u, float v) {
            auto line = [](float t) { return std::fabs(t - 6.0f * std::round(t / 6.0f)) / 1.41421f; };
            return std::max(panel(u, v), std::min(line(u + v), line(u - v)) - 0.6f);
        },
        Alpha(kAccent, 0.55f));
    c.Fill([panel](float u, float v) { return Stroke(panel(u, v), 1.2f); }, Alpha(kWhite, 0.9f));
    const Box emblem{10, 18, 38, 46};
    c.Fill([](float u, float v) { return Circle(u, v, 24, 32, 12.5f); }, kWhite, emblem);
    c.Fill([](float u, float v) { return Stroke(Circle(u, v, 24, 32, 12.5f), 1.2f); }, Darker(kMain, 0.45f), emblem);
    // The mark: a small framed picture of a hill under the sun.
    auto frame = [](float u, float v) { return RoundedRect(u, v, 17.5f, 27, 13, 10, 1.5f); };
    c.Fill(frame, Hex(0x8fd4f5), emblem);
    static const float kHill[6] = {17.8f, 36.7f, 24.5f, 30.0f, 30.2f, 36.7f};
    c.Fill([frame](float u, float v) { return std::max(frame(u, v), Triangle(u, v, kHill)); }, Hex(0x3dbb5c), emblem);
    c.Fill([](float u, float v) { return Circle(u, v, 20.8f, 30.2f, 1.6f); }, Hex(0xf9d83c), emblem);
    c.Fill([frame](float u, float v) { return Stroke(frame(u, v), 1.0f); }, kInk, emblem);
    return c.ToPicture();
}

}  // namespace

const Picture& UserBack(int level) {
    static const Picture backs[3] = {DrawUserBack(1), DrawUserBack(2), DrawUserBack(4)};
    return backs[level >= 4 ? 2 : level >= 2 ? 1 : 0];
}

Picture Thumbnail(const Picture& back, const Picture& face, int level) {
    Canvas c(level);
    constexpr float kPi = 3.14159265f;
    // The same small fan as the built-in previews: the back turned 12 degrees
    // anticlockwise behind the face turned 9 degrees clockwise, both at 0.66.
    struct Placed {
        const Picture* card;
        float cx, cy, degrees;
    } cards[] = {{&back, 17, 29, -12}, {&face, 30, 35, 9}};
    constexpr float kScale = 0.66f;
    constexpr int kSub = 2;  // samples per pixel and axis
    for (const Placed& p : cards) {
        const float ca = std::cos(p.degrees * kPi / 180), sa = std::sin(p.degrees * kPi / 180);
        // Only the pixels the turned card can reach.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float u : {0.0f, float(kCardW)})
            for (float v : {0.0f, float(kCardH)}) {
                const float du = (u - 24) * kScale, dv = (v - 32) * kScale;
                const float x = p.cx + ca * du - sa * dv, y = p.cy + sa * du + ca * dv;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        const int px0 = std::max(0, static_cast<int>(x0 * level) - 1);
        const int py0 = std::max(0, static_cast<int>(y0 * level) - 1);
        const int px1 = std::min(c.Width(), static_cast<int>(x1 * level) + 2);
        const int py1 = std::min(c.Height(), static_cast<int>(y1 * level) + 2);
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                float sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < kSub; ++j)
                    for (int i = 0; i < kSub; ++i) {
                        // From the thumbnail back into the card's own units.
                        const float u = (x + (i + 0.5f) / kSub) / level - p.cx;
                        const float v = (y + (j + 0.5f) / kSub) / level - p.cy;
                        const float lu = (ca * u + sa * v) / kScale + 24;
                        const float lv = (-sa * u + ca * v) / kScale + 32;
                        float s[4];
                        Sample(*p.card, lu * level, lv * level, s);
                        for (int k = 0; k < 4; ++k) sum[k] += s[k];
                    }
                const float a = sum[3] / (kSub * kSub);
                if (a <= 0) continue;
                c.Over(x, y, {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3], 1.0f}, a);
            }
    }
    return c.ToPicture();
}
