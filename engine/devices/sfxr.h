// tSfxr: the sound synthesizer behind the "sfxr" script object. About thirty
// parameters describe a retro sound effect; the synthesizer renders it as
// mono PCM (8 or 16 bits) into a WAV image, which is either saved to a file
// or handed to the audio module as a sound effect.
//
// Rendering runs in control steps at 44100 per second, eight oscillator
// sub-samples each. 44100 keeps every step, 22050 the average of each pair;
// any other rate from 8000 to 192000 is resampled from the 44100 steps so
// that the sound lasts as long and sounds as high at every rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSoundEffect;

// The float parameters, in the order of the script's CreateSfxr call (master
// volume, which CreateSfxr does not take, comes first).
enum SfxrParam {
    kSfxrMasterVolume,
    kSfxrSoundVolume,
    kSfxrBaseFrequency,
    kSfxrMinFrequency,
    kSfxrFrequencySlide,
    kSfxrFrequencySlideDelta,
    kSfxrSquareDuty,
    kSfxrSquareDutySweep,
    kSfxrVibratoDepth,
    kSfxrVibratoSpeed,
    kSfxrVibratoDelay,
    kSfxrAttack,
    kSfxrSustain,
    kSfxrDecay,
    kSfxrRelease,
    kSfxrLowPassFilterCutoff,
    kSfxrLowPassFilterCutoffSweep,
    kSfxrFilterResonance,
    kSfxrHighPassFilterCutoff,
    kSfxrHighPassFilterCutoffSweep,
    kSfxrPhaserOffset,
    kSfxrPhaserOffsetSweep,
    kSfxrRepeatSpeed,
    kSfxrArpeggio,
    kSfxrArpeggioSpeed,
    kSfxrFloatParamCount
};

enum SfxrWaveType { kSfxrSquareWave = 0, kSfxrSawtooth = 1, kSfxrSineWave = 2, kSfxrNoise = 3 };

constexpr int kSfxrMinSampleRate = 8000;
constexpr int kSfxrMaxSampleRate = 192000;

class tSfxr {
public:
    tSfxr();
    virtual ~tSfxr() = default;

    // Every parameter but master volume, sound volume, bits and rate back
    // to its default.
    void ResetParams();

    float Get(SfxrParam param) const { return params_[param]; }
    // Stores value clamped to the parameter's range (NaN counts as the
    // range's lower end). The base frequency pulls the minimum frequency
    // down to it; the minimum frequency never rises above the base.
    void Set(SfxrParam param, double value);
    // The range a parameter is clamped to.
    static void Range(SfxrParam param, float* low, float* high);

    int GetBitsPerSample() const { return bits_; }
    // Only 8 and 16; false (and nothing changed) for anything else.
    bool SetBitsPerSample(int bits);
    int GetSampleRate() const { return rate_; }
    // kSfxrMinSampleRate .. kSfxrMaxSampleRate; false otherwise.
    bool SetSampleRate(int rate);
    int GetWaveType() const { return wave_type_; }
    // 0 .. 3; false otherwise.
    bool SetWaveType(int type);
    bool GetFilter() const { return filter_; }
    void SetFilter(bool on) { filter_ = on; }

    // The number of control steps the sound lasts.
    int GetSampleSize();
    // The whole sound as a WAV file image.
    std::vector<uint8_t> RenderWav();
    // Writes RenderWav to path, replacing any file there at once. False when
    // it cannot be written (the old file, if any, stays as it was).
    bool ExportWav(const std::string& path);
    // A sound effect of the audio module (SE_SINGLE or SE_MULTIPLE) playing
    // the sound; nullptr when the audio module refuses it.
    CSoundEffect* MakeSoundEffect(int type);

private:
    void ResetSample(bool restart);
    // Steps 1-8 of one control step: repeat, arpeggio, slide, vibrato, duty,
    // envelope, phaser offset, high-pass sweep.
    void ControlStep();
    // One control step rendered: the oscillator's eight sub-samples through
    // the filters and the phaser, scaled and clamped to -1 .. 1.
    float RenderStep();
    // Runs ResetSample(false) and renders every step of the sound.
    void RenderSteps(std::vector<float>* steps);

    // Parameters.
    float params_[kSfxrFloatParamCount];
    int bits_ = 16;
    int rate_ = 44100;
    int wave_type_ = kSfxrSquareWave;
    bool filter_ = false;

    // Synthesis state, valid during a rendering only.
    bool playing_ = false;
    int phase_ = 0;
    int period_ = 0;
    double fperiod_ = 0, fmaxperiod_ = 0, fslide_ = 0, fdslide_ = 0;
    float square_duty_ = 0, square_slide_ = 0;
    int env_stage_ = 0, env_time_ = 0;
    int env_length_[3] = {0, 0, 0};
    float env_vol_ = 0;
    float fphase_ = 0, fdphase_ = 0;
    int iphase_ = 0, ipp_ = 0;
    float phaser_buffer_[1024];
    float noise_buffer_[32];
    float fltp_ = 0, fltdp_ = 0, fltw_ = 0, fltw_d_ = 0, fltdmp_ = 0, fltphp_ = 0, flthp_ = 0, flthp_d_ = 0;
    float vib_phase_ = 0, vib_speed_ = 0, vib_amp_ = 0;
    int arp_time_ = 0, arp_limit_ = 0;
    double arp_mod_ = 0;
    int rep_time_ = 0, rep_limit_ = 0;
};

// Turns the 44100-per-second steps (each -1 .. 1) into the samples of a mono
// WAV image at rate with 8 or 16 bits.
std::vector<uint8_t> EncodeSfxrWav(const std::vector<float>& steps, int rate, int bits);
