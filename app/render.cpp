// The render pass: measures the frame rate, notices a window-size change and
// replays the display list that the last tick recorded. Changes no game state
// beyond its own fields.
#include "../core/myapp.h"

int MyApp::OnRender() {
    int t = Millisecs();
    if (t - RenderMs > 0) RenderFps = 1000 / (Millisecs() - RenderMs);
    RenderFpsAvg = (RenderFps + 9 * RenderFpsAvg) / 10;
    RenderMs = Millisecs();

    int w = DeviceWidth();
    int h = DeviceHeight();
    SetColor(ClsR, ClsG, ClsB);
    SetAlpha(ClsA);
    DrawRect(-1, -1, static_cast<float>(w + 2), static_cast<float>(h + 2));
    SetColor(255, 255, 255);
    SetAlpha(1);

    if (w != DevW || h != DevH) {
        Loading = 1;
        DevW = w;
        DevH = h;
    }

    // Fit: one design dimension is kept exactly, the other shrinks to the
    // window's aspect; nothing is letterboxed.
    float sx = static_cast<float>(w) / rawscrw;
    float sy = static_cast<float>(h) / rawscrh;
    float s = sy > sx ? sy : sx;
    if (s <= 0) s = 1;  // a zero-sized window (minimised on some systems)
    ScaleX = ScaleY = s;
    jscrw = static_cast<float>(w) / s;
    jscrh = static_cast<float>(h) / s;
    Landscape = jscrh > jscrw ? 0 : 1;

    for (int i = 0; i + kRecordFloats - 1 < DrawLen; i += kRecordFloats) {
        const float* r = &DrawList[i];
        SetAlpha(r[7]);
        SetColor(r[10], r[11], r[12]);
        float kind = r[0];
        if (kind == kRectKind) {
            DrawRect(r[1] * s, r[2] * s, r[4] * s, r[5] * s);
        } else if (kind == kOvalKind) {
            DrawEllipse(r[1] * s, r[2] * s, r[4] * s, r[5] * s);
        } else if (kind > -1) {
            int slot = static_cast<int>(kind);
            if (slot >= 0 && slot < 100 && Img[slot])
                DrawImage(Img[slot], r[1] * s, r[2] * s, r[3], r[4] * s * HDScale,
                          r[5] * s * HDScale, static_cast<int>(r[6]));
        }
    }
    return 0;
}
