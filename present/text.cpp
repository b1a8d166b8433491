// Bitmap text: one DrawImg of the font slot per visible character,
// laid along the current rotation, with "\n" (backslash then n, two
// characters) as a line break. Alignment uses the whole string's length, so a
// text with breaks is aligned as one block. The core works on 16-bit codes;
// the byte overload reads each byte as an unsigned code 0 to 255.
#include "../core/myapp.h"

#include <cmath>
#include <numbers>

namespace {
constexpr char16_t kBackslash = 92;
constexpr char16_t kLetterN = 110;
constexpr char16_t kFirstGlyph = 33;  // the space (32) is frame 0, never drawn
constexpr char16_t kLastGlyph = 159;
}  // namespace

int MyApp::Text(float x, float y, std::u16string_view text, float alignX, float alignY) {
    const double w = ImgInfo[3 * FontImg];
    const double h = ImgInfo[3 * FontImg + 1];
    const double a = -static_cast<double>(Rot) * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const double vx = w * SizeX * ca, vy = w * SizeX * sa;    // advance
    const double lx = -h * SizeY * sa, ly = h * SizeY * ca;   // next line
    const double n = static_cast<double>(text.size());
    const double ax = alignX / 2.0 * (n - 1), ay = (alignY - 1.0) / 2.0;
    const double p0x = x - ax * vx - ay * lx;
    const double p0y = y - ax * vy - ay * ly;

    double cx = p0x, cy = p0y;
    int line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        if (c == kBackslash && i + 1 < text.size() && text[i + 1] == kLetterN) {
            ++line;
            cx = p0x + line * lx;
            cy = p0y + line * ly;
            i += 2;
            continue;
        }
        if (c >= kFirstGlyph && c <= kLastGlyph)
            DrawImg(FontImg, static_cast<float>(cx), static_cast<float>(cy),
                    static_cast<float>(c - 32));
        if (c != 0) {
            cx += vx;
            cy += vy;
        }
        ++i;
    }
    return 0;
}

int MyApp::Text(float x, float y, std::string_view text, float alignX, float alignY) {
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return Text(x, y, std::u16string_view(wide), alignX, alignY);
}
