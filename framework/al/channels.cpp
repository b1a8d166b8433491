// OpenAL Soft sound channels: see channels.h.
#include "channels.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
#ifndef ALC_CONNECTED
// Guarded, because headers that do define the name must not see it defined twice.
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect; the web build's headers lack it
#endif

#include <array>
#include <cstdio>

#include "../files/assets.h"
#include "params.h"

// Sounds may outlive the device (they belong to the game object); once it is
// closed their buffers went with it.
struct BufferOwner {
    // Set at the end of a successful OpenDevice and nulled by CloseDevice, so a sound that
    // outlives the device finds null here and makes no AL call.
    AlAudio::State* state = nullptr;
};

struct AlAudio::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool lost = false;  // the device went away: stay silent
    // Whether the device offers ALC_EXT_disconnect; without it Poll does not ask, as the
    // ALC_CONNECTED query belongs to that extension.
    bool canTellLost = false;
    std::array<ALuint, kChannels> sources{};
    // Marks the channels that Pause halted, so that Resume restarts those and leaves the others
    // alone.
    std::array<bool, kChannels> pausedByUs{};
    // Replaced on every close, so comparing owners tells a sound loaded for this device from one
    // of an earlier device, whose buffer number could now belong to something else.
    std::shared_ptr<BufferOwner> owner = std::make_shared<BufferOwner>();

    bool Live() const { return context && !lost; }
    // The gate for calls on one channel: valid numbers are 0 to kChannels - 1. On false `source`
    // is left unset, so the caller must return without using it.
    bool Channel(int channel, ALuint& source) const {
        if (!Live() || channel < 0 || channel >= kChannels) return false;
        source = sources[static_cast<std::size_t>(channel)];
        return true;
    }
};

namespace {

class AlSound : public Sound {
public:
    ALuint buffer = 0;
    std::shared_ptr<BufferOwner> owner;
    ~AlSound() override {
        // The owner is empty when the sound was loaded without a device or its upload failed.
        if (!owner || !owner->state || !buffer) return;
        // A buffer still attached to a source cannot be deleted.
        for (ALuint src : owner->state->sources) {
            ALint attached = 0;
            alGetSourcei(src, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == buffer) {
                // Stop comes before detaching, since AL refuses to change the buffer of a playing
                // or paused source.
                alSourceStop(src);
                alSourcei(src, AL_BUFFER, 0);
            }
        }
        alDeleteBuffers(1, &buffer);
    }
};

}  // namespace

AlAudio::AlAudio() : s_(std::make_unique<State>()) {}
AlAudio::~AlAudio() { Close(); }

bool AlAudio::Open() {
    Close();
    return OpenDevice();
}

// Close joins an earlier opener first; assigning to a thread that is still joinable would end the
// program. The new thread writes State, which is why the other methods call Wait before they touch
// it.
void AlAudio::OpenSoon() {
    Close();
    opener_ = std::thread([this] { OpenDevice(); });
}

// Expects the device to be closed, as both callers see to. Each failure undoes what was made so
// far and leaves context and device null, so Live stays false and later calls do nothing.
bool AlAudio::OpenDevice() {
    State& s = *s_;
    s.device = alcOpenDevice(nullptr);
    if (!s.device) {
        std::fprintf(stderr, "No audio device: the game runs without sound.\n");
        return false;
    }
    s.context = alcCreateContext(s.device, nullptr);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        std::fprintf(stderr, "The audio device cannot be used: the game runs without sound.\n");
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return false;
    }
    // Clears any earlier error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(kChannels, s.sources.data());
    if (alGetError() != AL_NO_ERROR) {
        std::fprintf(stderr, "The audio device has too few voices: the game runs without sound.\n");
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return false;
    }
    for (ALuint src : s.sources) {
        // Every source sits at distance 1 from the listener, so pan moves it
        // round the listener without changing its loudness.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(src, AL_POSITION, 0.0f, 0.0f, -1.0f);
    }
    s.canTellLost = alcIsExtensionPresent(s.device, "ALC_EXT_disconnect") == ALC_TRUE;
    s.lost = false;
    s.pausedByUs.fill(false);
    s.owner->state = &s;
    return true;
}

// The opener must be done first, or it could still be filling in the device and context being torn
// down.
void AlAudio::Close() {
    Wait();
    CloseDevice();
}

