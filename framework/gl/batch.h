// Triangles collected and handed over in as few draws as possible: a new
// draw only when the texture changes or the buffer is full. No GL call: the
// renderer decides what a draw is.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "geometry.h"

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
