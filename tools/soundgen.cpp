// soundgen: writes the game's sound effects and music loops as Ogg Vorbis files, synthesised here
// from oscillators, noise, filters and envelopes (no recorded samples).
//
//   soundgen OUT_DIR            writes every sound into OUT_DIR (data/audio)
//   soundgen --list             prints the names it writes
//
// The output depends only on this file: the noise comes from a fixed-seed generator, so the
// same program writes the same bytes every time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

constexpr int kRate = 22050;  // mono: small files that still carry a click's top end
constexpr float kQuality = 0.3f;  // Vorbis VBR quality (-0.1..1): about 45 kbit/s for these sounds
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(size_t(seconds * kRate + 0.5), 0.0); }

// A fixed-seed generator, so every run writes the same bytes.
struct Noise {
    uint32_t state = 0x2545F491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

double shape(Wave w, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2.0 * kPi * p);
        case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
        case Wave::Saw: return 2.0 * p - 1.0;
    }
    return 0.0;
}

// Attack, decay to sustain, release at the end of `length` seconds.
double adsr(double t, double length, double a, double d, double s, double r) {
    if (t < 0.0 || t > length) return 0.0;
    double v;
    if (t < a)
        v = t / a;
    else if (t < a + d)
        v = 1.0 - (1.0 - s) * (t - a) / d;
    else
        v = s;
    const double untilEnd = length - t;
    if (untilEnd < r) v *= untilEnd / r;
    return v;
}

// A tone whose frequency moves from f0 to f1 (exponentially) over its length.
struct Tone {
    Wave wave = Wave::Sine;
    double f0 = 440, f1 = 440;
    double length = 0.2;
    double gain = 0.5;
    double attack = 0.005, decay = 0.05, sustain = 0.6, release = 0.05;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    double tremoloHz = 0, tremoloDepth = 0;
};

void addTone(Buffer& b, double start, const Tone& t) {
    const size_t first = size_t(start * kRate);
    const size_t n = size_t(t.length * kRate);
    if (b.size() < first + n) b.resize(first + n, 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double time = double(i) / kRate;
        const double k = time / t.length;
        double f = t.f0 * std::pow(t.f1 / t.f0, k);
        if (t.vibratoDepth > 0) f *= std::pow(2.0, t.vibratoDepth * std::sin(2 * kPi * t.vibratoHz * time) / 12.0);
        phase += f / kRate;
        double v = shape(t.wave, phase) * adsr(time, t.length, t.attack, t.decay, t.sustain, t.release);
        if (t.tremoloDepth > 0) v *= 1.0 - t.tremoloDepth * 0.5 * (1.0 + std::sin(2 * kPi * t.tremoloHz * time));
        b[first + i] += v * t.gain;
    }
}

// Filtered noise: a one-pole low-pass whose cut-off sweeps from c0 to c1 Hz, optionally
// minus a low-pass at `highpass` Hz (a crude band-pass).
struct NoiseBurst {
    double length = 0.1, gain = 0.5;
    double c0 = 4000, c1 = 4000, highpass = 0;
    double attack = 0.002, decay = 0.02, sustain = 0.5, release = 0.05;
};

void addNoise(Buffer& b, double start, const NoiseBurst& nb, Noise& rng) {
    const size_t first = size_t(start * kRate);
    const size_t n = size_t(nb.length * kRate);
    if (b.size() < first + n) b.resize(first + n, 0.0);
    double lp = 0.0, hp = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double time = double(i) / kRate;
        const double c = nb.c0 * std::pow(nb.c1 / nb.c0, time / nb.length);
        const double a = 1.0 - std::exp(-2.0 * kPi * c / kRate);
        const double x = rng.next();
        lp += a * (x - lp);
        double v = lp;
        if (nb.highpass > 0) {
            const double ah = 1.0 - std::exp(-2.0 * kPi * nb.highpass / kRate);
            hp += ah * (lp - hp);
            v = lp - hp;
        }
        b[first + i] += v * nb.gain * adsr(time, nb.length, nb.attack, nb.decay, nb.sustain, nb.release);
    }
}

// Folds whatever rings past `seconds` back onto the start, so a loop joins without a cut.
void wrapTo(Buffer& b, double seconds) {
    const size_t n = size_t(seconds * kRate + 0.5);
    for (size_t i = n; i < b.size(); ++i) b[(i - n) % n] += b[i];
    b.resize(n, 0.0);
}

