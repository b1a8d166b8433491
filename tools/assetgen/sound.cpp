// Sound effects of the game, synthesised from a few building blocks: tones
// with pitch glides and decaying envelopes, and filtered noise from a seeded
// generator, so every run writes the same samples.
#include "sound.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kRate = 44100;
// Vorbis quality 0.7 (of -0.1 to 1), about 110 kbit/s for these mono
// sounds, well inside the range where Vorbis is taken to be transparent;
// the browser's copies are checked against the WAV files by a unit test.
constexpr float kOggQuality = 0.7f;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buf = std::vector<double>;

// The length set here is final: both add functions stop at the end of the buffer, so a sound that
// runs past it is cut off. Half a second gives 22050 samples.
Buf silence(double seconds) { return Buf(static_cast<size_t>(seconds * kRate), 0.0); }

// xorshift32: small, fast and the same everywhere.
struct Noise {
    uint32_t x;
    // Zero has to be replaced, because shifts and xors of zero give zero again and the generator
    // would be stuck there.
    explicit Noise(uint32_t seed) : x(seed ? seed : 1) {}
    double next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // x runs from 1 to 4294967295, so the result lies strictly between -1 and 1.
        return x / 2147483648.0 - 1.0;
    }
};

enum class Wave { Sine, Bell, Square, Saw, Triangle };

// One sample of a band-limited wave at phase p (radians).
double wave(Wave w, double p, double t) {
    // Stopping at a few partials keeps them under half the sample rate, above which they would
    // fold back as false tones: the highest Square note used here, C6 at about 1047 Hz, has its
    // top partial near 7300 Hz, against a limit of 22050. Sums may exceed 1, since finished() sets
    // the final level. Only Bell uses t, the time since the tone began.
    switch (w) {
        case Wave::Sine:
            return std::sin(p);
        case Wave::Bell:  // upper partials fade faster than the fundamental
            return std::sin(p) + 0.45 * std::exp(-t * 18) * std::sin(2 * p) +
                   0.2 * std::exp(-t * 30) * std::sin(3.01 * p);
        case Wave::Square:
            return std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5 + std::sin(7 * p) / 7;
        case Wave::Saw: {
            double s = 0;
            for (int n = 1; n <= 8; ++n) s += std::sin(n * p) / n;
            return s * 0.6;
        }
        case Wave::Triangle:
            return std::sin(p) - std::sin(3 * p) / 9 + std::sin(5 * p) / 25;
    }
    return 0;
}

// The effects below fill this struct by position, so the order of the fields is part of its
// interface: moving or inserting one silently changes the sounds. Trailing fields left out keep
// the defaults given here.
struct Tone {
    double start = 0, dur = 0.2;
    double f0 = 440, f1 = 0;  // f1 0: no glide
    double amp = 1;
    Wave w = Wave::Sine;
    double attack = 0.005;
    double decay = 0;   // exponential decay rate per second
    double vibrato = 0; // depth in semitones at 6 Hz
};

void add(Buf& b, const Tone& t) {
    size_t s0 = static_cast<size_t>(t.start * kRate);
    size_t n = static_cast<size_t>(t.dur * kRate);
    double f1 = t.f1 > 0 ? t.f1 : t.f0;
    double phase = 0;
    // The last 20 ms fade to nothing so that the tone does not stop with a click. Short tones use
    // 30% of their length instead: 0.05 s gives a release of 0.015 s.
    double release = std::min(0.02, t.dur * 0.3);
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        double time = double(i) / kRate;
        // The glide moves by equal ratios in equal times, which the ear takes as steady. From 160
        // to 55 Hz the halfway point is the square root of 160 * 55, about 94 Hz, not 107.5. Both
        // frequencies must be above zero.
        double f = t.f0 * std::pow(f1 / t.f0, time / t.dur);
        if (t.vibrato > 0) f *= std::pow(2.0, t.vibrato / 12 * std::sin(kTwoPi * 6 * time) * std::min(1.0, time * 5));
        // The phase is summed sample by sample instead of computed as frequency times time. With a
        // changing frequency the product would bend the pitch away from f, while the sum keeps the
        // wave continuous.
        phase += kTwoPi * f / kRate;
        double env = std::min(1.0, time / t.attack) * std::exp(-t.decay * time);
        double left = t.dur - time;
        if (left < release) env *= left / release;
        b[s0 + i] += t.amp * env * wave(t.w, phase, time);
    }
}

// Band-pass filtered noise whose centre glides from f0 to f1; the envelope
// rises for `rise` of the length and falls for the rest.
struct Hiss {
    // Filled by position like Tone. The seed picks the noise sequence, so two hisses that overlap
    // need different seeds or they share the same random input.
    double start = 0, dur = 0.1;
    double f0 = 2000, f1 = 0;
    double q = 1.5;
    double amp = 1;
    double rise = 0.1;
    uint32_t seed = 1;
};

