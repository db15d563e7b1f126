/*
 * Synthesises three looping tunes from note lists and writes them as WAV files. Each tune function
 * builds a Tune, Render turns it into float samples, and WriteWav scales those to 16 bits. Render
 * adds up the voices first, then the echo, then the noise, so the noise is never echoed. The first
 * voice sets the length of the loop, and whatever another voice has beyond it is cut off.
 */
#include "tools/demo_assets/music.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { kSquare, kTriangle, kSine };

// A note: MIDI number (-1 for a rest) and length in eighths of a bar's beat.
struct Note {
    int pitch;
    int eighths;
};

struct Voice {
    Wave wave;
    double volume;
    std::vector<Note> notes;
};

struct Tune {
    double beats_per_minute;
    // At least one voice is needed, since Render takes the length from voices[0] without a check.
    std::vector<Voice> voices;
    double hats;  // volume of soft noise on the off-beats, 0 for none
    double echo;  // share of the lead fed back an eighth later, 0 for none
};

// Twelve semitones double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
double Frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

double Oscillator(Wave wave, double phase) {
    double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::kSquare: return f < 0.25 ? 0.6 : -0.6;  // a quarter duty: softer than a half
        // Runs from 1 at f = 0 through 0 at a quarter down to -1 at a half, and back up.
        case Wave::kTriangle: return 4 * std::fabs(f - 0.5) - 1;
        case Wave::kSine: return std::sin(2 * kPi * f);
    }
    return 0;
}

// Attack, a gentle fall to a sustain level, and a release that ends with the
// note, so that the loop joins without a click.
double Envelope(size_t at, size_t length) {
    const double attack = 0.005 * kRate, release = 0.04 * kRate;
    // Rises from 0 to 1 in about 110 samples, then falls towards 0.65; both formulas give 1 where
    // they meet.
    double level = at < attack ? at / attack : 0.65 + 0.35 * std::exp(-(at - attack) / (0.15 * kRate));
    // at must stay below length, or this unsigned difference wraps round. The last sample of a
    // note has left = 1 and so is almost silent.
    size_t left = length - at;
    if (left < release) level *= left / release;
    return level;
}

std::vector<float> Render(const Tune& tune) {
    // Samples in half a beat: at 112 beats per minute 60 / 112 / 2 * 22050 = 5906.25.
    const double eighth = 60.0 / tune.beats_per_minute / 2 * kRate;
    size_t total = 0;
    for (const Note& note : tune.voices[0].notes) total += static_cast<size_t>(note.eighths * eighth);
    std::vector<float> mix(total, 0.0f);
    for (size_t v = 0; v < tune.voices.size(); ++v) {
        const Voice& voice = tune.voices[v];
        size_t start = 0;
        for (const Note& note : voice.notes) {
            // Cut to whole samples note by note, so voices with differently split notes can drift
            // apart slightly; the test against total below keeps them inside the mix.
            size_t length = static_cast<size_t>(note.eighths * eighth);
            // A rest adds no sound but still moves start on.
            if (note.pitch >= 0) {
                double step = Frequency(note.pitch) / kRate;
                for (size_t i = 0; i < length && start + i < total; ++i)
                    mix[start + i] += static_cast<float>(voice.volume * Envelope(i, length) * Oscillator(voice.wave, step * i));
            }
            start += length;
        }
    }
    if (tune.echo > 0) {
        // The echo comes three eighths later and is taken from the whole mix.
        const size_t delay = static_cast<size_t>(eighth * 3);
        // Reading from a copy gives a single echo; reading from mix would echo the echoes too.
        std::vector<float> dry = mix;
        // The index wraps, so the echo of the loop's end sounds at its start: sample 0 takes
        // dry[total - delay]. Adding total first keeps the unsigned difference from going below
        // zero.
        for (size_t i = 0; i < total; ++i) mix[i] += static_cast<float>(tune.echo * dry[(i + total - delay) % total]);
    }
    if (tune.hats > 0) {
        // A fixed start value makes the noise the same on every run.
        uint32_t noise = 12345;
        const size_t hat = static_cast<size_t>(0.03 * kRate);
        for (size_t beat = 0; beat * eighth < total; ++beat) {
            // beat counts eighths here, so the odd ones are the off-beats.
            if (beat % 2 == 0) continue;
            size_t at = static_cast<size_t>(beat * eighth);
            for (size_t i = 0; i < hat && at + i < total; ++i) {
                noise = noise * 1664525u + 1013904223u;
                double sample = ((noise >> 16) & 0xffff) / 32768.0 - 1.0;
                // Each burst fades in a straight line over its 661 samples.
                mix[at + i] += static_cast<float>(tune.hats * sample * (1.0 - static_cast<double>(i) / hat));
            }
        }
    }
    return mix;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Written byte by byte, lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&file](uint16_t v) {
        file.put(static_cast<char>(v & 0xff));
        file.put(static_cast<char>(v >> 8));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
    // header, and the samples.
    u32(36 + data);
    file.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, and the next 1 is the channel count. One sample is therefore one
    // frame of two bytes, which gives the rate * 2 and the 2 further down.
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(data);
    for (float sample : samples) {
        // Voices and echo can add up to more than 1; without the clamp a loud sample could
        // overflow 16 bits and flip its sign.
        double clamped = sample > 1 ? 1 : sample < -1 ? -1 : sample;
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 30000))));
    }
    return static_cast<bool>(file);
}

