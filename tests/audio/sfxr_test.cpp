// The synthesizer: its samples against a plain rendering of the algorithm
// written out here step by step, the WAV layout at 8 and 16 bits and at
// several rates, and the edge cases of its envelope and parameters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/devices/sfxr.h"
#include "engine/platform/random.h"

namespace {

// --- The reference rendering: the algorithm as written, one step at a time ----------

struct Params {
    // Configure hands every one of these fields to the synthesizer, so a parameter added here must
    // be added there too. Some values switch a stage off: a low-pass cutoff of 1 bypasses that
    // filter, a repeat of 0 stops repeats and an arp of 1 stops the jump.
    float master = 0.05f, sound = 0.5f;
    int wave = 0;
    float base = 0.3f, minimum = 0, slide = 0, slide_delta = 0, duty = 0, duty_sweep = 0;
    float vib_depth = 0, vib_speed = 0, attack = 0, sustain = 0.3f, decay = 0.4f, release = 0;
    float lp_cutoff = 1, lp_sweep = 0, resonance = 0, hp_cutoff = 0, hp_sweep = 0;
    float pha_offset = 0, pha_sweep = 0, repeat = 0, arp = 0, arp_speed = 0;
};

// Holds a reference to its Params, which must outlive it. The constructor sets up all state, then
// each Step yields one sample at 44100 and clears playing on the step that ends the sound. The
// samples are compared exactly, so the mix of float and double matters: widening one field can
// change a result.
struct Reference {
    const Params& p;
    bool playing = true;
    int phase = 0, period = 0;
    double fperiod = 0, fmaxperiod = 0, fslide = 0, fdslide = 0;
    float square_duty = 0, square_slide = 0;
    // Lengths in steps of attack, sustain and decay, indexed by env_stage. Stage 3 means finished
    // and must not index the array.
    int env_stage = 0, env_time = 0, env_length[3] = {};
    float env_vol = 0, fphase = 0, fdphase = 0;
    int iphase = 0, ipp = 0;
    float ring[1024] = {};
    float fltp = 0, fltdp = 0, fltw = 0, fltw_d = 0, fltdmp = 0, fltphp = 0, flthp = 0, flthp_d = 0;
    float vib_phase = 0, vib_speed = 0, vib_amp = 0;
    int arp_time = 0, arp_limit = 0;
    double arp_mod = 0;
    int rep_time = 0, rep_limit = 0;

    explicit Reference(const Params& params) : p(params) { Reset(false); }

    // A restart renews only pitch, slide, duty and the arpeggio. Phase, filters, vibrato, phaser
    // and envelope carry on, so a repeat does not begin the envelope again.
    void Reset(bool restart) {
        if (!restart) phase = 0;
        // Periods count eighths of a sample, because Step advances the phase eight times. A base
        // of 0.3 gives 100 / 0.091 = 1098.9, about 137 samples or 321 Hz. The 0.001 turns a base
        // of 0 into a period of 100000 instead of a division by zero.
        fperiod = 100.0 / (p.base * p.base + 0.001);
        period = static_cast<int>(fperiod);
        fmaxperiod = 100.0 / (p.minimum * p.minimum + 0.001);
        // A factor below 1 shortens the period on each step and raises the pitch. The odd power
        // keeps the sign of the parameter.
        fslide = 1.0 - std::pow(static_cast<double>(p.slide), 3.0) * 0.01;
        fdslide = -std::pow(static_cast<double>(p.slide_delta), 3.0) * 0.000001;
        square_duty = 0.5f - p.duty * 0.5f;
        square_slide = -p.duty_sweep * 0.00005f;
        // Squaring loses the sign, so each direction has its own formula: 0.5 multiplies the
        // period by 0.775 and raises the pitch, -0.4 multiplies it by 2.6 and lowers it.
        arp_mod = p.arp_speed >= 0 ? 1.0 - std::pow(static_cast<double>(p.arp_speed), 2.0) * 0.9
                                   : 1.0 + std::pow(static_cast<double>(p.arp_speed), 2.0) * 10.0;
        arp_time = 0;
        // Zero means no jump. Otherwise a larger arp brings it sooner: 0 waits 20032 steps, 0.6
        // about 3232.
        arp_limit = p.arp == 1.0f ? 0 : static_cast<int>(std::pow(1.0f - p.arp, 2.0f) * 20000 + 32);
        if (restart) return;
        fltp = fltdp = 0;
        fltw = std::pow(p.lp_cutoff, 3.0f) * 0.1f;
        fltw_d = 1.0f + p.lp_sweep * 0.0001f;
        // More resonance means less damping. The cap of 0.8 keeps part of fltdp alive in each
        // pass.
        fltdmp = std::fmin(5.0f / (1.0f + std::pow(p.resonance, 2.0f) * 20.0f) * (0.01f + fltw), 0.8f);
        fltphp = 0;
        flthp = std::pow(p.hp_cutoff, 2.0f) * 0.1f;
        flthp_d = 1.0f + p.hp_sweep * 0.0003f;
        vib_phase = 0;
        vib_speed = std::pow(p.vib_speed, 2.0f) * 0.01f;
        vib_amp = p.vib_depth * 0.5f;
        // The square makes small values fine-grained: a sustain of 0.3 lasts 9000 steps, a decay
        // of 0.4 lasts 16000, and 1 would last 100000.
        env_length[0] = static_cast<int>(p.attack * p.attack * 100000.0f);
        env_length[1] = static_cast<int>(p.sustain * p.sustain * 100000.0f);
        env_length[2] = static_cast<int>(p.decay * p.decay * 100000.0f);
        fphase = std::pow(p.pha_offset, 2.0f) * 1020.0f * (p.pha_offset < 0 ? -1 : 1);
        fdphase = std::pow(p.pha_sweep, 2.0f) * (p.pha_sweep < 0 ? -1 : 1);
        iphase = std::abs(static_cast<int>(fphase));
        rep_limit = p.repeat == 0.0f ? 0 : static_cast<int>(std::pow(1.0f - p.repeat, 2.0f) * 20000 + 32);
    }