void add(Buf& b, const Hiss& h) {
    Noise rnd(h.seed);
    size_t s0 = static_cast<size_t>(h.start * kRate);
    size_t n = static_cast<size_t>(h.dur * kRate);
    double f1 = h.f1 > 0 ? h.f1 : h.f0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        // u stays below 1, so the base of the power in the envelope below stays positive, and a
        // rise of 1 never reaches the division by zero there.
        double u = double(i) / n;
        double f = h.f0 * std::pow(f1 / h.f0, u);
        // RBJ band-pass biquad, constant peak gain.
        double w0 = kTwoPi * f / kRate, al = std::sin(w0) / (2 * h.q), a0 = 1 + al;
        double b0 = al / a0, b2 = -al / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - al) / a0;
        double x = rnd.next();
        // This filter has no term for x1, but x1 must still be kept because it becomes x2 on the
        // next sample. The coefficients are worked out anew for each sample since the centre
        // moves, while the four stored values carry on.
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // With a rise of 0.1 the peak comes a tenth of the way in. At u = 0.55 half of the fall is
        // over, and 0.5 to the power 1.6 leaves about 0.33 of the level.
        double env = u < h.rise ? u / h.rise : std::pow(1 - (u - h.rise) / (1 - h.rise), 1.6);
        b[s0 + i] += h.amp * env * y;
    }
}

// ---- the effects ----

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Note names relative to A4 for readability of the tunes below.
constexpr int C4 = -9, E4 = -5, G4 = -2, C5 = 3, E5 = 7, G5 = 10, B5 = 14, C6 = 15, D6 = 17, E6 = 19,
              G6 = 22, C7 = 27;

Buf comboMilestone() {
    Buf b = silence(0.55);
    int notes[] = {C6, E6, G6, C7};
    // The notes start 55 ms apart but ring for 320 ms, so they pile up into a chord. The last one
    // ends at 0.165 + 0.32 = 0.485 s, inside the buffer.
    for (int i = 0; i < 4; ++i) add(b, Tone{0.055 * i, 0.32, note(notes[i]), 0, 0.5, Wave::Bell, 0.003, 9});
    add(b, Hiss{0.16, 0.3, 6000, 9000, 4, 0.25, 0.05, 11});
    return b;
}

Buf spareChime() {
    Buf b = silence(0.5);
    add(b, Tone{0, 0.45, note(G5), 0, 0.6, Wave::Bell, 0.004, 7});
    add(b, Tone{0.09, 0.4, note(D6), 0, 0.5, Wave::Bell, 0.004, 8});
    return b;
}

Buf correctPick() {
    Buf b = silence(0.32);
    add(b, Tone{0, 0.32, note(E6), 0, 0.8, Wave::Bell, 0.002, 11});
    add(b, Tone{0, 0.2, note(E6 + 12), 0, 0.15, Wave::Sine, 0.002, 20});
    return b;
}

Buf roundLost() {
    Buf b = silence(0.95);
    add(b, Tone{0.0, 0.2, note(G4), 0, 0.6, Wave::Triangle, 0.01, 2});
    add(b, Tone{0.19, 0.2, note(E4 - 1), 0, 0.6, Wave::Triangle, 0.01, 2});
    // The closing note sinks by two semitones with a slight vibrato. It ends at 0.38 + 0.55 = 0.93
    // s, just before the buffer does.
    add(b, Tone{0.38, 0.55, note(C4), note(C4 - 2), 0.65, Wave::Triangle, 0.01, 2.5, 0.35});
    return b;
}

Buf roundWon() {
    Buf b = silence(0.75);
    int notes[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) add(b, Tone{0.085 * i, 0.12, note(notes[i]), 0, 0.32, Wave::Square, 0.004, 6});
    // The chord enters at 0.26 s, while the third short note still sounds until 0.17 + 0.12 = 0.29
    // s, so there is no gap between run and chord.
    for (int n : {C6, G5, E5}) add(b, Tone{0.26, 0.48, note(n), 0, 0.24, Wave::Square, 0.004, 4});
    add(b, Tone{0.26, 0.45, note(C7), 0, 0.12, Wave::Bell, 0.004, 8});
    return b;
}

Buf swapSwish() {
    Buf b = silence(0.24);
    add(b, Hiss{0, 0.24, 500, 3600, 1.3, 1, 0.45, 21});
    return b;
}