// The order matters: sources are stopped, emptied and deleted while their context is current, then
// the context is released and destroyed, and the device is closed last. With no device it returns
// at once, so closing twice does no harm.
void AlAudio::CloseDevice() {
    State& s = *s_;
    if (!s.device) return;
    if (s.context) {
        alSourceStopv(kChannels, s.sources.data());
        for (ALuint src : s.sources) alSourcei(src, AL_BUFFER, 0);
        alDeleteSources(kChannels, s.sources.data());
        s.sources.fill(0);
    }
    // Buffers still held by sounds go with the device.
    s.owner->state = nullptr;
    s.owner = std::make_shared<BufferOwner>();
    alcMakeContextCurrent(nullptr);
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

void AlAudio::Poll() {
    Wait();
    State& s = *s_;
    if (!s.Live() || !s.canTellLost) return;
    // Starts at 1 so that a query that writes nothing counts as still connected.
    ALCint connected = 1;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    if (!connected) {
        // Live is false from here until a later OpenDevice succeeds, so the message is printed
        // once for each loss.
        s.lost = true;
        std::fprintf(stderr, "The audio device went away: the game goes on without sound.\n");
    }
}

// Null means only that the file could not be decoded. Without a usable device the sound still
// carries its rate, length and path, but has no buffer and Play passes over it. Decoding comes
// before Wait, so it can run while the device is still opening.
SoundRef AlAudio::LoadSound(const std::string& path) {
    DecodedSound decoded;
    if (!DecodeSoundFile(path, decoded)) return nullptr;
    auto sound = std::make_shared<AlSound>();
    sound->sampleRate = decoded.sampleRate;
    sound->channels = decoded.channels;
    // Decoding mixes stereo down to one sample per frame, so the sample count is the frame count
    // even when `channels` is 2.
    sound->frameCount = static_cast<int>(decoded.samples.size());
    sound->path = path;
    Wait();
    State& s = *s_;
    if (s.Live()) {
        alGetError();
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, AL_FORMAT_MONO16, decoded.samples.data(),
                     static_cast<ALsizei>(decoded.samples.size() * sizeof(std::int16_t)),
                     decoded.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
            // Zero tells both Play and the destructor that there is nothing to use or delete.
            sound->buffer = 0;
        } else {
            sound->owner = s.owner;
        }
    }
    return sound;
}

void AlAudio::Stop(int channel) {
    Wait();
    ALuint src;
    if (!s_->Channel(channel, src)) return;
    alSourceStop(src);
    s_->pausedByUs[static_cast<std::size_t>(channel)] = false;
}

void AlAudio::Play(const Sound& sound, int channel, int flags) {
    Wait();
    ALuint src;
    if (!s_->Channel(channel, src)) return;
    auto* as = dynamic_cast<const AlSound*>(&sound);
    // Refuses a sound without a buffer and one loaded for an earlier opening of the device;
    // whatever the channel was playing then goes on.
    if (!as || !as->buffer || !as->owner || as->owner.get() != s_->owner.get()) return;
    // A source must be stopped before it takes another buffer; this also makes a repeated Play
    // start from the beginning.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(as->buffer));
    // Bit 0 of `flags` asks for looping: 1 and 3 loop, 0 and 2 play once.
    alSourcei(src, AL_LOOPING, (flags & 1) ? AL_TRUE : AL_FALSE);
    alSourcePlay(src);
    s_->pausedByUs[static_cast<std::size_t>(channel)] = false;
}

void AlAudio::SetRate(int channel, float rate) {
    Wait();
    ALuint src;
    // A rate of 300 becomes 255, a negative one 0, and NaN plays at 1.
    if (s_->Channel(channel, src)) alSourcef(src, AL_PITCH, ClampPitch(rate));
}

void AlAudio::SetVolume(int channel, float volume) {
    Wait();
    ALuint src;
    if (s_->Channel(channel, src)) alSourcef(src, AL_GAIN, ClampGain(volume));
}

void AlAudio::SetPan(int channel, float pan) {
    Wait();
    ALuint src;
    if (!s_->Channel(channel, src)) return;
    // A pan of 0.6 gives about (0.6, 0, -0.8), still at distance 1; a pan of 0 is straight ahead
    // at (0, 0, -1).
    PanPosition p = PanToPosition(pan);
    alSource3f(src, AL_POSITION, p.x, p.y, p.z);
}

void AlAudio::Pause() {
    Wait();
    State& s = *s_;
    if (!s.Live()) return;
    for (int i = 0; i < kChannels; ++i) {
        ALint state = 0;
        alGetSourcei(s.sources[static_cast<std::size_t>(i)], AL_SOURCE_STATE, &state);
        // Only playing sources are marked. A second Pause finds them already paused and leaves
        // their marks set, so one Resume is enough.
        if (state == AL_PLAYING) {
            alSourcePause(s.sources[static_cast<std::size_t>(i)]);
            s.pausedByUs[static_cast<std::size_t>(i)] = true;
        }
    }
}

void AlAudio::Resume() {
    Wait();
    State& s = *s_;
    if (!s.Live()) return;
    for (int i = 0; i < kChannels; ++i) {
        if (!s.pausedByUs[static_cast<std::size_t>(i)]) continue;
        s.pausedByUs[static_cast<std::size_t>(i)] = false;
        ALint state = 0;
        alGetSourcei(s.sources[static_cast<std::size_t>(i)], AL_SOURCE_STATE, &state);
        // Playing a paused source continues where it halted, but playing a stopped one would start
        // it over, hence the check.
        if (state == AL_PAUSED) alSourcePlay(s.sources[static_cast<std::size_t>(i)]);
    }
}