    float Step() {
        // Repeats are counted before the arpeggio, so a restart also re-arms the jump that the
        // next block disarms once it has happened.
        if (rep_limit != 0 && ++rep_time >= rep_limit) {
            rep_time = 0;
            Reset(true);
        }
        if (arp_limit != 0 && ++arp_time >= arp_limit) {
            arp_limit = 0;
            fperiod *= arp_mod;
        }
        fslide += fdslide;
        fperiod *= fslide;
        if (fperiod > fmaxperiod) {
            // The period is held at its longest in any case, but only a minimum above 0 also ends
            // the sound.
            fperiod = fmaxperiod;
            if (p.minimum > 0) playing = false;
        }
        // Vibrato bends a copy, so its swing never builds up in fperiod.
        double rfperiod = fperiod;
        if (vib_amp > 0) {
            vib_phase += vib_speed;
            rfperiod = fperiod * (1.0 + std::sin(vib_phase) * vib_amp);
        }
        // Eight substeps is the shortest period, one whole cycle per sample; it also keeps the
        // modulo and the division by period below away from zero.
        period = std::max(static_cast<int>(rfperiod), 8);
        square_duty = std::fmin(std::fmax(square_duty + square_slide, 0.0f), 0.5f);
        // The count must exceed the length, so a stage of length 0 still takes a step. The step
        // that crosses over is already rendered at the next stage's volume.
        if (++env_time > env_length[env_stage]) {
            env_time = 0;
            if (++env_stage == 3) playing = false;
        }
        // The stage test comes first so that stage 3 never reads env_length. An empty stage counts
        // as complete, which avoids dividing by zero.
        const float fraction = env_stage < 3 && env_length[env_stage] > 0
                                   ? static_cast<float>(env_time) / env_length[env_stage] : 1.0f;
        if (env_stage == 0) env_vol = fraction;
        // Release is a boost at the start of sustain: 0.5 starts at twice the volume and falls to
        // 1 by the end of the stage.
        if (env_stage == 1) env_vol = 1.0f + (1.0f - fraction) * 2.0f * p.release;
        if (env_stage == 2) env_vol = 1.0f - fraction;
        fphase += fdphase;
        // The offset may pass through zero and turn negative; its size is the delay, capped at the
        // oldest entry of the ring.
        iphase = std::min(std::abs(static_cast<int>(fphase)), 1023);
        if (flthp_d != 0) flthp = std::fmin(std::fmax(flthp * flthp_d, 0.00001f), 0.1f);

        float total = 0;
        for (int i = 0; i < 8; ++i) {
            // The modulo also brings phase back in range when the period has just shrunk below it.
            if (++phase >= period) phase %= period;
            const float fp = static_cast<float>(phase) / period;
            float sample = p.wave == 0 ? (fp < square_duty ? 0.5f : -0.5f)
                           : p.wave == 1 ? 1.0f - fp * 2
                                         : std::sin(fp * 2 * 3.1415927f);
            const float pp = fltp;
            fltw = std::fmin(std::fmax(fltw * fltw_d, 0.0f), 0.1f);
            if (p.lp_cutoff == 1.0f) {
                fltp = sample;
                fltdp = 0;
            } else {
                fltdp += (sample - fltp) * fltw;
                fltdp -= fltdp * fltdmp;
            }
            fltp += fltdp;
            // The high-pass adds up the changes of the low-pass output and leaks a little of the
            // sum each time, so steady levels fade away.
            fltphp += fltp - pp;
            fltphp -= fltphp * flthp;
            sample = fltphp;
            // The sample is stored before the delayed one is read, so an offset of 0 adds the
            // sample to itself and doubles it. Adding 1024 keeps the index from going negative.
            ring[ipp & 1023] = sample;
            sample += ring[(ipp - iphase + 1024) & 1023];
            ipp = (ipp + 1) & 1023;
            total += sample * env_vol;
        }
        float s = total / 8 * p.master;
        s *= 2.0f * p.sound;
        return std::fmin(std::fmax(s * 4.0f, -1.0f), 1.0f);
    }
};

// The reference's 16-bit samples at 44100.
std::vector<int16_t> ReferenceSamples(const Params& p) {
    // The step that clears playing still contributes its sample, and the clamp in Step keeps the
    // scaled values within 32000 either way.
    Reference r(p);
    std::vector<int16_t> samples;
    while (r.playing) samples.push_back(static_cast<int16_t>(static_cast<int>(r.Step() * 32000)));
    return samples;
}

// The base frequency is set before the minimum because the setter caps the minimum at the current
// base.
tSfxr Configure(const Params& p) {
    tSfxr s;
    const std::pair<SfxrParam, float> values[] = {
        {kSfxrMasterVolume, p.master}, {kSfxrSoundVolume, p.sound}, {kSfxrBaseFrequency, p.base},
        {kSfxrMinFrequency, p.minimum}, {kSfxrFrequencySlide, p.slide}, {kSfxrFrequencySlideDelta, p.slide_delta},
        {kSfxrSquareDuty, p.duty}, {kSfxrSquareDutySweep, p.duty_sweep}, {kSfxrVibratoDepth, p.vib_depth},
        {kSfxrVibratoSpeed, p.vib_speed}, {kSfxrAttack, p.attack}, {kSfxrSustain, p.sustain},
        {kSfxrDecay, p.decay}, {kSfxrRelease, p.release}, {kSfxrLowPassFilterCutoff, p.lp_cutoff},
        {kSfxrLowPassFilterCutoffSweep, p.lp_sweep}, {kSfxrFilterResonance, p.resonance},
        {kSfxrHighPassFilterCutoff, p.hp_cutoff}, {kSfxrHighPassFilterCutoffSweep, p.hp_sweep},
        {kSfxrPhaserOffset, p.pha_offset}, {kSfxrPhaserOffsetSweep, p.pha_sweep}, {kSfxrRepeatSpeed, p.repeat},
        {kSfxrArpeggio, p.arp}, {kSfxrArpeggioSpeed, p.arp_speed},
    };
    for (const auto& [param, value] : values) s.Set(param, value);
    s.SetWaveType(p.wave);
    return s;
}

// Reads little-endian by starting at the highest byte: 44 AC in hex becomes 0xAC44, which is
// 44100.
uint32_t Le(const std::vector<uint8_t>& wav, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | wav[at + i];
    return value;
}

// Needs a 16-bit WAV of at least the 44 header bytes; on a shorter one the unsigned subtraction
// would wrap.
std::vector<int16_t> Samples16(const std::vector<uint8_t>& wav) {
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(Le(wav, 44 + 2 * i, 2));
    return samples;
}

// Every stage of the sound busy: a jump, repeats, vibrato, a duty sweep, both
// filters swept, the phaser swept, and a minimum frequency that ends it.
Params Busy(int wave) {
    Params p;
    p.wave = wave;
    // The slides oppose each other: the period shrinks at first, then grows again after about 1250
    // steps.
    p.base = 0.45f, p.minimum = 0.2f, p.slide = 0.15f, p.slide_delta = -0.3f;
    p.duty = 0.3f, p.duty_sweep = 0.2f, p.vib_depth = 0.3f, p.vib_speed = 0.4f;
    p.attack = 0.1f, p.sustain = 0.25f, p.decay = 0.35f, p.release = 0.5f;
    p.lp_cutoff = 0.7f, p.lp_sweep = -0.1f, p.resonance = 0.4f, p.hp_cutoff = 0.1f, p.hp_sweep = 0.05f;
    p.pha_offset = 0.3f, p.pha_sweep = -0.2f, p.repeat = 0.4f, p.arp = 0.6f, p.arp_speed = 0.5f;
    return p;
}

TEST(SfxrTest, RendersTheSamplesOfTheAlgorithm) {
    Params slow = Busy(kSfxrSineWave);
    // Covers the branches Busy misses: a downward jump, a negative phaser offset and no minimum
    // frequency.
    slow.minimum = 0, slow.arp_speed = -0.4f, slow.pha_offset = -0.5f;
    for (const Params& p : {Busy(kSfxrSquareWave), Busy(kSfxrSawtooth), Busy(kSfxrSineWave), slow, Params()}) {
        SCOPED_TRACE(p.wave);
        tSfxr sfxr = Configure(p);
        const std::vector<int16_t> expected = ReferenceSamples(p);
        // Keeps the comparison from passing on a sound that ended almost at once.
        ASSERT_GT(expected.size(), 1000u);
        EXPECT_EQ(sfxr.GetSampleSize(), static_cast<int>(expected.size()));
        EXPECT_EQ(Samples16(sfxr.RenderWav()), expected);
    }
}

TEST(SfxrTest, DefaultSoundLastsItsEnvelope) {
    tSfxr sfxr;
    // One step of the empty attack, 9000 + 1 of sustain, 16000 + 1 of decay.
    EXPECT_EQ(sfxr.GetSampleSize(), 25003);
}

struct WavCase {
    int bits;
    int rate;
    size_t samples;  // for the 25003 steps of the default sound
};

TEST(SfxrTest, TheWavHeaderDescribesItsData) {
    // Sample counts are 25003 * rate / 44100 rounded down, so 8000 gives 4535 from 4535.7.
    const WavCase cases[] = {
        {16, 44100, 25003}, {8, 44100, 25003}, {16, 22050, 12501}, {8, 22050, 12501},
        {16, 11025, 6250},  {16, 8000, 4535},  {16, 48000, 27214}, {8, 192000, 108856},
    };
    for (const WavCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.bits) + " bits at " + std::to_string(test.rate));
        tSfxr sfxr;
        ASSERT_TRUE(sfxr.SetBitsPerSample(test.bits));
        ASSERT_TRUE(sfxr.SetSampleRate(test.rate));
        const std::vector<uint8_t> wav = sfxr.RenderWav();
        const uint32_t bytes = static_cast<uint32_t>(test.samples * test.bits / 8);
        // Odd data gets no padding byte: 25003 samples of 8 bits make a file of 25047 bytes.
        ASSERT_EQ(wav.size(), 44 + bytes);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(Le(wav, 4, 4), 36 + bytes);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le(wav, 16, 4), 16u);
        EXPECT_EQ(Le(wav, 20, 2), 1u);
        EXPECT_EQ(Le(wav, 22, 2), 1u);
        EXPECT_EQ(Le(wav, 24, 4), static_cast<uint32_t>(test.rate));
        EXPECT_EQ(Le(wav, 28, 4), static_cast<uint32_t>(test.rate * test.bits / 8));
        EXPECT_EQ(Le(wav, 32, 2), static_cast<uint32_t>(test.bits / 8));
        EXPECT_EQ(Le(wav, 34, 2), static_cast<uint32_t>(test.bits));
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        EXPECT_EQ(Le(wav, 40, 4), bytes);
    }
}

