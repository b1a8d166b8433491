// Any bytes as an Ogg Vorbis file, through the game's decoder (stb_vorbis).
#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedSound s;
    CheckSound(DecodeSoundMemory(data, size, SoundKind::Ogg, s), s);
    return 0;
}
