// The synthesizer's parameters and its rendering. The arithmetic follows the
// classic sfxr algorithm step for step, in the same precision (single
// precision, the period and its slide in double), so that a parameter set
// always renders the same samples.
#include "engine/devices/sfxr.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/random.h"

namespace {

struct ParamInfo {
    float fallback;
    float low;
    float high;
};

// Defaults and ranges, in SfxrParam order.
constexpr ParamInfo kParams[kSfxrFloatParamCount] = {
    {0.05f, 0, 1},   // master volume
    {0.5f, 0, 1},    // sound volume
    {0.3f, 0, 1},    // base frequency
    {0.0f, 0, 1},    // minimum frequency
    {0.0f, -1, 1},   // frequency slide
    {0.0f, -1, 1},   // frequency slide delta
    {0.0f, 0, 1},    // square duty
    {0.0f, -1, 1},   // square duty sweep
    {0.0f, 0, 1},    // vibrato depth
    {0.0f, 0, 1},    // vibrato speed
    {0.0f, 0, 1},    // vibrato delay
    {0.0f, 0, 1},    // attack
    {0.3f, 0, 1},    // sustain
    {0.4f, 0, 1},    // decay
    {0.0f, 0, 1},    // release
    {1.0f, 0, 1},    // low-pass cutoff
    {0.0f, -1, 1},   // low-pass cutoff sweep
    {0.0f, 0, 1},    // filter resonance
    {0.0f, 0, 1},    // high-pass cutoff
    {0.0f, -1, 1},   // high-pass cutoff sweep
    {0.0f, -1, 1},   // phaser offset
    {0.0f, -1, 1},   // phaser offset sweep
    {0.0f, 0, 1},    // repeat speed
    {0.0f, 0, 1},    // arpeggio
    {0.0f, -1, 1},   // arpeggio speed
};

constexpr float kPi = 3.1415927f;

// A value in [0, range] in steps of range / 10000, each equally likely.
float frnd(float range) { return static_cast<float>(RandomInt(0, 10000)) / 10000 * range; }

// How far a stage of the envelope has run. A stage of length 0 is over as
// soon as it begins (a plain time / length would divide by zero).
float StageFraction(int time, int length) {
    return length > 0 ? static_cast<float>(time) / length : 1.0f;
}

}  // namespace

tSfxr::tSfxr() {
    for (int i = 0; i < kSfxrFloatParamCount; ++i) params_[i] = kParams[i].fallback;
    for (float& value : phaser_buffer_) value = 0;
    for (float& value : noise_buffer_) value = 0;
}

void tSfxr::ResetParams() {
    for (int i = kSfxrBaseFrequency; i < kSfxrFloatParamCount; ++i) params_[i] = kParams[i].fallback;
    wave_type_ = kSfxrSquareWave;
    filter_ = false;
}

void tSfxr::Range(SfxrParam param, float* low, float* high) {
    *low = kParams[param].low;
    *high = kParams[param].high;
}

void tSfxr::Set(SfxrParam param, double value) {
    const ParamInfo& info = kParams[param];
    float clamped = !(value >= info.low) ? info.low : value > info.high ? info.high : static_cast<float>(value);
    if (param == kSfxrMinFrequency && clamped > params_[kSfxrBaseFrequency]) clamped = params_[kSfxrBaseFrequency];
    params_[param] = clamped;
    if (param == kSfxrBaseFrequency && params_[kSfxrMinFrequency] > clamped) params_[kSfxrMinFrequency] = clamped;
}

bool tSfxr::SetBitsPerSample(int bits) {
    if (bits != 8 && bits != 16) return false;
    bits_ = bits;
    return true;
}

bool tSfxr::SetSampleRate(int rate) {
    if (rate < kSfxrMinSampleRate || rate > kSfxrMaxSampleRate) return false;
    rate_ = rate;
    return true;
}

bool tSfxr::SetWaveType(int type) {
    if (type < kSfxrSquareWave || type > kSfxrNoise) return false;
    wave_type_ = type;
    return true;
}

