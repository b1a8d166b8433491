// The display list: screens record primitives with a copy of the drawing
// state while a tick runs; the render pass replays them. Recording never
// allocates and never calls the platform.
#include "../core/myapp.h"

namespace {
// 2499 records per tick: the test is against the start index of a record.
constexpr int kLastRecordStart = kDrawListFloats - 16;
}  // namespace

int MyApp::CLS2D(float r, float g, float b, float a) {
    if (r > Omit) {
        ClsR = r;
        ClsG = g;
        ClsB = b;
        ClsA = a;
    }
    ResetDraw();
    DrawLen = 0;
    return 0;
}

int MyApp::ResetDraw() {
    SizeX = SizeY = 1;
    Rot = 0;
    ColR = ColG = ColB = 255;
    ColA = 1;
    return 0;
}

int MyApp::SetSize(float x, float y) {
    SizeX = x;
    SizeY = y > Omit ? y : x;
    return 0;
}

int MyApp::SetRot(float angle) {
    Rot = -angle;
    return 0;
}

int MyApp::Alpha(float a) {
    ColA = a;
    return 0;
}

int MyApp::SetCol(float r, float g, float b, float a) {
    ColR = r;
    ColG = g;
    ColB = b;
    if (a > Omit) ColA = a;
    return 0;
}

namespace {
void Record(MyApp& app, float kind, float x, float y, float w, float h, float frame) {
    if (app.DrawLen > kLastRecordStart) return;
    float* r = &app.DrawList[app.DrawLen];
    r[0] = kind;
    r[1] = x;
    r[2] = y;
    r[3] = app.Rot;
    r[4] = w;
    r[5] = h;
    r[6] = frame;
    r[7] = app.ColA;
    r[10] = app.ColR;
    r[11] = app.ColG;
    r[12] = app.ColB;
    app.DrawLen += kRecordFloats;
}
}  // namespace

int MyApp::DrawImg(int slot, float x, float y, float frame) {
    Record(*this, static_cast<float>(slot), x, y, SizeX, SizeY, frame);
    return 0;
}

int MyApp::Rect(float x, float y, float w, float h) {
    Record(*this, kRectKind, x, y, w, h, 0);
    return 0;
}

int MyApp::Oval(float x, float y, float w, float h) {
    Record(*this, kOvalKind, x, y, w, h, 0);
    return 0;
}