void lowpass(Buffer& b, double cutoff) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    double y = 0.0;
    for (double& x : b) x = y += a * (x - y);
}

// Scales the buffer so its loudest sample is `peak` (of full scale).
void normalize(Buffer& b, double peak) {
    double m = 0.0;
    for (double x : b) m = std::max(m, std::fabs(x));
    if (m > 0.0)
        for (double& x : b) x *= peak / m;
}

// Short fades at both ends so no effect starts or stops with a click.
void fadeEdges(Buffer& b, double seconds = 0.004) {
    const size_t n = std::min(b.size() / 2, size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const double g = double(i) / double(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

// Ogg Vorbis, so that a download carries the sounds at a tenth of their PCM size. The stream's
// serial number comes from the name and libvorbis encodes deterministically, so the same
// program (and library) writes the same bytes every time.
bool writeOgg(const std::string& path, const std::string& name, const Buffer& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    bool ok = vorbis_encode_init_vbr(&vi, 1, kRate, kQuality) == 0;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_page og;
    ogg_packet op;
    auto writePage = [&] {
        ok = ok && std::fwrite(og.header, 1, size_t(og.header_len), f) == size_t(og.header_len) &&
             std::fwrite(og.body, 1, size_t(og.body_len), f) == size_t(og.body_len);
    };
    if (ok) {
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        uint32_t serial = 2166136261u;  // FNV-1a of the name
        for (char c : name) serial = (serial ^ uint8_t(c)) * 16777619u;
        ogg_stream_init(&os, int(serial & 0x7fffffff));
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0) writePage();  // audio starts on a page of its own

        constexpr size_t kChunk = 1024;
        for (size_t at = 0;; at += kChunk) {
            const size_t n = at < b.size() ? std::min(kChunk, b.size() - at) : 0;  // 0 marks the end
            if (n > 0) {
                float** in = vorbis_analysis_buffer(&vd, int(n));
                for (size_t i = 0; i < n; ++i) in[0][i] = float(std::clamp(b[at + i], -1.0, 1.0));
            }
            vorbis_analysis_wrote(&vd, int(n));
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                    ogg_stream_packetin(&os, &op);
                    while (ogg_stream_pageout(&os, &og) != 0) writePage();
                }
            }
            if (n == 0) break;
        }
        while (ogg_stream_flush(&os, &og) != 0) writePage();
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = ok && std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// ---- the effects ----

Buffer arrowShot() {
    Noise rng;
    Buffer b = silence(0.28);
    // The string's twang, then the shaft's whoosh.
    addTone(b, 0.0, {Wave::Triangle, 330, 180, 0.12, 0.55, 0.001, 0.03, 0.3, 0.05});
    addNoise(b, 0.01, {0.25, 0.6, 6000, 900, 400, 0.03, 0.05, 0.6, 0.15}, rng);
    normalize(b, 0.7);
    return b;
}

Buffer boltCast() {
    Noise rng;
    Buffer b = silence(0.45);
    addTone(b, 0.0, {Wave::Sine, 420, 1250, 0.42, 0.45, 0.02, 0.1, 0.7, 0.15, 11, 0.6});
    addTone(b, 0.0, {Wave::Triangle, 630, 1880, 0.42, 0.2, 0.02, 0.1, 0.6, 0.15, 13, 0.6});
    addNoise(b, 0.0, {0.4, 0.15, 8000, 3000, 2000, 0.05, 0.1, 0.5, 0.2}, rng);
    normalize(b, 0.65);
    return b;
}

Buffer hit() {
    Noise rng;
    Buffer b = silence(0.14);
    addTone(b, 0.0, {Wave::Sine, 150, 55, 0.13, 0.8, 0.001, 0.04, 0.3, 0.06});
    addNoise(b, 0.0, {0.06, 0.6, 2500, 600, 0, 0.001, 0.02, 0.3, 0.03}, rng);
    normalize(b, 0.75);
    return b;
}

Buffer enemyDeath() {
    Noise rng;
    Buffer b = silence(0.6);
    addTone(b, 0.0, {Wave::Square, 300, 70, 0.55, 0.3, 0.01, 0.1, 0.6, 0.25, 7, 0.8});
    addNoise(b, 0.0, {0.35, 0.35, 1800, 300, 0, 0.005, 0.1, 0.4, 0.2}, rng);
    lowpass(b, 2200);
    normalize(b, 0.7);
    return b;
}

Buffer coin() {
    Buffer b = silence(0.4);
    addTone(b, 0.0, {Wave::Sine, midi(83), midi(83), 0.08, 0.5, 0.001, 0.03, 0.5, 0.02});
    addTone(b, 0.0, {Wave::Sine, midi(95), midi(95), 0.08, 0.15, 0.001, 0.03, 0.5, 0.02});
    addTone(b, 0.07, {Wave::Sine, midi(88), midi(88), 0.32, 0.5, 0.001, 0.05, 0.35, 0.25});
    addTone(b, 0.07, {Wave::Sine, midi(100), midi(100), 0.32, 0.15, 0.001, 0.05, 0.3, 0.25});
    normalize(b, 0.6);
    return b;
}

Buffer knock(Buffer b, double at, Noise& rng) {
    addTone(b, at, {Wave::Sine, 210, 160, 0.08, 0.6, 0.001, 0.03, 0.2, 0.04});
    addNoise(b, at, {0.05, 0.5, 3000, 1200, 300, 0.001, 0.015, 0.2, 0.03}, rng);
    return b;
}

Buffer buildStarted() {
    Noise rng;
    Buffer b = silence(0.5);
    for (double at : {0.0, 0.16, 0.32}) b = knock(b, at, rng);
    normalize(b, 0.7);
    return b;
}

Buffer towerFinished() {
    Buffer b = silence(0.75);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        addTone(b, 0.09 * i,
                {Wave::Triangle, midi(notes[i]), midi(notes[i]), 0.75 - 0.09 * i, 0.35, 0.005, 0.08, 0.45, 0.3});
    normalize(b, 0.65);
    return b;
}

Buffer sell() {
    Buffer b = silence(0.5);
    const double notes[] = {79, 76, 72};
    for (int i = 0; i < 3; ++i)
        addTone(b, 0.1 * i, {Wave::Sine, midi(notes[i]), midi(notes[i]), 0.28, 0.45, 0.001, 0.04, 0.4, 0.15});
    for (int i = 0; i < 3; ++i)
        addTone(b, 0.1 * i, {Wave::Sine, midi(notes[i] + 12), midi(notes[i] + 12), 0.15, 0.12, 0.001, 0.03, 0.3, 0.08});
    normalize(b, 0.6);
    return b;
}

Buffer upgradeBought() {
    Noise rng;
    Buffer b = silence(0.6);
    const double notes[] = {67, 71, 74, 79, 83};
    for (int i = 0; i < 5; ++i)
        addTone(b, 0.05 * i, {Wave::Square, midi(notes[i]), midi(notes[i]), 0.3, 0.18, 0.002, 0.05, 0.4, 0.12});
    addNoise(b, 0.15, {0.4, 0.12, 9000, 5000, 3500, 0.05, 0.1, 0.5, 0.2}, rng);
    lowpass(b, 5000);
    normalize(b, 0.6);
    return b;
}

Buffer lifeLost() {
    Buffer b = silence(0.55);
    addTone(b, 0.0, {Wave::Square, midi(57), midi(57), 0.2, 0.4, 0.003, 0.05, 0.6, 0.05});
    addTone(b, 0.2, {Wave::Square, midi(52), midi(50), 0.33, 0.4, 0.003, 0.05, 0.6, 0.15});
    lowpass(b, 1800);
    normalize(b, 0.7);
    return b;
}

Buffer waveHorn() {
    Buffer b = silence(1.5);
    // A low horn call: root, then up a fifth, with the slow swell and wobble of breath.
    addTone(b, 0.0, {Wave::Saw, midi(50), midi(50), 0.6, 0.5, 0.12, 0.1, 0.8, 0.12, 5, 0.08});
    addTone(b, 0.55, {Wave::Saw, midi(57), midi(57), 0.95, 0.5, 0.1, 0.15, 0.8, 0.4, 5, 0.1});
    addTone(b, 0.55, {Wave::Saw, midi(45), midi(45), 0.95, 0.3, 0.15, 0.15, 0.8, 0.4, 5, 0.1});
    lowpass(b, 900);
    lowpass(b, 1400);
    normalize(b, 0.75);
    return b;
}

Buffer runeCast() {
    Noise rng;
    Buffer b = silence(0.85);
    addTone(b, 0.0, {Wave::Sine, 660, 330, 0.8, 0.4, 0.05, 0.2, 0.7, 0.3, 0, 0, 9, 0.7});
    addTone(b, 0.0, {Wave::Sine, 668, 334, 0.8, 0.4, 0.05, 0.2, 0.7, 0.3, 0, 0, 9, 0.7});
    addTone(b, 0.0, {Wave::Triangle, 990, 495, 0.8, 0.12, 0.05, 0.2, 0.6, 0.3});
    addNoise(b, 0.0, {0.8, 0.1, 600, 300, 0, 0.2, 0.2, 0.6, 0.3}, rng);
    normalize(b, 0.6);
    return b;
}

Buffer fireRain() {
    Noise rng;
    Buffer b = silence(1.4);
    // Falling fire: a whistle sliding down over a rushing hiss, then the thud and crackle of
    // the impacts spreading over the ground.
    addTone(b, 0.0, {Wave::Sine, 1800, 420, 0.55, 0.18, 0.05, 0.2, 0.8, 0.1});
    addNoise(b, 0.0, {0.6, 0.45, 6000, 900, 300, 0.1, 0.2, 0.7, 0.1}, rng);
    addTone(b, 0.52, {Wave::Sine, 120, 45, 0.35, 0.9, 0.002, 0.08, 0.4, 0.2});
    addNoise(b, 0.52, {0.25, 0.8, 3000, 400, 0, 0.002, 0.05, 0.4, 0.15}, rng);
    for (int i = 0; i < 9; ++i)
        addNoise(b, 0.62 + 0.08 * i, {0.05, 0.35 - 0.03 * i, 5000, 2500, 1200, 0.001, 0.01, 0.3, 0.03}, rng);
    lowpass(b, 7000);
    normalize(b, 0.75);
    return b;
}

Buffer knightStrike() {
    Noise rng;
    Buffer b = silence(0.32);
    // A clang: inharmonic partials of a struck blade over a short click.
    const double partials[][2] = {{820, 0.5}, {1290, 0.35}, {1905, 0.25}, {2560, 0.18}, {3410, 0.1}};
    for (auto& p : partials) addTone(b, 0.0, {Wave::Sine, p[0], p[0] * 0.99, 0.3, p[1], 0.001, 0.05, 0.25, 0.2});
    addNoise(b, 0.0, {0.03, 0.7, 7000, 4000, 1500, 0.001, 0.01, 0.3, 0.015}, rng);
    normalize(b, 0.65);
    return b;
}

Buffer fanfare(const std::vector<std::pair<double, double>>& notes, const std::vector<double>& chord, double chordAt,
               double length, Wave w) {
    Buffer b = silence(length);
    double t = 0.0;
    for (auto [note, dur] : notes) {
        addTone(b, t, {w, midi(note), midi(note), dur * 1.1, 0.35, 0.01, 0.05, 0.7, 0.05, 5, 0.05});
        t += dur;
    }
    for (double n : chord)
        addTone(b, chordAt, {w, midi(n), midi(n), length - chordAt, 0.22, 0.02, 0.2, 0.6, 0.6, 5, 0.06});
    lowpass(b, 4000);
    normalize(b, 0.7);
    return b;
}

Buffer victory() {
    return fanfare({{67, 0.15}, {72, 0.15}, {76, 0.15}, {79, 0.3}, {76, 0.15}, {79, 0.45}}, {60, 67, 72, 76, 79, 84},
                   1.35, 2.4, Wave::Square);
}

Buffer defeat() {
    return fanfare({{69, 0.35}, {68, 0.35}, {67, 0.35}, {66, 0.6}}, {50, 57, 62, 65}, 1.65, 2.6, Wave::Triangle);
}

Buffer button() {
    Noise rng;
    Buffer b = silence(0.07);
    addTone(b, 0.0, {Wave::Sine, 1500, 1100, 0.05, 0.5, 0.001, 0.01, 0.4, 0.02});
    addNoise(b, 0.0, {0.01, 0.4, 8000, 8000, 2000, 0.0005, 0.004, 0.3, 0.004}, rng);
    normalize(b, 0.55);
    return b;
}

// The warg's howl as it comes on the field: a rising, wavering cry that falls away, over breath.
Buffer wargHowl() {
    Noise rng;
    Buffer b = silence(1.2);
    Tone cry{Wave::Saw, 330, 560, 0.45, 0.4, 0.08, 0.1, 0.8, 0.05, 6, 0.25};
    addTone(b, 0.0, cry);
    addTone(b, 0.45, {Wave::Saw, 560, 300, 0.7, 0.4, 0.02, 0.15, 0.75, 0.35, 6, 0.35});
    addTone(b, 0.0, {Wave::Sine, 660, 1120, 0.45, 0.15, 0.08, 0.1, 0.7, 0.05, 6, 0.25});
    addTone(b, 0.45, {Wave::Sine, 1120, 600, 0.7, 0.15, 0.02, 0.15, 0.7, 0.35, 6, 0.35});
    addNoise(b, 0.0, {1.1, 0.08, 2500, 1200, 400, 0.1, 0.2, 0.6, 0.4}, rng);
    lowpass(b, 2400);
    lowpass(b, 3200);
    normalize(b, 0.65);
    return b;
}

// The warg's death: a short yelp, high and falling, with a snap of breath.
Buffer wargYelp() {
    Noise rng;
    Buffer b = silence(0.4);
    addTone(b, 0.0, {Wave::Saw, 900, 380, 0.22, 0.5, 0.004, 0.05, 0.6, 0.1, 9, 0.3});
    addTone(b, 0.16, {Wave::Triangle, 420, 220, 0.2, 0.35, 0.004, 0.05, 0.5, 0.12});
    addNoise(b, 0.0, {0.12, 0.3, 5000, 1500, 600, 0.002, 0.03, 0.4, 0.06}, rng);
    lowpass(b, 3500);
    normalize(b, 0.7);
    return b;
}

// ---- the music loops ----

// One voice of a loop: notes (midi, 0 for rest) on a grid of `step` seconds, repeated to fill.
void addLine(Buffer& b, const std::vector<int>& notes, double step, Tone t, double hold = 0.9) {
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == 0) continue;
        size_t len = 1;
        while (i + len < notes.size() && notes[i + len] == -1) ++len;  // -1 holds the previous note
        if (notes[i] < 0) continue;
        t.f0 = t.f1 = midi(notes[i]);
        t.length = step * double(len) * hold;
        addTone(b, step * double(i), t);
    }
}

