// The boxes drawn over the menu (credits, badge list) and the badge notices
// at the lower left, which show in every mode. The tick calls each after the
// screen so they draw on top; the back key that closes the boxes is handled
// there, not here. The deck box is deck_box.cpp's.
#include "../core/myapp.h"

#include <cmath>

namespace {

// Credits texts. Each line must fit the inner box (0.76 of the screen width)
// at size 1.5, 10.5 units per character: 26 characters on a 3:4 portrait
// screen. The address uses a reserved domain until the game has its own.
struct CreditsLine {
    float dy;  // below the top of the text block
    const char* text;
};
constexpr CreditsLine kCredits[] = {
    {0, "A Game By"},
    {20, "The Velkin Game team"},
    {40, "www.velkingame.example"},
    {80, "Created using"},
    {100, "GLFW, OpenGL, OpenAL, stb"},
    {120, "glfw.org  openal-soft.org"},
};

constexpr int kBadgeCount = 4;      // badge numbers with a meaning
constexpr int kBadgeRowPitch = 72;
constexpr float kScrollKeyStep = 16;
constexpr float kDragFactor = 1.5f; // the list moves faster than the pointer
constexpr float kEaseDiv = 6;
constexpr float kSnap = 6;          // closer than this, the scroll snaps

constexpr int kToastSlots = 13;
constexpr int kToastLife = 240;     // ticks from award to free slot
constexpr int kToastW = 160;
constexpr int kToastSpeed = 16;     // units per tick, in and out
constexpr int kToastPitch = 34;     // rows stack up from the bottom edge
constexpr int kBadgeIconFrames = 64;

}  // namespace

int MyApp::CreditBox() {
    const float W = jscrw;
    const float H = jscrh;
    ResetDraw();
    SetCol(255, 125, 0, 0.8f);
    Rect(0.1f * W, 0.2f * H, 0.8f * W, 0.6f * H);
    SetCol(100, 0, 0, 0.8f);
    Rect(0.12f * W, 0.22f * H, 0.76f * W, 0.56f * H);
    SetCol(255, 255, 255, 1);
    SetSize(1.5f);
    for (const auto& line : kCredits) Text(0.5f * W, 0.24f * H + line.dy, line.text, 1, 0);

    // Any press closes it, unless a menu button already used this press.
    if (MDown == 1 && ClickLatch == 0) {
        ClickLatch = 1;
        CreditsOpen = 0;
        PlaySFX(SfxDialog, 1, 1, 0);
    }
    return 0;
}

int MyApp::BadgesBox() {
    const float W = jscrw;
    const float H = jscrh;
    ResetDraw();
    SetCol(255, 125, 0, 0.8f);
    Rect(0.1f * W, -1, 0.8f * W, H + 2);
    SetCol(100, 0, 0, 0.8f);
    Rect(0.12f * W, -1, 0.76f * W, H + 2);
    SetCol(255, 255, 255, 1);

    // Rows are placed from last tick's scroll; the update below shows next tick.
    const int y0 = static_cast<int>(BadgeScroll);
    int preview = -1;

    // Held keys scroll on every tick, without a latch. Only the target is
    // bounded, and only at the top; a drag may overshoot it for one tick.
    if (PlayKey(PlayUp)) BadgeScrollTo -= kScrollKeyStep;
    if (PlayKey(PlayDown)) BadgeScrollTo += kScrollKeyStep;
    if (BadgeScrollTo > 0) BadgeScrollTo = 0;
    // A fresh press has OldMY == MY, so it never jumps the list.
    if (WasDown == 1 && static_cast<float>(MX) > 0.12f * W)
        BadgeScrollTo -= kDragFactor * static_cast<float>(OldMY - MY);

    BadgeScroll -= (BadgeScroll - BadgeScrollTo) / kEaseDiv;
    if (std::fabs(BadgeScroll - BadgeScrollTo) < kSnap) BadgeScroll = BadgeScrollTo;

    for (int k = 0; k < kBadgeCount; ++k) {
        const int y = y0 + kBadgeRowPitch * k;
        // Rows wholly off-screen are skipped.
        if (y <= -kBadgeRowPitch || static_cast<float>(y) >= H + kBadgeRowPitch) continue;
        const float fy = static_cast<float>(y);
        SetSize(2);
        Alpha(Badges[k] ? 1.0f : 0.5f);
        Text(0.18f * W, fy + 16, BadgeName(k), 0, 0);
        if (Badges[k]) {
            SetSize(1);
            // No latch: the preview lasts as long as the pointer is held on it.
            if (Button(ImgBadges, 0.8f * W, fy + 32, k)) preview = k;
        }
    }
    if (preview >= 0) {
        Alpha(1);
        SetSize(3);
        DrawImg(ImgBadges, W / 2, H / 2, static_cast<float>(preview));
    }
    return 0;
}

int MyApp::ShowBadges() {
    const float H = jscrh;
    ResetDraw();
    for (int k = 0; k < kToastSlots; ++k) {
        if (ToastTime[k] < 1) continue;
        const int t = ToastTime[k] + 1;
        ToastTime[k] = t;
        // Slide in from the left edge, rest, slide back out before the end.
        int x = kToastSpeed * t - kToastW;
        if (t > kToastLife - kToastW / kToastSpeed) x = kToastSpeed * (kToastLife - t) - kToastW;
        if (x > 0) x = 0;
        if (t > kToastLife) ToastTime[k] = 0;  // drawn once more, off-screen

        const float fx = static_cast<float>(x);
        const float y = H - static_cast<float>(kToastPitch * (k + 1));
        SetCol(0, 0, 80, 0.8f);
        Rect(fx, y, static_cast<float>(kToastW), 32);
        SetCol(255, 255, 255, 1);
        Text(fx + 16, y + 4, BadgeName(ToastBadge[k]), 0, 0);
        if (ToastBadge[k] < kBadgeIconFrames) {
            SetSize(0.5f);
            DrawImg(ImgBadges, kToastW + fx - 16, y + 16, static_cast<float>(ToastBadge[k]));
            SetSize(1);
        }
    }
    return 0;
}
