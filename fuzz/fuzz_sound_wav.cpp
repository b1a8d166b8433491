// Any bytes as a WAV file, through the desktop decoder and our own reader.
#include "framework/files/sound_decoders.h"
#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedSound s;
    CheckSound(DecodeSoundMemory(data, size, SoundKind::Wav, s), s);
    CheckSound(DecodeWavPcm(data, size, s), s);
    return 0;
}