void addDrums(Buffer& b, double beat, int beats, bool hats, Noise& rng) {
    for (int i = 0; i < beats; ++i) {
        const double at = beat * i;
        if (i % 2 == 0)
            addTone(b, at, {Wave::Sine, 120, 45, 0.18, 0.7, 0.001, 0.06, 0.2, 0.08});  // kick
        else
            addNoise(b, at, {0.14, 0.35, 3000, 1500, 200, 0.001, 0.04, 0.2, 0.08}, rng);  // snare
        if (hats) {
            addNoise(b, at, {0.03, 0.12, 10000, 10000, 6000, 0.001, 0.01, 0.2, 0.015}, rng);
            addNoise(b, at + beat / 2, {0.03, 0.09, 10000, 10000, 6000, 0.001, 0.01, 0.2, 0.015}, rng);
        }
    }
}

// Expands chord roots to one bar each: the root plus every offset in turn.
std::vector<int> pattern(const std::vector<int>& roots, const std::vector<int>& offsets) {
    std::vector<int> out;
    for (int r : roots)
        for (int o : offsets) out.push_back(r + o);
    return out;
}

// A calm menu loop: 96 beats a minute, C - Am - F - G twice, plucked arpeggios, a soft lead.
Buffer menuMusic() {
    const double beat = 60.0 / 96.0, step = beat / 2;  // eighths
    const int bars = 8;
    Buffer b = silence(beat * 4 * bars);
    const std::vector<int> roots = {60, 57, 53, 55, 60, 57, 53, 55};
    // Arpeggio: root, fifth, octave, third-ish (major or minor by chord).
    std::vector<int> arp;
    for (int r : roots) {
        const int third = (r == 57) ? 3 : 4;
        for (int o : {0, 7, 12, third + 12, 12, 7, third, 7}) arp.push_back(r + o);
    }
    addLine(b, arp, step, {Wave::Triangle, 0, 0, 0, 0.18, 0.005, 0.15, 0.3, 0.1});
    std::vector<int> bass;
    for (int r : roots) bass.insert(bass.end(), {r - 24, -1, -1, -1, r - 17, -1, -1, -1});
    addLine(b, bass, step, {Wave::Sine, 0, 0, 0, 0.35, 0.01, 0.3, 0.6, 0.2});
    const std::vector<int> lead = {76, -1, -1, 74, 72, -1, 67, -1, 76, -1, 77, 76, 74, -1, -1, -1,
                                   72, -1, -1, 69, 72, -1, 74, -1, 74, -1, 72, 71, 67, -1, -1, -1,
                                   76, -1, -1, 74, 72, -1, 67, -1, 76, -1, 79, -1, 81, -1, 79, -1,
                                   77, -1, 76, -1, 74, -1, 72, -1, 71, -1, 74, -1, 72, -1, -1, -1};
    addLine(b, lead, step, {Wave::Sine, 0, 0, 0, 0.22, 0.03, 0.2, 0.7, 0.15, 5, 0.1});
    wrapTo(b, beat * 4 * bars);
    lowpass(b, 3500);
    normalize(b, 0.6);
    return b;
}