void tSfxr::ResetSample(bool restart) {
    const float* p = params_;
    if (!restart) phase_ = 0;
    fperiod_ = 100.0 / (p[kSfxrBaseFrequency] * p[kSfxrBaseFrequency] + 0.001);
    period_ = static_cast<int>(fperiod_);
    fmaxperiod_ = 100.0 / (p[kSfxrMinFrequency] * p[kSfxrMinFrequency] + 0.001);
    fslide_ = 1.0 - std::pow(static_cast<double>(p[kSfxrFrequencySlide]), 3.0) * 0.01;
    fdslide_ = -std::pow(static_cast<double>(p[kSfxrFrequencySlideDelta]), 3.0) * 0.000001;
    square_duty_ = 0.5f - p[kSfxrSquareDuty] * 0.5f;
    square_slide_ = -p[kSfxrSquareDutySweep] * 0.00005f;
    const double arp_speed = p[kSfxrArpeggioSpeed];
    arp_mod_ = arp_speed >= 0.0 ? 1.0 - std::pow(arp_speed, 2.0) * 0.9 : 1.0 + std::pow(arp_speed, 2.0) * 10.0;
    arp_time_ = 0;
    arp_limit_ = static_cast<int>(std::pow(1.0f - p[kSfxrArpeggio], 2.0f) * 20000 + 32);
    if (p[kSfxrArpeggio] == 1.0f) arp_limit_ = 0;
    if (restart) return;

    fltp_ = 0.0f;
    fltdp_ = 0.0f;
    fltw_ = std::pow(p[kSfxrLowPassFilterCutoff], 3.0f) * 0.1f;
    fltw_d_ = 1.0f + p[kSfxrLowPassFilterCutoffSweep] * 0.0001f;
    fltdmp_ = 5.0f / (1.0f + std::pow(p[kSfxrFilterResonance], 2.0f) * 20.0f) * (0.01f + fltw_);
    if (fltdmp_ > 0.8f) fltdmp_ = 0.8f;
    fltphp_ = 0.0f;
    flthp_ = std::pow(p[kSfxrHighPassFilterCutoff], 2.0f) * 0.1f;
    flthp_d_ = 1.0f + p[kSfxrHighPassFilterCutoffSweep] * 0.0003f;

    vib_phase_ = 0.0f;
    vib_speed_ = std::pow(p[kSfxrVibratoSpeed], 2.0f) * 0.01f;
    vib_amp_ = p[kSfxrVibratoDepth] * 0.5f;

    env_vol_ = 0.0f;
    env_stage_ = 0;
    env_time_ = 0;
    env_length_[0] = static_cast<int>(p[kSfxrAttack] * p[kSfxrAttack] * 100000.0f);
    env_length_[1] = static_cast<int>(p[kSfxrSustain] * p[kSfxrSustain] * 100000.0f);
    env_length_[2] = static_cast<int>(p[kSfxrDecay] * p[kSfxrDecay] * 100000.0f);

    fphase_ = std::pow(p[kSfxrPhaserOffset], 2.0f) * 1020.0f;
    if (p[kSfxrPhaserOffset] < 0.0f) fphase_ = -fphase_;
    fdphase_ = std::pow(p[kSfxrPhaserOffsetSweep], 2.0f) * 1.0f;
    if (p[kSfxrPhaserOffsetSweep] < 0.0f) fdphase_ = -fdphase_;
    iphase_ = std::abs(static_cast<int>(fphase_));
    ipp_ = 0;
    for (float& value : phaser_buffer_) value = 0.0f;

    for (float& value : noise_buffer_) value = frnd(2.0f) - 1.0f;

    rep_time_ = 0;
    rep_limit_ = static_cast<int>(std::pow(1.0f - p[kSfxrRepeatSpeed], 2.0f) * 20000 + 32);
    if (p[kSfxrRepeatSpeed] == 0.0f) rep_limit_ = 0;
}

