// The sound channels of both windowed backends on OpenAL (OpenAL Soft on the
// desktop, emscripten's in the browser): one source per channel, mono
// buffers so that pan works, pitch for rate, gain for volume. No device (or
// a device that goes away) means silence, never an error: sounds still load
// so the game behaves the same.
// No streaming, no music, no 3D placement beyond left-right pan.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "../platform.h"

class AlAudio {
public:
    static constexpr int kChannels = 33;

    AlAudio();
    ~AlAudio();
    AlAudio(const AlAudio&) = delete;
    AlAudio& operator=(const AlAudio&) = delete;

    // Opens the default device. False (with one line on stderr) when there is
    // none; every other call then does nothing.
    bool Open();
    // The same on a thread of its own, so that a slow sound server does not
    // hold up the window; every other call waits for it to finish.
    void OpenSoon();
    // Stops everything and closes the device, so a recording backend flushes
    // its file.
    void Close();
    // Notices a device that went away; cheap, call now and then.
    void Poll();

    SoundRef LoadSound(const std::string& path);
    void Stop(int channel);
    void Play(const Sound& sound, int channel, int flags);
    void SetRate(int channel, float rate);
    void SetVolume(int channel, float volume);
    void SetPan(int channel, float pan);
    void Pause();
    void Resume();

    struct State;

private:
    bool OpenDevice();
    void CloseDevice();
    void Wait() {
        if (opener_.joinable()) opener_.join();
    }

    std::unique_ptr<State> s_;
    std::thread opener_;
};