// The level loop: 132 beats a minute, Am - F - C - G, pulsing bass, drums, a marching lead.
Buffer levelMusic() {
    Noise rng;
    const double beat = 60.0 / 132.0, step = beat / 2;
    const int bars = 8;
    Buffer b = silence(beat * 4 * bars);
    const std::vector<int> roots = {57, 53, 60, 55, 57, 53, 60, 55};
    addLine(b, pattern(roots, {-24, -12, -24, -12, -24, -12, -24, -12}), step,
            {Wave::Square, 0, 0, 0, 0.16, 0.003, 0.08, 0.4, 0.05}, 0.7);
    std::vector<int> chords;
    for (int r : roots) {
        const int third = (r == 57) ? 3 : 4;
        chords.insert(chords.end(), {0, r + third, 0, r + 7, 0, r + third, 0, r + 7});
    }
    addLine(b, chords, step, {Wave::Triangle, 0, 0, 0, 0.12, 0.003, 0.06, 0.3, 0.05}, 0.6);
    const std::vector<int> lead = {69, -1, 72, -1, 76, -1, 74, 72, 69, -1, -1, -1, 65, -1, 69, -1,
                                   72, -1, 76, -1, 79, -1, 76, -1, 74, -1, -1, -1, 71, -1, 74, -1,
                                   76, -1, 77, 76, 74, -1, 72, -1, 69, -1, 72, -1, 77, -1, 76, 74,
                                   72, -1, 71, -1, 72, -1, 74, -1, 71, -1, -1, -1, 67, -1, 71, -1};
    addLine(b, lead, step, {Wave::Square, 0, 0, 0, 0.12, 0.01, 0.1, 0.6, 0.08, 6, 0.08});
    lowpass(b, 3000);
    addDrums(b, beat, 4 * bars, true, rng);
    wrapTo(b, beat * 4 * bars);
    normalize(b, 0.6);
    return b;
}

