// Buttons and pointer hit-testing. Button draws a frame and reports
// whether a pointer is held down inside it; MouseIn_Centered tests a centred
// rectangle without drawing. Neither touches ClickLatch: callers apply the
// press rule (fire only while ClickLatch is 0, then set it). Edges are strict
// and the hit rectangle ignores rotation.
#include "../core/myapp.h"

int MyApp::Button(int slot, float x, float y, int frame) {
    DrawImg(slot, x, y, static_cast<float>(frame));
    if (slot < 0 || slot >= static_cast<int>(Img.size())) return 0;
    // The frame's size in virtual units, whatever resolution variant is loaded.
    float hw = HDScale * static_cast<float>(ImgInfo[3 * slot]) * SizeX * 0.5f;
    float hh = HDScale * static_cast<float>(ImgInfo[3 * slot + 1]) * SizeY * 0.5f;
    if (MDown <= 0) return 0;
    // Slots that are up sit at (-3717, -3717), off every on-screen button.
    for (int i = 0; i < 10; ++i) {
        float tx = static_cast<float>(TX[i]);
        float ty = static_cast<float>(TY[i]);
        if (tx > x - hw && tx < x + hw && ty > y - hh && ty < y + hh) return 1;
    }
    return 0;
}

int MyApp::MouseIn_Centered(float x, float y, float w, float h) {
    for (int i = 0; i < 10; ++i) {
        if (TDown[i] == 0) continue;
        float tx = static_cast<float>(TX[i]);
        float ty = static_cast<float>(TY[i]);
        if (tx > x - w * 0.5f && tx < x + w * 0.5f && ty > y - h * 0.5f && ty < y + h * 0.5f)
            return 1;
    }
    return 0;
}

// The selection ring the keys move over buttons: the icon sheet's ring frame
// in the keys' yellow. Leaves size and colour set, as a button does.
int MyApp::DrawRing(float x, float y, float size) {
    constexpr int kRingFrame = 6;
    SetSize(size);
    SetCol(255, 255, 100, 1);
    DrawImg(ImgIcons, x, y, kRingFrame);
    return 0;
}
