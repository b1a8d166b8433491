// The browser's pack carries each sound as Ogg Vorbis (web/sfx/) instead of
// its WAV file (data/sfx/): each must sound the same. Both are decoded with
// the framework's decoder and compared as an ear would: the same rate and
// length, the same loudness, and the same spectrum over time (the level of
// each of 24 bands from 50 Hz to 20 kHz in frames of 23 ms, over the bands
// within 50 dB of the sound's loudest). A waveform comparison would not do:
// Vorbis keeps how noise sounds, not its samples.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "framework/files/assets.h"

namespace {

constexpr int kFrame = 1024;  // 23 ms at 44100 Hz
constexpr int kBands = 24;

// In-place radix-2 FFT of kFrame values.
void Fft(std::vector<std::complex<double>>& v) {
    const std::size_t n = v.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(v[i], v[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1;
            for (std::size_t k = 0; k < len / 2; ++k, t *= w) {
                std::complex<double> a = v[i + k], b = v[i + k + len / 2] * t;
                v[i + k] = a + b;
                v[i + k + len / 2] = a - b;
            }
        }
    }
}

// Band energies of each frame (half-overlapping, Hann window).
std::vector<std::vector<double>> Bands(const std::vector<std::int16_t>& s, int rate) {
    std::vector<std::vector<double>> frames;
    for (std::size_t at = 0; at + kFrame <= s.size(); at += kFrame / 2) {
        std::vector<std::complex<double>> v(kFrame);
        for (int i = 0; i < kFrame; ++i)
            v[i] = s[at + i] / 32768.0 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFrame));
        Fft(v);
        std::vector<double> e(kBands, 1e-12);
        for (int k = 1; k < kFrame / 2; ++k) {
            const double hz = static_cast<double>(k) * rate / kFrame;
            const int band = static_cast<int>(std::floor(std::log(hz / 50) / std::log(20000.0 / 50) * kBands));
            if (band >= 0 && band < kBands) e[band] += std::norm(v[k]);
        }
        frames.push_back(e);
    }
    return frames;
}

double RmsDb(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += double(v) * v;
    return 10 * std::log10(sum / static_cast<double>(s.size()) + 1e-12);
}

class WebSound : public ::testing::TestWithParam<int> {};

TEST_P(WebSound, TheOggSoundsAsItsWav) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", GetParam());
    const std::string wavPath = std::string(VELKIN_SOURCE_DIR) + "/data/sfx/" + name + ".wav";
    const std::string oggPath = std::string(VELKIN_SOURCE_DIR) + "/web/sfx/" + name + ".ogg";
    DecodedSound wav, ogg;
    ASSERT_TRUE(DecodeSoundFile(wavPath, wav)) << wavPath;
    ASSERT_TRUE(DecodeSoundFile(oggPath, ogg)) << oggPath;
    EXPECT_EQ(ogg.sampleRate, wav.sampleRate);
    EXPECT_EQ(ogg.channels, wav.channels);
    ASSERT_EQ(ogg.samples.size(), wav.samples.size()) << "a different length";
    EXPECT_NEAR(RmsDb(ogg.samples), RmsDb(wav.samples), 0.5) << "a different loudness";

    auto a = Bands(wav.samples, wav.sampleRate), b = Bands(ogg.samples, ogg.sampleRate);
    double loudest = 0;
    for (const auto& f : a)
        for (double e : f) loudest = std::max(loudest, e);
    double sum = 0;
    int count = 0;
    for (std::size_t f = 0; f < a.size(); ++f)
        for (int k = 0; k < kBands; ++k) {
            if (a[f][k] < loudest * 1e-5) continue;  // 50 dB below the loudest
            sum += std::fabs(10 * std::log10(b[f][k] / a[f][k]));
            ++count;
        }
    ASSERT_GT(count, 0);
    EXPECT_LE(sum / count, 1.0) << "bands differ by " << sum / count << " dB on average";
}

INSTANTIATE_TEST_SUITE_P(SoundTable, WebSound,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 95, 98, 99),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char n[16];
                             std::snprintf(n, sizeof n, "sfx_%03d", info.param);
                             return std::string(n);
                         });

}  // namespace
