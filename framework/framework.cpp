// The free functions of the platform layer: each forwards to the current
// backend. Calls made while no backend is set do nothing and return zero, so
// game code can be unit-tested piecemeal.
#include <cstdint>

#include "platform.h"

namespace {
// Neither pointer owns its object. An App enters and leaves itself through its constructor and
// destructor, while a backend stays current until SetPlatform replaces it, so it must be unset
// before it is destroyed.
App* g_app = nullptr;
Platform* g_platform = nullptr;
// Kept here and not in the backend, so a rate set before SetPlatform is not lost.
int g_updateRate = 60;
}  // namespace

// Writing the same value here replays the same sequence of Rnd results.
int Seed = 1234;

App::App() { g_app = this; }
App::~App() {
    // Constructing a second App replaces the first; the test keeps the first one's later
    // destruction from unregistering the second.
    if (g_app == this) g_app = nullptr;
}
App* CurrentApp() { return g_app; }

void SetPlatform(Platform* platform) { g_platform = platform; }
Platform* CurrentPlatform() { return g_platform; }

int SetUpdateRate(int hz) {
    g_updateRate = hz;
    return 0;
}
int UpdateRate() { return g_updateRate; }

int DeviceWidth() { return g_platform ? g_platform->DeviceWidth() : 0; }
int DeviceHeight() { return g_platform ? g_platform->DeviceHeight() : 0; }
int WindowFocusLosses() { return g_platform ? g_platform->FocusLosses() : 0; }
std::vector<std::string> TakeDroppedPaths() {
    return g_platform ? g_platform->TakeDrops() : std::vector<std::string>();
}

int TakeWheelSteps() { return g_platform ? g_platform->TakeWheel() : 0; }
std::string TakeTypedText() { return g_platform ? g_platform->TakeTyped() : std::string(); }

int Millisecs() {
    if (!g_platform) return 0;
    // Wraps like a 32-bit millisecond counter after about 24 days.
    auto ms = static_cast<std::int64_t>(g_platform->Now() * 1000.0);
    // Going through 32 unsigned bits makes the count wrap: 2147483648 ms comes out as -2147483648.
    // Converting the double straight to int would be undefined beyond the int range.
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

float Rnd() {
    // A linear congruential step modulo 2^32. It is done unsigned because overflow of a signed int
    // is undefined. From 1234 it gives 3067928073.
    std::uint32_t s = static_cast<std::uint32_t>(Seed) * 1664525u + 1013904223u;
    Seed = static_cast<int>(s);
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
    // never reaches 1. The step from 1234 yields 11984094/16777216, about 0.714.
    return static_cast<float>(s >> 8) / 16777216.0f;
}
float Rnd(float range) { return Rnd() * range; }
// Takes one step of the generator, like the other two forms. The bounds may come in either order,
// and rounding in the sum can yield high itself.
float Rnd(float low, float high) {
    float v = Rnd();
    return low + (high - low) * v;
}

float MouseX() { return g_platform ? g_platform->MouseX() : 0.0f; }
float MouseY() { return g_platform ? g_platform->MouseY() : 0.0f; }
int KeyDown(int code) { return g_platform ? g_platform->KeyDown(code) : 0; }
float TouchX(int index) { return g_platform ? g_platform->TouchX(index) : 0.0f; }
float TouchY(int index) { return g_platform ? g_platform->TouchY(index) : 0.0f; }
float JoyX(int index) { return g_platform ? g_platform->JoyX(index) : 0.0f; }
float JoyY(int index) { return g_platform ? g_platform->JoyY(index) : 0.0f; }

int SetColor(float r, float g, float b) {
    if (g_platform) g_platform->SetColor(r, g, b);
    return 0;
}
int SetAlpha(float a) {
    if (g_platform) g_platform->SetAlpha(a);
    return 0;
}
int DrawRect(float x, float y, float w, float h) {
    if (g_platform) g_platform->DrawRect(x, y, w, h);
    return 0;
}
int DrawEllipse(float x, float y, float rx, float ry) {
    if (g_platform) g_platform->DrawEllipse(x, y, rx, ry);
    return 0;
}
int DrawImage(const ImageRef& image, float x, float y, float rotation, float scaleX, float scaleY,
              int frame) {
    // A null image, as a failed LoadImage returns, draws nothing, so callers need not test before
    // drawing.
    if (g_platform && image) g_platform->DrawImage(*image, x, y, rotation, scaleX, scaleY, frame);
    return 0;
}

ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                   int flags) {
    if (!g_platform) return nullptr;
    // Backends receive a path that is already resolved; the data folder's name is joined on here
    // and nowhere in the game.
    return g_platform->LoadImage(ResolveAssetPath(path, g_platform->dataRoot), frameWidth,
                                 frameHeight, frameCount, flags);
}
ImageRef TextImage(const std::string& utf8, int pixels, int maxWidth) {
    if (!g_platform || utf8.empty()) return nullptr;
    return g_platform->TextImage(utf8, pixels, maxWidth);
}
void ImageSize(const ImageRef& image, int& width, int& height) {
    width = image ? image->width : 0;
    height = image ? image->height : 0;
}
SoundRef LoadSound(const std::string& path) {
    if (!g_platform) return nullptr;
    return g_platform->LoadSound(ResolveAssetPath(path, g_platform->dataRoot));
}