TEST(SfxrTest, OtherRatesKeepTheSoundItsLengthAndLoudness) {
    const std::vector<int16_t> full = Samples16(tSfxr().RenderWav());
    tSfxr half;
    half.SetSampleRate(22050);
    const std::vector<int16_t> pairs = Samples16(half.RenderWav());
    // 22050 averages each pair of steps; other rates resample.
    EXPECT_NEAR(pairs[100], (full[200] + full[201]) / 2.0, 1.0);
    for (int rate : {8000, 32000, 96000}) {
        SCOPED_TRACE(rate);
        tSfxr other;
        other.SetSampleRate(rate);
        const std::vector<int16_t> samples = Samples16(other.RenderWav());
        double sum = 0, sum_full = 0;
        for (int16_t s : samples) sum += std::fabs(s);
        for (int16_t s : full) sum_full += std::fabs(s);
        EXPECT_NEAR(sum / samples.size(), sum_full / full.size(), sum_full / full.size() * 0.1);
        // The same moment of the sound at both rates.
        const size_t at = samples.size() / 3;
        // At 8000, index 1511 maps to step 8329, still in the full-volume sustain. The two halves
        // of the square wave lie about 12800 apart there, so landing in the wrong half fails
        // despite the wide tolerance.
        EXPECT_NEAR(samples[at], full[static_cast<size_t>(at * 44100.0 / rate)], 2500);
    }
}

