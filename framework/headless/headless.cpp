/*
 * Stands in for a real window, renderer and mixer by turning calls into data a test can read back.
 * Input queries are answered from fields the test sets, drawing calls are appended to draws, and
 * channel operations go to channelLog with the virtual time. The current colour and alpha are kept
 * between calls and copied into each primitive, so an entry can be checked without replaying those
 * before it. Loading runs the decoders and returns null on failure, after noting the path in
 * opened.
 */
#include "headless.h"

#include "../files/assets.h"
#include "../files/state_file.h"
#ifndef __EMSCRIPTEN__
#include "../words/text_line.h"
#endif

namespace {

// Adds nothing to Image: drawing here only records a pointer, so there is no texture to own.
class HeadlessImage : public Image {};

class HeadlessSound : public Sound {
public:
    std::vector<std::int16_t> samples;
};

}  // namespace

HeadlessPlatform::HeadlessPlatform() {
    touchX.fill(0);
    touchY.fill(0);
}

int HeadlessPlatform::KeyDown(int code) {
    if (code < 0 || code >= KeyCodeCount) return 0;
    // As on the desktop, touch slot 0 answers like the left mouse button.
    if (code == KeyTouch0) return (keys_[KeyMouseLeft] || touchDown[0]) ? 1 : 0;
    // Slots 1 to 9 read touchDown, not keys_: KeyTouch0 + 3 answers from touchDown[3], whatever
    // SetKey stored for that code.
    if (code > KeyTouch0 && code < KeyTouch0 + 10) return touchDown[code - KeyTouch0] ? 1 : 0;
    return keys_[code] ? 1 : 0;
}

float HeadlessPlatform::TouchX(int index) {
    // While slot 0 is not touched the mouse position stands in for it, matching KeyDown, where the
    // left button counts as that touch.
    if (index == 0 && !touchDown[0]) return mouseX;
    return index >= 0 && index < 10 ? touchX[index] : 0.0f;
}

float HeadlessPlatform::TouchY(int index) {
    if (index == 0 && !touchDown[0]) return mouseY;
    return index >= 0 && index < 10 ? touchY[index] : 0.0f;
}

void HeadlessPlatform::SetKey(int code, bool down) {
    if (code >= 0 && code < KeyCodeCount) keys_[code] = down;
}

// Positions stay as they were; only buttons, touches and the stick return to rest.
void HeadlessPlatform::ReleaseAll() {
    keys_.fill(false);
    touchDown.fill(false);
    joyX = joyY = 0;
}

void HeadlessPlatform::BeginFrame() {
    // The last frame's entries stay readable after EndFrame and are dropped here.
    draws.clear();
    r_ = g_ = b_ = 255;
    a_ = 1;
}

void HeadlessPlatform::SetColor(float r, float g, float b) {
    r_ = r;
    g_ = g;
    b_ = b;
    // The new colour sits in a, b and c of this entry; its r, g and bl keep their defaults, as
    // those are filled for primitives only.
    DrawCall c{Call::SetColor, r, g, b, 0};
    draws.push_back(c);
}

void HeadlessPlatform::SetAlpha(float a) {
    a_ = a;
    DrawCall c{Call::SetAlpha, a, 0, 0, 0};
    draws.push_back(c);
}

void HeadlessPlatform::DrawRect(float x, float y, float w, float h) {
    DrawCall c{Call::DrawRect, x, y, w, h};
    c.r = r_, c.g = g_, c.bl = b_, c.alpha = a_;
    draws.push_back(c);
}

void HeadlessPlatform::DrawEllipse(float x, float y, float rx, float ry) {
    DrawCall c{Call::DrawEllipse, x, y, rx, ry};
    c.r = r_, c.g = g_, c.bl = b_, c.alpha = a_;
    draws.push_back(c);
}