int NearestLevel(int wanted, int levels) {
    // Picks the table row for the wanted level; a value other than 2 or 4 uses the row for level
    // 1.
    const int row = wanted == 4 ? 2 : wanted == 2 ? 1 : 0;
    // The levels 1, 2 and 4 are also the bits of the mask. Wanted 4 with mask 3 tries 4, which is
    // not held, then returns 2.
    for (int level : kLevelsByNearness[row])
        if (levels & level) return level;
    // Reached when the mask holds none of the three levels.
    return wanted;
}

int PictureLevel(int wanted, bool* coming) {
    bool onItsWay = false;
    // With no backend every level counts as held, so the wanted one comes back unchanged.
    int levels = 1 | 2 | 4;
    if (g_platform) {
        levels = g_platform->PictureLevels();
        if (!(levels & wanted)) {
            // Asked only when the level is lacking, since the question itself can start a fetch.
            onItsWay = g_platform->PictureLevelComing(wanted);
            levels = g_platform->PictureLevels();  // it may have come at once
        }
    }
    // A level that arrived during the question is no longer coming. Wanted 4 with mask 3 gives
    // true and level 2 while it is fetched, but false and level 4 if the mask has become 7.
    if (coming) *coming = onItsWay && !(levels & wanted);
    return NearestLevel(wanted, levels);
}

AssetReach ReachAsset(const std::string& name) {
    if (!g_platform) return AssetReach::Here;
    return g_platform->ReachFile(ResolveAssetPath(name, g_platform->dataRoot));
}

int StopChannel(int channel) {
    if (g_platform) g_platform->StopChannel(channel);
    return 0;
}
int PlaySound(const SoundRef& sound, int channel, int flags) {
    // Both tests matter: the sound is dereferenced here, and LoadSound may have returned null.
    if (g_platform && sound) g_platform->PlaySound(*sound, channel, flags);
    return 0;
}
int SetChannelRate(int channel, float rate) {
    if (g_platform) g_platform->SetChannelRate(channel, rate);
    return 0;
}
int SetChannelVolume(int channel, float volume) {
    if (g_platform) g_platform->SetChannelVolume(channel, volume);
    return 0;
}
int SetChannelPan(int channel, float pan) {
    if (g_platform) g_platform->SetChannelPan(channel, pan);
    return 0;
}

int SaveState(const std::string& state) {
    if (g_platform) g_platform->SaveState(state);
    return 0;
}
std::string LoadState() { return g_platform ? g_platform->LoadState() : std::string(); }

std::string ResolveAssetPath(const std::string& name, const std::string& dataRoot) {
    static const std::string kScheme = "velkin://data/";
    if (name.compare(0, kScheme.size(), kScheme) == 0) return dataRoot + name.substr(kScheme.size());
    if (name.compare(0, 2, "./") == 0 || name.compare(0, 1, "/") == 0) return name;
    auto slash = name.find('/');
    // A colon just before the first slash marks a name with its own scheme or drive, such as
    // "C:/a.png", which is kept as given. Any other name, even an empty one, gets the root in
    // front.
    if (slash != std::string::npos && slash > 0 && name[slash - 1] == ':') return name;
    return dataRoot + name;
}
