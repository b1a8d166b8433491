// The headless backend: a virtual clock, scripted input, and a recorder of
// every drawing call and channel operation, so the whole game runs
// deterministically inside a test. Pictures and sounds are decoded from real
// files, so sizes and failures are real; the state string lives in a file in
// a folder the test chooses.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "../platform.h"

class HeadlessPlatform : public Platform {
public:
    enum class Call { SetColor, SetAlpha, DrawRect, DrawEllipse, DrawImage };
    struct DrawCall {
        Call call;
        float a = 0, b = 0, c = 0, d = 0;  // colour or alpha, or x, y, w/rx, h/ry
        const Image* image = nullptr;
        float rotation = 0, scaleX = 0, scaleY = 0;
        int frame = 0;
        // Colour and alpha in force when the primitive was drawn.
        float r = 255, g = 255, bl = 255, alpha = 1;
    };
    enum class ChannelOp { Stop, Play, Rate, Volume, Pan };
    struct ChannelCall {
        ChannelOp op;
        int channel;
        const Sound* sound = nullptr;  // Play only
        std::string path;              // Play only: the sound's file
        float value = 0;               // Rate, Volume, Pan
        double time = 0;               // virtual clock at the call
    };

    HeadlessPlatform();

    // Clock.
    double Now() override { return now_; }
    void WaitUntil(double t) override {
        if (t > now_) now_ = t;
    }
    void Advance(double seconds) { now_ += seconds; }
    void SetNow(double t) { now_ = t; }

    // Window.
    bool CloseRequested() override { return closeRequested; }
    bool Minimized() override { return minimized; }
    int DeviceWidth() override { return width; }
    int DeviceHeight() override { return height; }
    int width = 640, height = 480;
    bool minimized = false;
    bool closeRequested = false;
    // Focus: taking it away counts one loss, as a window manager would.
    int FocusLosses() override { return focusLosses; }
    // Drops: a test puts paths here; the game takes them on its next ask.
    std::vector<std::string> TakeDrops() override { return std::exchange(drops, {}); }
    std::vector<std::string> drops;
    int TakeWheel() override { return std::exchange(wheel, 0); }
    int wheel = 0;  // scripted notches
    std::string TakeTyped() override { return std::exchange(typed, {}); }
    std::string typed;  // scripted text, with the control characters TakeTypedText names
    void SetFocused(bool on) {
        if (focused && !on) ++focusLosses;
        focused = on;
    }
    bool focused = true;
    int focusLosses = 0;

    // Scripted input.
    float MouseX() override { return mouseX; }
    float MouseY() override { return mouseY; }
    int KeyDown(int code) override;
    float TouchX(int index) override;
    float TouchY(int index) override;
    float JoyX(int index) override { return index == 0 ? joyX : 0.0f; }
    float JoyY(int index) override { return index == 0 ? joyY : 0.0f; }
    void SetKey(int code, bool down);
    void ReleaseAll();
    float mouseX = 0, mouseY = 0;
    float joyX = 0, joyY = 0;
    // Touch slots beyond the mouse; slot 0 is the left mouse button as on the
    // desktop unless touchDown[0] is set explicitly.
    std::array<bool, 10> touchDown{};
    std::array<float, 10> touchX{}, touchY{};

    // Drawing: every call of the current frame, cleared by BeginFrame.
    void BeginFrame() override;
    void EndFrame() override { ++frames; }
    void SetColor(float r, float g, float b) override;
    void SetAlpha(float a) override;
    void DrawRect(float x, float y, float w, float h) override;
    void DrawEllipse(float x, float y, float rx, float ry) override;
    void DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                   float scaleY, int frame) override;
    std::vector<DrawCall> draws;
    long long frames = 0;

    // Assets, decoded for real. Every path asked for is logged.
    ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                       int flags) override;
    SoundRef LoadSound(const std::string& path) override;
    // Set for real (Pango); the image's path is "text:" and the text.
    ImageRef TextImage(const std::string& utf8, int pixels, int maxWidth) override;
    std::vector<std::string> opened;
    // Picture levels as a browser's data folder may have them: the folder
    // holds the levels in the mask `levels`; those in `levelsComing` are on
    // their way until a test moves them over.
    int PictureLevels() override { return levels; }
    bool PictureLevelComing(int level) override { return (levelsComing & level) != 0; }
    int levels = 1 | 2 | 4;
    int levelsComing = 0;
    // Files of the data folder (names relative to it) a browser has not
    // fetched yet: on their way, or out of reach.
    AssetReach ReachFile(const std::string& path) override;
    std::vector<std::string> filesComing, filesAway;

    // Channels: a log of every operation.
    void StopChannel(int channel) override;
    void PlaySound(const Sound& sound, int channel, int flags) override;
    void SetChannelRate(int channel, float rate) override;
    void SetChannelVolume(int channel, float volume) override;
    void SetChannelPan(int channel, float pan) override;
    void PauseAudio() override { audioPaused = true; }
    void ResumeAudio() override { audioPaused = false; }
    std::vector<ChannelCall> channelLog;
    bool audioPaused = false;

    // State string, kept in stateDir + "/.velkinstate" through the same
    // atomic writer as the desktop.
    bool SaveState(const std::string& state) override;
    std::string LoadState() override;
    std::string stateDir = ".";
    int saves = 0;

private:
    double now_ = 1.0;
    std::array<bool, KeyCodeCount> keys_{};
    float r_ = 255, g_ = 255, b_ = 255, a_ = 1;
};
