// One picture of a deck of your own on its way to a card: plain RGBA pixels
// and the pixel steps that need no file and no window (turn upright, crop
// about the centre, scale). Platform-neutral: the browser hands decoded
// pixels to the same steps that the desktop's file decoder feeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    std::string label;               // the file's name, for messages

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Picture BlankPicture(int width, int height);

// EXIF orientation 1 to 8: how the stored rows and columns lie against the
// upright picture. Anything else counts as 1.
Picture Orient(const Picture& stored, int orientation);
// Width and height after Orient.
void OrientedSize(int width, int height, int orientation, int& outWidth, int& outHeight);

// The largest window of aspect aspectW:aspectH about the centre.
void CropWindow(int width, int height, int aspectW, int aspectH, int& x, int& y, int& w, int& h);
Picture CropToAspect(const Picture& picture, int aspectW, int aspectH);

// Resampled to exactly width x height with a sharp cubic filter, in linear
// light with premultiplied alpha, so edges of transparent pictures do not
// darken.
Picture Scale(const Picture& picture, int width, int height);

// Averages blocks of factor x factor pixels (weighted by alpha): a cheap
// first step down for a large picture that a decoder could not shrink.
Picture Reduce(const Picture& picture, int factor);

// Reduce fed a row, or every dx-th pixel of a row, at a time, with the same
// sums and the same result, so that a decoder never holds the picture at
// full size. Rows must come top to bottom unless anyOrder is set (an
// interlaced file's passes), which keeps the sums of every output pixel.
class BoxReducer {
public:
    BoxReducer(int width, int height, int factor, bool anyOrder);
    // `count` RGBA pixels of row y, at columns x0, x0 + dx, x0 + 2 dx...
    void AddRow(int y, const std::uint8_t* rgba, int x0 = 0, int dx = 1, int count = -1);
    // The reduced picture, once every row has come.
    Picture Finish();
    // The memory it takes beside its result.
    static std::size_t WorkBytes(int width, int height, int factor, bool anyOrder);
    // The size of Reduce's result.
    static void OutSize(int width, int height, int factor, int& outWidth, int& outHeight);

private:
    void Emit(int oy, const std::uint32_t* sums);
    int width_, height_, factor_;
    bool anyOrder_;
    Picture out_;
    std::vector<std::uint32_t> sums_;
};

// The largest whole factor that keeps the picture's centred crop of
// aspectW:aspectH at least minW x minH (1 when it is smaller already).
int ReductionFor(int width, int height, int aspectW, int aspectH, int minW, int minH);

// A hash of the size and the pixels, for finding the same picture twice.
std::uint64_t PixelHash(const Picture& picture);
bool SamePixels(const Picture& a, const Picture& b);
