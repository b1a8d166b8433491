// The backend interface behind the free functions of framework.h, and the
// image and sound objects the backends hand out. Backends: desktop (GLFW,
// OpenGL, OpenAL), web (emscripten: WebGL 2, the browser's OpenAL, the
// page's input), headless (virtual clock, scripted input, recorded calls).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework.h"

// Where a frame sits in its picture, in pixels.
struct FrameRect {
    int x, y;
};

class Image {
public:
    virtual ~Image() = default;
    int width = 0, height = 0;           // the whole picture
    int frameWidth = 0, frameHeight = 0; // one frame
    int frameCount = 0;
    int flags = 0;                       // 1: handle at the frame centre
    std::vector<FrameRect> frames;
    std::string path;                    // resolved file it came from
};

class Sound {
public:
    virtual ~Sound() = default;
    int sampleRate = 0;
    int frameCount = 0;   // samples per channel
    int channels = 0;     // of the file; decoded data is mono
    std::string path;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Clock, in seconds from an arbitrary origin.
    virtual double Now() = 0;
    // Sleep (or advance a virtual clock) until Now() >= t. May return early
    // when window events arrive.
    virtual void WaitUntil(double t) = 0;

    // Window and events.
    virtual void PumpEvents() {}
    virtual void WaitEvents() {}          // block until an event arrives
    virtual bool CloseRequested() = 0;
    virtual bool Minimized() = 0;
    // How often the window has lost the input focus since it opened.
    virtual int FocusLosses() { return 0; }
    // Paths dropped on the window since the last call.
    virtual std::vector<std::string> TakeDrops() { return {}; }
    // Wheel notches since the last call, positive toward the player.
    virtual int TakeWheel() { return 0; }
    // Text typed since the last call (see TakeTypedText).
    virtual std::string TakeTyped() { return {}; }
    virtual int DeviceWidth() = 0;
    virtual int DeviceHeight() = 0;

    // Called by the loop around each update, so a backend can latch presses
    // that came and went between two updates.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    // Input, device pixels.
    virtual float MouseX() = 0;
    virtual float MouseY() = 0;
    virtual int KeyDown(int code) = 0;
    virtual float TouchX(int index) = 0;
    virtual float TouchY(int index) = 0;
    virtual float JoyX(int index) = 0;
    virtual float JoyY(int index) = 0;

    // Drawing. BeginFrame resets colour to white, alpha to 1, the transform to
    // identity and blending to alpha blending.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void SetColor(float r, float g, float b) = 0;
    virtual void SetAlpha(float a) = 0;
    virtual void DrawRect(float x, float y, float w, float h) = 0;
    virtual void DrawEllipse(float x, float y, float rx, float ry) = 0;
    virtual void DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                           float scaleY, int frame) = 0;

    // Assets. Paths are already resolved against the data folder.
    virtual ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight,
                               int frameCount, int flags) = 0;
    virtual SoundRef LoadSound(const std::string& path) = 0;
    virtual ImageRef TextImage(const std::string&, int, int) { return nullptr; }
    // The picture levels the data folder holds, as a mask of levels (1, 2,
    // 4), and whether one it lacks is on its way (asking may start it).
    virtual int PictureLevels() { return 1 | 2 | 4; }
    virtual bool PictureLevelComing(int) { return false; }
    // Whether the file `path` is in the data folder or, where files come
    // later than their level (a browser's), on its way (asking may start
    // it) or out of reach for now.
    virtual AssetReach ReachFile(const std::string&) { return AssetReach::Here; }

    // Sound channels.
    virtual void StopChannel(int channel) = 0;
    virtual void PlaySound(const Sound& sound, int channel, int flags) = 0;
    virtual void SetChannelRate(int channel, float rate) = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;
    virtual void SetChannelPan(int channel, float pan) = 0;
    virtual void PauseAudio() {}
    virtual void ResumeAudio() {}

    // Saved state.
    virtual bool SaveState(const std::string& state) = 0;
    virtual std::string LoadState() = 0;

    // Folder that relative asset names resolve against, with a trailing '/'.
    std::string dataRoot = "./data/";
};

// The backend the free functions use. Not owned.
void SetPlatform(Platform* platform);
Platform* CurrentPlatform();

// Of the levels in the mask `levels`, the one nearest to `wanted` (a level
// half or twice as large is one step away); the larger of two as near, whose
// pictures shrink rather than blur. `wanted` itself when the mask is empty.
int NearestLevel(int wanted, int levels);

// Maps an asset name to a file path: "velkin://data/x" and plain relative
// names land in the data folder; "./x", "/x" and names with a scheme or drive
// ("c:/x") are used unchanged.
std::string ResolveAssetPath(const std::string& name, const std::string& dataRoot);
