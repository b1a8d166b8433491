// Shared by the WAV and Ogg fuzz targets: every decoder of a kind gets the
// same bytes and must either refuse them or give a sound the mixer can play.
#pragma once

#include <cstdint>

#include "framework/files/assets.h"
#include "fuzz_check.h"

inline void CheckSound(bool decoded, const DecodedSound& s) {
    if (!decoded) {
        FUZZ_CHECK(s.samples.empty() && s.sampleRate == 0 && s.channels == 0);
        return;
    }
    FUZZ_CHECK(!s.samples.empty());
    FUZZ_CHECK(s.channels == 1 || s.channels == 2);
    FUZZ_CHECK(s.sampleRate >= 1000 && s.sampleRate <= 192000);
    // Ten minutes at 48 kHz, plus the last block read.
    FUZZ_CHECK(s.samples.size() <= 48000u * 600u + 4096u);
}
