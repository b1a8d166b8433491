// Any bytes as a picture file, cut into frames of any size and count. A
// picture either decodes to exactly width x height RGBA pixels or is refused;
// every frame that is cut lies wholly inside the picture, in reading order;
// a picture too small for its frames is refused, never cut short.
#include <cstdint>
#include <vector>

#include "framework/files/assets.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

class FuzzImage : public Image {};

// Frames in reading order, each inside the picture.
void CheckFrames(int width, int height, int fw, int fh, int count,
                 const std::vector<FrameRect>& frames) {
    FUZZ_CHECK(static_cast<int>(frames.size()) == count);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameRect& r = frames[i];
        FUZZ_CHECK(r.x >= 0 && r.y >= 0);
        FUZZ_CHECK(static_cast<long long>(r.x) + fw <= width);
        FUZZ_CHECK(static_cast<long long>(r.y) + fh <= height);
        if (i > 0) {
            const FrameRect& p = frames[i - 1];
            FUZZ_CHECK((r.y == p.y && r.x == p.x + fw) || (r.x == 0 && r.y == p.y + fh));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // Frame sizes from the bytes, any sign; the count kept to what a picture
    // could hold, so that a huge but valid count does not just measure memory.
    const int fw = in.Take<std::int16_t>();
    const int fh = in.Take<std::int16_t>();
    const int count = in.Take<std::int32_t>() % (1 << 16);
    const int flags = in.Take<std::uint8_t>();
    // The cutter alone, on picture sizes no decoder would produce.
    const int rawW = in.Take<std::int32_t>(), rawH = in.Take<std::int32_t>();
    const int rawFw = in.Take<std::int32_t>(), rawFh = in.Take<std::int32_t>();

    std::vector<FrameRect> frames;
    if (CutFrames(rawW, rawH, rawFw, rawFh, count, frames))
        CheckFrames(rawW, rawH, rawFw, rawFh, count, frames);
    else
        FUZZ_CHECK(frames.empty());

    DecodedImage pixels;
    if (!DecodeImageMemory(in.Rest(), in.RestSize(), pixels)) {
        FUZZ_CHECK(pixels.width == 0 && pixels.height == 0 && pixels.rgba.empty());
        return 0;
    }
    FUZZ_CHECK(pixels.width > 0 && pixels.height > 0);
    FUZZ_CHECK(pixels.rgba.size() == static_cast<std::size_t>(pixels.width) * pixels.height * 4);

    FuzzImage image;
    if (PrepareImage(image, "fuzz.png", pixels, fw, fh, count, flags)) {
        FUZZ_CHECK(image.width == pixels.width && image.height == pixels.height);
        FUZZ_CHECK(image.frameWidth == fw && image.frameHeight == fh);
        CheckFrames(image.width, image.height, fw, fh, count, image.frames);
    }
    return 0;
}