TEST(SfxrTest, StagesOfNoLengthEndAtOnce) {
    tSfxr sfxr;
    sfxr.Set(kSfxrAttack, 0);
    sfxr.Set(kSfxrSustain, 0);
    sfxr.Set(kSfxrDecay, 0);
    // Even the largest release adds nothing here, since an empty sustain counts as complete and
    // its boost has already fallen away.
    sfxr.Set(kSfxrRelease, 1);
    EXPECT_EQ(sfxr.GetSampleSize(), 3);
    const std::vector<int16_t> samples = Samples16(sfxr.RenderWav());
    ASSERT_EQ(samples.size(), 3u);
    // Sustain at full volume, decay over: no division by zero anywhere.
    EXPECT_NE(samples[0], 0);
    EXPECT_EQ(samples[1], 0);
}

TEST(SfxrTest, NoiseComesFromTheSeededGenerator) {
    tSfxr sfxr;
    sfxr.SetWaveType(kSfxrNoise);
    SeedEngineRandom(7);
    const std::vector<uint8_t> first = sfxr.RenderWav();
    // Rendering noise draws from the shared generator, so the seed must be set again before each
    // render that is to match.
    SeedEngineRandom(7);
    EXPECT_EQ(sfxr.RenderWav(), first);
    SeedEngineRandom(8);
    EXPECT_NE(sfxr.RenderWav(), first);
}

