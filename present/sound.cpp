// Sound effects on a ring of 24 framework channels: each effect
// takes the channel after the last one, so up to 24 overlap and the 25th cuts
// off the oldest. Settings[5] switches every effect off.
#include "../core/myapp.h"

namespace {
constexpr int kSfxChannels = 24;
}  // namespace

int MyApp::PlaySFX(int slot, float rate, float volume, float pan) {
    if (Settings[5] != 1 && Settings[5] != 2) return 0;
    SfxNext = (SfxNext + 1) % kSfxChannels;
    if (SfxNext < 0) SfxNext = 0;
    int channel = Chans[SfxNext];
    StopChannel(channel);
    // A missing file still takes (and silences) its channel.
    if (slot >= 0 && slot < static_cast<int>(Sfx.size()) && Sfx[slot])
        PlaySound(Sfx[slot], channel, 0);
    SetChannelRate(channel, rate);
    SetChannelVolume(channel, volume);
    SetChannelPan(channel, pan);
    return 0;
}