void tSfxr::ControlStep() {
    // 1. Repeat: the pitch settings start over.
    rep_time_++;
    if (rep_limit_ != 0 && rep_time_ >= rep_limit_) {
        rep_time_ = 0;
        ResetSample(true);
    }
    // 2. Arpeggio: one jump of the period.
    arp_time_++;
    if (arp_limit_ != 0 && arp_time_ >= arp_limit_) {
        arp_limit_ = 0;
        fperiod_ *= arp_mod_;
    }
    // 3. Frequency slide, down to the minimum frequency.
    fslide_ += fdslide_;
    fperiod_ *= fslide_;
    if (fperiod_ > fmaxperiod_) {
        fperiod_ = fmaxperiod_;
        if (params_[kSfxrMinFrequency] > 0.0f) playing_ = false;
    }
    // 4. Vibrato.
    double rfperiod = fperiod_;
    if (vib_amp_ > 0.0f) {
        vib_phase_ += vib_speed_;
        rfperiod = fperiod_ * (1.0 + std::sin(vib_phase_) * vib_amp_);
    }
    period_ = static_cast<int>(rfperiod);
    if (period_ < 8) period_ = 8;
    // 5. Square duty sweep.
    square_duty_ += square_slide_;
    if (square_duty_ < 0.0f) square_duty_ = 0.0f;
    if (square_duty_ > 0.5f) square_duty_ = 0.5f;
    // 6. Envelope: attack, sustain (with its boost), decay.
    env_time_++;
    if (env_stage_ < 3 && env_time_ > env_length_[env_stage_]) {
        env_time_ = 0;
        env_stage_++;
        if (env_stage_ == 3) playing_ = false;
    }
    if (env_stage_ == 0) env_vol_ = StageFraction(env_time_, env_length_[0]);
    if (env_stage_ == 1)
        env_vol_ = 1.0f + (1.0f - StageFraction(env_time_, env_length_[1])) * 2.0f * params_[kSfxrRelease];
    if (env_stage_ == 2) env_vol_ = 1.0f - StageFraction(env_time_, env_length_[2]);
    // 7. Phaser offset.
    fphase_ += fdphase_;
    iphase_ = std::abs(static_cast<int>(fphase_));
    if (iphase_ > 1023) iphase_ = 1023;
    // 8. High-pass cutoff sweep.
    if (flthp_d_ != 0.0f) {
        flthp_ *= flthp_d_;
        if (flthp_ < 0.00001f) flthp_ = 0.00001f;
        if (flthp_ > 0.1f) flthp_ = 0.1f;
    }
}

float tSfxr::RenderStep() {
    ControlStep();
    const bool lowpass_open = params_[kSfxrLowPassFilterCutoff] == 1.0f;
    float ssample = 0.0f;
    for (int si = 0; si < 8; ++si) {
        float sample = 0.0f;
        phase_++;
        if (phase_ >= period_) {
            phase_ %= period_;
            if (wave_type_ == kSfxrNoise)
                for (float& value : noise_buffer_) value = frnd(2.0f) - 1.0f;
        }
        const float fp = static_cast<float>(phase_) / period_;
        switch (wave_type_) {
            case kSfxrSquareWave: sample = fp < square_duty_ ? 0.5f : -0.5f; break;
            case kSfxrSawtooth: sample = 1.0f - fp * 2; break;
            case kSfxrSineWave: sample = std::sin(fp * 2 * kPi); break;
            case kSfxrNoise: sample = noise_buffer_[phase_ * 32 / period_]; break;
            default: break;
        }
        // Low-pass filter.
        const float pp = fltp_;
        fltw_ *= fltw_d_;
        if (fltw_ < 0.0f) fltw_ = 0.0f;
        if (fltw_ > 0.1f) fltw_ = 0.1f;
        if (!lowpass_open) {
            fltdp_ += (sample - fltp_) * fltw_;
            fltdp_ -= fltdp_ * fltdmp_;
        } else {
            fltp_ = sample;
            fltdp_ = 0.0f;
        }
        fltp_ += fltdp_;
        // High-pass filter.
        fltphp_ += fltp_ - pp;
        fltphp_ -= fltphp_ * flthp_;
        sample = fltphp_;
        // Phaser.
        phaser_buffer_[ipp_ & 1023] = sample;
        sample += phaser_buffer_[(ipp_ - iphase_ + 1024) & 1023];
        ipp_ = (ipp_ + 1) & 1023;
        ssample += sample * env_vol_;
    }
    ssample = ssample / 8 * params_[kSfxrMasterVolume];
    ssample *= 2.0f * params_[kSfxrSoundVolume];
    ssample *= 4.0f;
    if (ssample > 1.0f) ssample = 1.0f;
    if (ssample < -1.0f) ssample = -1.0f;
    return ssample;
}

void tSfxr::RenderSteps(std::vector<float>* steps) {
    steps->clear();
    ResetSample(false);
    playing_ = true;
    // The step in which the sound ends is still rendered.
    while (playing_) steps->push_back(RenderStep());
}

int tSfxr::GetSampleSize() {
    ResetSample(false);
    playing_ = true;
    int count = 0;
    while (playing_) {
        ControlStep();
        ++count;
    }
    return count;
}

std::vector<uint8_t> tSfxr::RenderWav() {
    std::vector<float> steps;
    RenderSteps(&steps);
    return EncodeSfxrWav(steps, rate_, bits_);
}