struct Sound {
    const char* name;
    std::function<Buffer()> make;
    bool loop;  // loops keep their ends (they join), effects get short fades
};

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> all = {
        {"arrow_shot", arrowShot, false},
        {"bolt_cast", boltCast, false},
        {"hit", hit, false},
        {"enemy_death", enemyDeath, false},
        {"coin", coin, false},
        {"build_started", buildStarted, false},
        {"tower_finished", towerFinished, false},
        {"sell", sell, false},
        {"upgrade_bought", upgradeBought, false},
        {"life_lost", lifeLost, false},
        {"wave_horn", waveHorn, false},
        {"rune_cast", runeCast, false},
        {"knight_strike", knightStrike, false},
        {"fire_rain", fireRain, false},
        {"victory", victory, false},
        {"defeat", defeat, false},
        {"button", button, false},
        {"warg_howl", wargHowl, false},
        {"warg_yelp", wargYelp, false},
        {"music_menu", menuMusic, true},
        {"music_level", levelMusic, true},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Sound& s : sounds()) std::printf("%s.ogg\n", s.name);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR | --list\n");
        return 64;
    }
    const std::string dir = argv[1];
    for (const Sound& s : sounds()) {
        Buffer b = s.make();
        if (!s.loop) fadeEdges(b);
        const std::string path = dir + "/" + s.name + ".ogg";
        if (!writeOgg(path, s.name, b)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
