// Window and CSS units to framebuffer and canvas pixels (see pixels.h).
#include "pixels.h"

#include <algorithm>
#include <cmath>

float WindowToPixels(double v, int windowSize, int framebufferSize) {
    // Without two positive sizes there is no ratio, so v comes back unscaled rather than divided
    // by zero.
    if (windowSize <= 0 || framebufferSize <= 0) return static_cast<float>(v);
    return static_cast<float>(v * framebufferSize / windowSize);
}

int CanvasPixels(double cssSize, double devicePixelRatio) {
    // Written as a negation so that NaN is replaced too.
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1;
    double px = std::round(cssSize * devicePixelRatio);
    // Capping before the cast keeps the value within int; NaN fails the comparison and gives 1.
    return px >= 1 ? static_cast<int>(std::min(px, 65536.0)) : 1;
}

float CssToPixels(double v, double cssSize, int pixels) {
    if (!(cssSize > 0) || pixels <= 0) return static_cast<float>(v);
    return static_cast<float>(v * pixels / cssSize);
}