Buf cardLanding() {
    Buf b = silence(0.15);
    add(b, Tone{0, 0.15, 160, 55, 1, Wave::Sine, 0.002, 22});
    add(b, Hiss{0, 0.03, 900, 500, 0.8, 0.5, 0.08, 31});
    return b;
}

Buf flick(uint32_t seed, double centre, double len, bool twice) {
    // The extra 0.03 s makes room for the second hiss, which starts at 0.028 s. With len 0.04 it
    // ends at 0.028 + 0.032 = 0.06 s, within a buffer of 0.08 s.
    Buf b = silence(len + (twice ? 0.03 : 0) + 0.01);
    add(b, Hiss{0, len, centre * 1.3, centre * 0.8, 1.8, 1, 0.08, seed});
    add(b, Tone{0, 0.025, 320 + centre / 20, 0, 0.15, Wave::Sine, 0.001, 60});
    if (twice) add(b, Hiss{0.028, len * 0.8, centre * 1.1, centre * 0.9, 2, 0.6, 0.1, seed + 7});
    return b;
}

Buf boardTurn() {
    Buf b = silence(0.65);
    add(b, Hiss{0, 0.6, 400, 1600, 0.9, 0.25, 0.5, 41});
    Noise rnd(97);
    for (int i = 0; i < 14; ++i) {
        // The random shift is at most 10 ms either way, so the first start stays above 0.02 s; a
        // negative start could not be turned into a sample index. The last hiss ends by about
        // 0.556 s. Time is drawn before centre, and swapping the two draws would change the sound.
        double t = 0.03 + i * 0.037 + 0.01 * rnd.next();
        double centre = 2400 + 700 * rnd.next();
        add(b, Hiss{t, 0.035, centre * 1.3, centre * 0.85, 1.8, 0.7, 0.1, 100u + i});
    }
    return b;
}

Buf wrongPick() {
    Buf b = silence(0.36);
    // Each step is a pair of tones about a semitone apart. Their difference, 208 - 196 = 12 Hz at
    // the start, is heard as a rough beating, which makes the buzz.
    add(b, Tone{0, 0.13, 196, 185, 0.35, Wave::Square, 0.004, 3});
    add(b, Tone{0, 0.13, 208, 196, 0.3, Wave::Square, 0.004, 3});
    add(b, Tone{0.15, 0.21, 147, 132, 0.35, Wave::Square, 0.004, 4});
    add(b, Tone{0.15, 0.21, 156, 140, 0.3, Wave::Square, 0.004, 4});
    return b;
}

Buf badgeFanfare() {
    Buf b = silence(1.05);
    add(b, Tone{0.0, 0.1, note(G4), 0, 0.35, Wave::Saw, 0.01, 2});
    add(b, Tone{0.1, 0.1, note(C5), 0, 0.35, Wave::Saw, 0.01, 2});
    add(b, Tone{0.2, 0.1, note(E5), 0, 0.35, Wave::Saw, 0.01, 2});
    add(b, Tone{0.3, 0.7, note(G5), 0, 0.4, Wave::Saw, 0.015, 2.2, 0.25});
    add(b, Tone{0.3, 0.7, note(E5), 0, 0.22, Wave::Saw, 0.015, 2.2, 0.2});
    add(b, Tone{0.3, 0.7, note(C5), 0, 0.22, Wave::Saw, 0.015, 2.2, 0.2});
    // B5 + 13 is 14 + 13 = 27, the same value as C7, so this is a quiet high C over the C major
    // chord.
    add(b, Tone{0.3, 0.6, note(B5 + 13), 0, 0.08, Wave::Bell, 0.004, 6});
    add(b, Hiss{0.3, 0.6, 7000, 9000, 3, 0.18, 0.05, 51});
    return b;
}

Buf menuClick() {
    Buf b = silence(0.05);
    add(b, Tone{0, 0.05, 1900, 1500, 0.7, Wave::Sine, 0.0005, 90});
    add(b, Hiss{0, 0.008, 5000, 4000, 1.2, 0.6, 0.1, 61});
    return b;
}

Buf dialogPop() {
    Buf b = silence(0.16);
    add(b, Tone{0, 0.13, 900, 280, 0.8, Wave::Sine, 0.002, 25});
    add(b, Hiss{0, 0.14, 800, 2400, 1.2, 0.35, 0.3, 71});
    return b;
}

struct Effect {
    int number;
    std::function<Buf()> make;
    // Peak level in dBFS. Dense sounds (buzz, sad tune) and the card flicks,
    // which play many times a round, sit a little lower so that the set
    // sounds even; everything else peaks at -1 dBFS.
    double peakDb = -1;
};