TEST(SfxrTest, ParametersAreClampedAndTheFrequenciesKeptInOrder) {
    tSfxr sfxr;
    sfxr.Set(kSfxrAttack, 2);
    EXPECT_EQ(sfxr.Get(kSfxrAttack), 1.0f);
    sfxr.Set(kSfxrFrequencySlide, -5);
    EXPECT_EQ(sfxr.Get(kSfxrFrequencySlide), -1.0f);
    sfxr.Set(kSfxrDecay, std::nan(""));
    EXPECT_EQ(sfxr.Get(kSfxrDecay), 0.0f);
    sfxr.Set(kSfxrMinFrequency, 0.25);
    // Lowering the base pulls the minimum down with it, and raising the minimum past the base
    // stops at the base.
    sfxr.Set(kSfxrBaseFrequency, 0.2);
    EXPECT_EQ(sfxr.Get(kSfxrMinFrequency), 0.2f);
    sfxr.Set(kSfxrMinFrequency, 0.5);
    EXPECT_EQ(sfxr.Get(kSfxrMinFrequency), 0.2f);
    EXPECT_FALSE(sfxr.SetBitsPerSample(12));
    EXPECT_EQ(sfxr.GetBitsPerSample(), 16);
    EXPECT_FALSE(sfxr.SetSampleRate(7999));
    EXPECT_FALSE(sfxr.SetSampleRate(192001));
    EXPECT_EQ(sfxr.GetSampleRate(), 44100);
    EXPECT_FALSE(sfxr.SetWaveType(4));
    sfxr.Set(kSfxrMasterVolume, 0.7);
    // Puts the sound's parameters back to their defaults but leaves the master volume as set.
    sfxr.ResetParams();
    EXPECT_EQ(sfxr.Get(kSfxrAttack), 0.0f);
    EXPECT_EQ(sfxr.Get(kSfxrMasterVolume), 0.7f);
}

TEST(SfxrTest, ExportReplacesTheFileOrLeavesItAlone) {
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/talvek-sfxr-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = folder + "/blip.wav";
    std::ofstream(path) << "old content that is longer than nothing";
    tSfxr sfxr;
    ASSERT_TRUE(sfxr.ExportWav(path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<uint8_t> wav = sfxr.RenderWav();
    EXPECT_EQ(text.str(), std::string(wav.begin(), wav.end()));
    EXPECT_FALSE(sfxr.ExportWav(folder + "/missing/blip.wav"));
    std::system(("rm -rf " + folder).c_str());
}

}  // namespace