// Bass of one chord per bar: root and fifth on the beats.
std::vector<Note> Bass(const std::vector<int>& roots) {
    std::vector<Note> notes;
    // Seven semitones up is the fifth: root 48 gives 48, 55, 48, 55, each two eighths long, which
    // fills a bar of eight.
    for (int root : roots)
        for (int beat = 0; beat < 4; ++beat) notes.push_back({beat % 2 == 0 ? root : root + 7, 2});
    return notes;
}

// Broken chords: each bar the root, third, fifth and octave up and down.
std::vector<Note> Arpeggio(const std::vector<std::vector<int>>& chords) {
    std::vector<Note> notes;
    // Each chord needs four notes, since index 3 is read. {53, 57, 60, 65} plays as 53 57 60 65 60
    // 57 53 57.
    for (const auto& chord : chords)
        for (int i : {0, 1, 2, 3, 2, 1, 0, 1}) notes.push_back({chord[static_cast<size_t>(i)], 1});
    return notes;
}

Tune Village() {
    Tune tune{112, {}, 0.05, 0};
    // The melody comes first and so sets the loop: its lengths add up to 64 eighths, eight bars,
    // and the bass has eight roots to match. After an edit both sums should still agree.
    tune.voices.push_back({Wave::kSquare, 0.16, {
        {76, 2}, {79, 2}, {84, 2}, {79, 2}, {81, 2}, {79, 2}, {76, 4},
        {77, 2}, {81, 2}, {79, 2}, {76, 2}, {74, 6}, {-1, 2},
        {76, 2}, {79, 2}, {84, 2}, {86, 2}, {88, 3}, {86, 1}, {84, 4},
        {81, 2}, {84, 2}, {83, 2}, {79, 2}, {84, 6}, {-1, 2}}});
    tune.voices.push_back({Wave::kTriangle, 0.30, Bass({48, 41, 41, 43, 48, 45, 41, 48})});
    return tune;
}

Tune Woods() {
    Tune tune{84, {}, 0, 0.35};
    tune.voices.push_back({Wave::kTriangle, 0.22, {
        {69, 4}, {72, 2}, {76, 2}, {74, 4}, {72, 2}, {71, 2}, {69, 6}, {-1, 2}, {64, 4}, {67, 4},
        {69, 4}, {72, 2}, {76, 2}, {79, 4}, {77, 2}, {76, 2}, {74, 4}, {71, 4}, {69, 8}}});
    tune.voices.push_back({Wave::kSine, 0.30, {
        {45, 8}, {50, 8}, {45, 8}, {40, 8}, {45, 8}, {48, 8}, {43, 8}, {45, 8}}});
    return tune;
}

Tune Garden() {
    Tune tune{90, {}, 0, 0.2};
    tune.voices.push_back({Wave::kSine, 0.20, {
        {84, 4}, {81, 4}, {86, 4}, {77, 4}, {82, 6}, {81, 2}, {79, 8},
        {77, 4}, {81, 4}, {86, 4}, {84, 4}, {82, 4}, {79, 4}, {77, 8}}});
    tune.voices.push_back({Wave::kTriangle, 0.16, Arpeggio({{53, 57, 60, 65}, {50, 53, 57, 62}, {46, 50, 53, 58},
                                                          {48, 52, 55, 60}, {53, 57, 60, 65}, {50, 53, 57, 62},
                                                          {46, 50, 53, 58}, {48, 52, 55, 60}})});
    return tune;
}

}  // namespace

bool WriteDemoMusic(const std::string& folder) {
    // The first file that fails stops the rest from being rendered.
    return WriteWav(folder + "/village.wav", Render(Village())) && WriteWav(folder + "/woods.wav", Render(Woods())) &&
           WriteWav(folder + "/garden.wav", Render(Garden()));
}
