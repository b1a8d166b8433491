// Triangles gathered into as few draws as the textures allow (see batch.h).
#include "batch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Shapes become triangles in one buffer, which holds a single texture at a time. Need runs before
// each append and hands over the old triangles first if the texture differs or the new ones would
// not fit. Finish passes the buffer to the flush callback and empties it, skipping an empty one.
// The last triangles wait until the caller calls Finish.
void TriangleBatch::Need(unsigned texture, std::size_t count) {
    if (!vertices_.empty() && (texture != texture_ || vertices_.size() + count > kMaxVertices))
        Finish();
    texture_ = texture;
}

void TriangleBatch::Quad(unsigned texture, const Vertex (&q)[4]) {
    Need(texture, 6);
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
        Need(texture, 3);
        // The index wraps to 0 on the last step, so the fan closes on exactly the first rim point,
        // with no rounding gap.
        Vertex next = rim(i % n);
        vertices_.insert(vertices_.end(), {centre, prev, next});
        prev = next;
    }
}

void TriangleBatch::Finish() {
    if (vertices_.empty()) return;
    flush_(texture_, vertices_.data(), vertices_.size());
    vertices_.clear();
}
