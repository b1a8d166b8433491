// The platform layer as the game sees it: the application base class and the
// free functions the game calls for time, randomness, input, drawing, assets,
// sound channels and the saved-state string. Every call forwards to the
// backend that is current (desktop, headless or web); no backend header leaks
// into game code.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Image;
class Sound;
using ImageRef = std::shared_ptr<Image>;
using SoundRef = std::shared_ptr<Sound>;

// The application object. Constructing one registers it; the loop calls its
// callbacks one at a time on the main thread.
class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    virtual int OnCreate() { return 0; }
    virtual int OnUpdate() { return 0; }
    virtual int OnSuspend() { return 0; }
    virtual int OnResume() { return 0; }
    virtual int OnRender() { return 0; }
    virtual int OnLoading() { return 0; }
};

// The registered application, or null.
App* CurrentApp();

// Timing and randomness.
int SetUpdateRate(int hz);
int UpdateRate();
int DeviceWidth();
int DeviceHeight();
int Millisecs();
// How often the window has lost the input focus (to another window, or the
// page to another tab or frame); a game compares it with the last count.
int WindowFocusLosses();
// Files and folders dropped on the window since the last call, in the order
// given; each drop is handed out once.
std::vector<std::string> TakeDroppedPaths();
// Mouse-wheel notches since the last call: positive when turned toward the
// player (the way that scrolls a page down).
int TakeWheelSteps();
// Text typed since the last call, UTF-8 as the keyboard layout gives it,
// with '\b' for each press or repeat of Backspace, '\r' for Enter and
// '\x1b' for Escape, in the order they came. For a text field; the game's
// keys are read with KeyDown as ever.
constexpr char kTypedBackspace = '\b';
constexpr char kTypedEnter = '\r';
constexpr char kTypedEscape = '\x1b';
std::string TakeTypedText();

// Whole state of the random generator; 1234 at start.
extern int Seed;
float Rnd();
float Rnd(float range);
float Rnd(float low, float high);

// Input. Positions are device pixels.
float MouseX();
float MouseY();
int KeyDown(int code);
float TouchX(int index);
float TouchY(int index);
float JoyX(int index);
float JoyY(int index);

// Drawing, in device pixels; only valid during OnRender.
int SetColor(float r, float g, float b);
int SetAlpha(float a);
int DrawRect(float x, float y, float w, float h);
int DrawEllipse(float x, float y, float rx, float ry);
int DrawImage(const ImageRef& image, float x, float y, float rotation, float scaleX,
              float scaleY, int frame);

// Assets: names resolve against the data folder. Null when the file is
// missing, undecodable or too small for its frames.
ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                   int flags);
SoundRef LoadSound(const std::string& path);
// A line of text from outside the game (a deck's name, in any script) as an
// image of one frame with its handle at the centre: white letters about
// `pixels` tall, laid out with the system's fonts for every script, ending
// in "…" where wider than maxWidth. Null where the platform cannot.
ImageRef TextImage(const std::string& utf8, int pixels, int maxWidth);
// An image's whole size in pixels; 0 by 0 for none.
void ImageSize(const ImageRef& image, int& width, int& height);

// Pictures come in resolution levels 1, 2 and 4. The desktop's data folder
// holds them all; a browser's holds the levels it has fetched so far, and
// asking for one it lacks starts fetching it. Returns the level to load now:
// the one asked for if the folder holds it, else the nearest it holds.
// *coming, when given, tells whether the one asked for is on its way.
int PictureLevel(int wanted, bool* coming = nullptr);
// The level a window asks for, by its longer side in device pixels. The
// page's build reads these two numbers from this file for its early guess.
constexpr int kLevel2Above = 630;
constexpr int kLevel4Above = 1230;
// For each level asked for (1, 2, 4), the levels that stand in for it, the
// nearest first: a level half or twice as large is one step away, and of
// two as near the larger, whose pictures shrink rather than blur. The
// page's build reads this line too, for the pack it fetches first.
constexpr int kLevelsByNearness[3][3] = {{1, 2, 4}, {2, 4, 1}, {4, 2, 1}};
// A picture's file name at a level: "name" + LevelSuffix + ".png".
constexpr const char* LevelSuffix(int level) { return level == 4 ? "-hd2" : level == 2 ? "-hd" : ""; }
constexpr int LevelForWindow(int width, int height) {
    const int side = width > height ? width : height;
    return side > kLevel4Above ? 4 : side > kLevel2Above ? 2 : 1;
}

// A browser fetches some pictures later than the rest of their level (the
// built-in decks after the first): such a file may be on its way, or out of
// reach while offline. Everywhere else every file is Here, missing or not.
enum class AssetReach { Here, Coming, Away };
AssetReach ReachAsset(const std::string& name);

// Sound channels.
int StopChannel(int channel);
int PlaySound(const SoundRef& sound, int channel, int flags);
int SetChannelRate(int channel, float rate);
int SetChannelVolume(int channel, float volume);
int SetChannelPan(int channel, float pan);

// The saved-state string; "" when there is none.
int SaveState(const std::string& state);
std::string LoadState();

// Key codes the game reads beyond letters (capital ASCII) and digits.
enum KeyCode : int {
    KeyMouseLeft = 1,
    KeyBackspace = 8,
    KeyTab = 9,
    KeyEnter = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyEscape = 27,
    KeySpace = 32,
    KeyArrowLeft = 37,
    KeyArrowUp = 38,
    KeyArrowRight = 39,
    KeyArrowDown = 40,
    KeyDelete = 46,
    KeyF11 = 122,
    KeyJoy0Button0 = 256,
    KeyTouch0 = 384,
    KeyCodeCount = 512,
};