void HeadlessPlatform::DrawImage(const Image& image, float x, float y, float rotation,
                                 float scaleX, float scaleY, int frame) {
    DrawCall c{Call::DrawImage, x, y, 0, 0};
    // A bare pointer: the image must outlive the entry for a test to look through it.
    c.image = &image;
    c.rotation = rotation;
    c.scaleX = scaleX;
    c.scaleY = scaleY;
    c.frame = frame;
    c.r = r_, c.g = g_, c.bl = b_, c.alpha = a_;
    draws.push_back(c);
}

ImageRef HeadlessPlatform::LoadImage(const std::string& path, int frameWidth, int frameHeight,
                                     int frameCount, int flags) {
    opened.push_back(path);
    DecodedImage pixels;
    // A file listed as coming or away gives null without being decoded, the same result as a
    // failed decode.
    if (ReachFile(path) != AssetReach::Here || !DecodeImageFile(path, pixels)) return nullptr;
    auto image = std::make_shared<HeadlessImage>();
    if (!PrepareImage(*image, path, pixels, frameWidth, frameHeight, frameCount, flags))
        return nullptr;
    return image;
}

ImageRef HeadlessPlatform::TextImage(const std::string& utf8, int pixels, int maxWidth) {
#ifdef __EMSCRIPTEN__
    // The tick benchmark's wasm has no text layout (Pango is not built for
    // it): no pictures of text, as on a platform without one.
    (void)utf8, (void)pixels, (void)maxWidth;
    return nullptr;
#else
    Picture line = SetLine(utf8, pixels, maxWidth);
    if (line.Empty()) return nullptr;
    // The sizes are copied and the pixels moved out, so line must not be used for its pixels
    // afterwards.
    const DecodedImage image{line.width, line.height, std::move(line.rgba)};
    auto out = std::make_shared<HeadlessImage>();
    if (!PrepareImage(*out, "text:" + utf8, image, image.width, image.height, 1, 1)) return nullptr;
    return out;
#endif
}

AssetReach HeadlessPlatform::ReachFile(const std::string& path) {
    auto listed = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (path == dataRoot + name) return true;
        return false;
    };
    // Names are compared as exact strings: with dataRoot "data/", the name "a.png" matches only
    // "data/a.png". A file in both lists counts as coming.
    if (listed(filesComing)) return AssetReach::Coming;
    if (listed(filesAway)) return AssetReach::Away;
    return AssetReach::Here;
}

SoundRef HeadlessPlatform::LoadSound(const std::string& path) {
    opened.push_back(path);
    DecodedSound decoded;
    if (!DecodeSoundFile(path, decoded)) return nullptr;
    auto sound = std::make_shared<HeadlessSound>();
    sound->sampleRate = decoded.sampleRate;
    sound->channels = decoded.channels;
    // Read before the move below takes the samples away.
    sound->frameCount = static_cast<int>(decoded.samples.size());
    sound->samples = std::move(decoded.samples);
    sound->path = path;
    return sound;
}

void HeadlessPlatform::StopChannel(int channel) {
    channelLog.push_back({ChannelOp::Stop, channel, nullptr, {}, 0, now_});
}

void HeadlessPlatform::PlaySound(const Sound& sound, int channel, int) {
    // The path is copied beside the pointer, so the log can still name the sound once it is gone.
    channelLog.push_back({ChannelOp::Play, channel, &sound, sound.path, 0, now_});
}

void HeadlessPlatform::SetChannelRate(int channel, float rate) {
    channelLog.push_back({ChannelOp::Rate, channel, nullptr, {}, rate, now_});
}

void HeadlessPlatform::SetChannelVolume(int channel, float volume) {
    channelLog.push_back({ChannelOp::Volume, channel, nullptr, {}, volume, now_});
}

void HeadlessPlatform::SetChannelPan(int channel, float pan) {
    channelLog.push_back({ChannelOp::Pan, channel, nullptr, {}, pan, now_});
}

bool HeadlessPlatform::SaveState(const std::string& state) {
    // Counted before writing, so a failed save counts too.
    ++saves;
    return WriteStateFileAtomically(stateDir + "/" + kStateFileName, state);
}

std::string HeadlessPlatform::LoadState() { return ReadStateFile(stateDir + "/" + kStateFileName); }