// The number becomes both the file name and the stream number of the Ogg file, so it must be
// unique: a repeated one would overwrite the earlier effect's files. Entries without a level get
// -1 dBFS from the default in Effect.
const Effect kEffects[] = {
    {1, comboMilestone},
    {2, spareChime},
    {3, correctPick},
    {4, roundLost, -3},
    {5, roundWon},
    {6, swapSwish},
    {7, cardLanding},
    {10, boardTurn},
    {11, [] { return flick(211, 2600, 0.05, false); }, -3},
    {12, [] { return flick(212, 3300, 0.045, false); }, -3},
    {13, [] { return flick(213, 2100, 0.06, false); }, -3},
    {14, [] { return flick(214, 2900, 0.04, true); }, -3},
    {15, [] { return flick(215, 3800, 0.055, false); }, -3},
    {16, [] { return flick(216, 2400, 0.045, true); }, -3},
    {17, wrongPick, -4},
    {95, badgeFanfare},
    {98, menuClick},
    {99, dialogPop},
};

void put16(std::ofstream& f, int v) {
    // Low byte first, as WAV requires, whatever the byte order of the machine. Masking also
    // handles negative samples: -2 is written as FE FF.
    f.put(char(v & 255));
    f.put(char((v >> 8) & 255));
}
void put32(std::ofstream& f, uint32_t v) {
    put16(f, int(v & 0xffff));
    put16(f, int(v >> 16));
}

std::vector<std::int16_t> finished(std::vector<double> s, double peakDb) {
    // Short fades at both ends keep the start and stop free of clicks.
    size_t in = std::min(s.size() / 4, size_t(0.002 * kRate)), out = std::min(s.size() / 4, size_t(0.006 * kRate));
    for (size_t i = 0; i < in; ++i) s[i] *= double(i) / in;
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= double(i) / out;
    // Measured after the fades, since these can lower the loudest sample; measured earlier, the
    // result could end up below the requested peak.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    // Normalising below full scale leaves head room: no sample can clip.
    double gain = peak > 0 ? std::pow(10.0, peakDb / 20) * 32767 / peak : 0;
    std::vector<std::int16_t> pcm;
    pcm.reserve(s.size());
    for (double v : s) pcm.push_back(std::int16_t(std::lround(std::clamp(v * gain, -32000.0, 32000.0))));
    return pcm;
}

void writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& pcm) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary);
    // Two bytes for each mono sample. The RIFF size below adds 36 for what follows its own field:
    // 4 for WAVE, 24 for the format chunk and 8 for the data chunk's header.
    uint32_t bytes = uint32_t(pcm.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (std::int16_t v : pcm) put16(f, v);
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

void writeOgg(const std::filesystem::path& file, const std::vector<std::int16_t>& pcm, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, kOggQuality) != 0) {
        std::fprintf(stderr, "assetgen: the Vorbis encoder refuses its settings\n");
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    // A fixed stream number: the same file on every run.
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary);
    ogg_page page;
    auto put = [&](const ogg_page& pg) {
        f.write(reinterpret_cast<const char*>(pg.header), pg.header_len);
        f.write(reinterpret_cast<const char*>(pg.body), pg.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    // The flush that follows closes the page after the three headers, because Ogg Vorbis wants the
    // audio to begin on a fresh page.
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page)) put(page);

    constexpr std::size_t kChunk = 1024;
    for (std::size_t at = 0;; at += kChunk) {
        // A length of 0 marks the end once the samples have run out. 2205 samples go in as 1024,
        // 1024, 157 and then 0, and that last round still has to collect the encoder's remaining
        // blocks before the loop breaks.
        const std::size_t n = at < pcm.size() ? std::min(kChunk, pcm.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = float(pcm[at + i]) / 32768.0f;
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0: the end
        // One chunk may yield no block or several, and a block no packet or several, so each stage
        // is drained before the next chunk goes in. Pages are written as they fill; the flush
        // after the loop writes the rest.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) put(page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &page)) put(page);
    // Cleared in the reverse order of setting up: the block belongs to the encoder state, and that
    // state refers to vi, which therefore goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

}  // namespace

int soundCount() { return int(std::size(kEffects)); }

void writeAllSounds(const std::filesystem::path& sfxDir, const std::filesystem::path& oggDir) {
    for (const Effect& e : kEffects) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", e.number);
        // Both files are made from these same finished samples, so fades and level are identical
        // before Vorbis encodes its copy.
        std::vector<std::int16_t> pcm = finished(e.make(), e.peakDb);
        writeWav(sfxDir / (std::string(name) + ".wav"), pcm);
        if (!oggDir.empty()) writeOgg(oggDir / (std::string(name) + ".ogg"), pcm, e.number);
    }
}
