// Sound decoding where libsndfile is not to be had (the browser build): our
// own WAV reader and stb_vorbis (sound_decoders.h), picked by the file kind.
#include "assets.h"
#include "sound_decoders.h"

bool DecodeSoundMemory(const std::uint8_t* data, std::size_t size, SoundKind kind,
                       DecodedSound& out) {
    switch (kind) {
    case SoundKind::Wav: return DecodeWavPcm(data, size, out);
    case SoundKind::Ogg: return DecodeOggVorbis(data, size, out);
    default: out = DecodedSound{}; return false;
    }
}
