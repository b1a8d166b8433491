// Cairo's pixels as a Picture (see cairo_pixels.h).
#include "cairo_pixels.h"

#include <algorithm>
#include <cstdint>

// Turns Cairo's premultiplied 32-bit pixels into straight RGBA bytes. The source steps by the
// surface's stride, which may pad a row, while the picture is packed at four bytes a pixel. The
// flush comes first so that pending drawing has reached memory.
Picture CairoToPicture(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* px = picture.At(0, y);
        for (int x = 0; x < width; ++x, px += 4) {
            const std::uint32_t v = row[x];
            const unsigned a = v >> 24;
            auto channel = [&](int shift) {
                const unsigned c = (v >> shift) & 0xff;
                // Rounded to nearest: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0
                // would divide by zero, so it gives 0.
                return static_cast<std::uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
            };
            px[0] = channel(16);
            px[1] = channel(8);
            px[2] = channel(0);
            px[3] = static_cast<std::uint8_t>(a);
        }
    }
    return picture;
}
