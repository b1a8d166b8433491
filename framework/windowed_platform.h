// What the windowed backends (desktop and web) share: the renderer, the
// OpenAL sound channels and the key and joystick state, with the platform's
// drawing, sound and key calls handed straight to them. Each backend still
// opens and closes them, begins and ends its frames and turns its own events
// into input, as only it knows its window and how a frame is shown.
#pragma once

#include <string>

#include "al/channels.h"
#include "gl/renderer.h"
#include "input/input_state.h"
#include "platform.h"

class WindowedPlatform : public Platform {
public:
    void SetColor(float r, float g, float b) override { renderer_.SetColor(r, g, b); }
    void SetAlpha(float a) override { renderer_.SetAlpha(a); }
    void DrawRect(float x, float y, float w, float h) override { renderer_.DrawRect(x, y, w, h); }
    void DrawEllipse(float x, float y, float rx, float ry) override {
        renderer_.DrawEllipse(x, y, rx, ry);
    }
    void DrawImage(const Image& image, float x, float y, float rotation, float scaleX,
                   float scaleY, int frame) override {
        renderer_.DrawImage(image, x, y, rotation, scaleX, scaleY, frame);
    }

    ImageRef LoadImage(const std::string& path, int frameWidth, int frameHeight, int frameCount,
                       int flags) override {
        return renderer_.LoadImage(path, frameWidth, frameHeight, frameCount, flags);
    }
    SoundRef LoadSound(const std::string& path) override { return audio_.LoadSound(path); }

    void StopChannel(int channel) override { audio_.Stop(channel); }
    void PlaySound(const Sound& sound, int channel, int flags) override {
        audio_.Play(sound, channel, flags);
    }
    void SetChannelRate(int channel, float rate) override { audio_.SetRate(channel, rate); }
    void SetChannelVolume(int channel, float volume) override { audio_.SetVolume(channel, volume); }
    void SetChannelPan(int channel, float pan) override { audio_.SetPan(channel, pan); }
    void PauseAudio() override { audio_.Pause(); }
    void ResumeAudio() override { audio_.Resume(); }

    void BeginUpdate() override { input_.BeginUpdate(); }
    void EndUpdate() override { input_.EndUpdate(); }
    int KeyDown(int code) override { return input_.KeyDown(code); }
    float JoyX(int index) override { return input_.JoyX(index); }
    float JoyY(int index) override { return input_.JoyY(index); }

protected:
    // Asks the sound device, at most once a second, whether it went away:
    // cheap, but not worth doing every pass.
    void PollAudioNowAndThen() {
        const double now = Now();
        if (now < nextAudioPoll_) return;
        audio_.Poll();
        nextAudioPoll_ = now + 1.0;
    }

    GlRenderer renderer_;
    AlAudio audio_;
    InputState input_;

private:
    double nextAudioPoll_ = 0;
};
