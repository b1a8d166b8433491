// The renderer's arithmetic: sprite geometry, ellipse smoothness,
// premultiplied alpha and batching.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/gl/batch.h"
#include "framework/gl/geometry.h"

namespace {

// A 4-frame sheet of 10x20 frames, two per row.
Image Sheet(int flags) {
    Image image;
    image.width = 20;
    image.height = 40;
    image.frameWidth = 10;
    image.frameHeight = 20;
    image.frameCount = 4;
    image.flags = flags;
    image.frames = {{0, 0}, {10, 0}, {0, 20}, {10, 20}};
    return image;
}

TEST(GlGeometry, QuadPlacesTheFrameCentreOnThePointAndPicksTheFrame) {
    Image image = Sheet(1);
    Vertex q[4];
    ASSERT_TRUE(ImageQuad(image, 100, 50, 0, 1, 1, 3, Color{}, q));
    EXPECT_FLOAT_EQ(q[0].x, 95);
    EXPECT_FLOAT_EQ(q[0].y, 40);
    EXPECT_FLOAT_EQ(q[2].x, 105);
    EXPECT_FLOAT_EQ(q[2].y, 60);
    // Frame 3 is the bottom-right quarter of the sheet.
    EXPECT_FLOAT_EQ(q[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q[0].v, 0.5f);
    EXPECT_FLOAT_EQ(q[2].u, 1.0f);
    EXPECT_FLOAT_EQ(q[2].v, 1.0f);
    // Filtering stays half a texel inside the frame.
    EXPECT_FLOAT_EQ(q[0].u0, 10.5f / 20);
    EXPECT_FLOAT_EQ(q[0].v1, 39.5f / 40);

    // Without the centre flag the handle is the top-left corner.
    Image corner = Sheet(0);
    ASSERT_TRUE(ImageQuad(corner, 100, 50, 0, 2, 3, 0, Color{}, q));
    EXPECT_FLOAT_EQ(q[0].x, 100);
    EXPECT_FLOAT_EQ(q[0].y, 50);
    EXPECT_FLOAT_EQ(q[2].x, 120);
    EXPECT_FLOAT_EQ(q[2].y, 110);

    EXPECT_FALSE(ImageQuad(image, 0, 0, 0, 1, 1, 4, Color{}, q));
    EXPECT_FALSE(ImageQuad(image, 0, 0, 0, 1, 1, -1, Color{}, q));
}

TEST(GlGeometry, PositiveRotationTurnsCounterClockwiseOnScreen) {
    Image image = Sheet(1);
    Vertex q[4];
    // The top-right corner sits right of and above the centre; a quarter
    // turn counter-clockwise on a y-down screen brings it left of and above.
    ASSERT_TRUE(ImageQuad(image, 0, 0, 90, 1, 1, 0, Color{}, q));
    EXPECT_NEAR(q[1].x, -10, 1e-4);
    EXPECT_NEAR(q[1].y, -5, 1e-4);
    // Scale applies along the frame's own axes before turning.
    ASSERT_TRUE(ImageQuad(image, 0, 0, 90, 2, 1, 0, Color{}, q));
    EXPECT_NEAR(q[1].x, -10, 1e-4);
    EXPECT_NEAR(q[1].y, -10, 1e-4);
}

TEST(GlGeometry, ColourIsPremultipliedByAlpha) {
    Image image = Sheet(1);
    Vertex q[4];
    ASSERT_TRUE(ImageQuad(image, 0, 0, 0, 1, 1, 0, Color{1.0f, 0.5f, 0.0f, 0.5f}, q));
    EXPECT_FLOAT_EQ(q[0].r, 0.5f);
    EXPECT_FLOAT_EQ(q[0].g, 0.25f);
    EXPECT_FLOAT_EQ(q[0].b, 0.0f);
    EXPECT_FLOAT_EQ(q[0].a, 0.5f);

    std::vector<std::uint8_t> px = {255, 128, 0, 128, 200, 200, 200, 0, 9, 9, 9, 255};
    PremultiplyAlpha(px);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 9, 9, 9, 255}));
}

TEST(GlGeometry, EllipsesStayRoundAtEverySize) {
    EXPECT_EQ(EllipseSegments(0, 0), 0);
    EXPECT_EQ(EllipseSegments(1, 1), 12) << "a dot still gets a few segments";
    for (float r : {5.0f, 40.0f, 300.0f, 2000.0f}) {
        int n = EllipseSegments(r, r * 0.5f);
        double gap = r * (1 - std::cos(3.14159265358979 / n));
        EXPECT_LT(gap, 0.3) << "radius " << r << " with " << n << " segments";
    }
    EXPECT_EQ(EllipseSegments(-50, 10), EllipseSegments(50, 10));
}

TEST(GlBatch, OneDrawPerRunOfTheSameTexture) {
    struct Draw {
        unsigned texture;
        std::size_t vertices;
    };
    std::vector<Draw> draws;
    TriangleBatch batch([&](unsigned t, const Vertex*, std::size_t n) { draws.push_back({t, n}); });
    Vertex q[4] = {};
    batch.Quad(1, q);  // a rectangle on the white texture
    batch.Ellipse(1, 50, 50, 10, 10, Color{});
    batch.Quad(1, q);
    batch.Quad(7, q);  // a sprite
    batch.Quad(7, q);
    batch.Quad(1, q);
    batch.Finish();
    batch.Finish();  // nothing left: no empty draw

    int fan = EllipseSegments(10, 10);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, 1u);
    EXPECT_EQ(draws[0].vertices, static_cast<std::size_t>(12 + 3 * fan));
    EXPECT_EQ(draws[1].texture, 7u);
    EXPECT_EQ(draws[1].vertices, 12u);
    EXPECT_EQ(draws[2].texture, 1u);
}

TEST(GlBatch, AFullBufferFlushesWithoutLosingTriangles) {
    std::size_t total = 0, biggest = 0;
    TriangleBatch batch([&](unsigned, const Vertex*, std::size_t n) {
        total += n;
        biggest = std::max(biggest, n);
    });
    Vertex q[4] = {};
    const std::size_t quads = TriangleBatch::kMaxVertices / 6 * 3 + 1;
    for (std::size_t i = 0; i < quads; ++i) batch.Quad(1, q);
    batch.Finish();
    EXPECT_EQ(total, quads * 6);
    EXPECT_LE(biggest, TriangleBatch::kMaxVertices);
}

}  // namespace
