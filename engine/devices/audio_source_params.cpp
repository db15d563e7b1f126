/*
 * Maps volume, pan and pitch to OpenAL source properties, and makes the sources and fills the
 * buffers that whole and streamed sounds use. Sources are relative to the listener and have no
 * rolloff, so the position set for a mono sound changes its direction and not its distance loss.
 * The functions that call OpenAL need the device's context to be current.
 */
#include "engine/devices/audio_source_params.h"

#include <AL/alext.h>

#include <cmath>
#include <cstdint>

#include "engine/devices/audio.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;
// OpenAL's angles of the two channels of a stereo source when not panned.
constexpr float kStereoAngle = kHalfPi / 3;

}  // namespace

float ClampPitch(float pitch) {
    if (std::isnan(pitch)) return 1.0f;
    return pitch < kMinPitch ? kMinPitch : pitch > kMaxPitch ? kMaxPitch : pitch;
}

// The negated test also catches NaN, for which a comparison with > is false.
float ClampVolume(float volume) { return !(volume > 0.0f) ? 0.0f : volume > 1.0f ? 1.0f : volume; }

ALuint NewSource() {
    // Drops an older error, which would otherwise be taken for a failure of alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

void ApplySourceParams(ALuint source, int channels, const SourceParams& params) {
    alSourcef(source, AL_GAIN, params.volume);
    alSourcef(source, AL_PITCH, params.pitch);
    const float pan = std::isnan(params.pan) ? 0.0f : params.pan < -1.0f ? -1.0f : params.pan > 1.0f ? 1.0f : params.pan;
    if (channels == 1) {
        alSource3f(source, AL_POSITION, std::sin(pan * kHalfPi), 0.0f, -std::cos(pan * kHalfPi));
    } else {
        // Angles count counter-clockwise: positive is left. Hard left puts
        // both channels at the left, hard right both at the right.
        const float left = pan <= 0 ? kStereoAngle - pan * (kHalfPi - kStereoAngle) : kStereoAngle - pan * (kStereoAngle + kHalfPi);
        // At pan -0.5 left is 60 degrees and right 30; at -1 both are 90.
        const float right = pan >= 0 ? -kStereoAngle - pan * (kHalfPi - kStereoAngle) : -kStereoAngle - pan * (kStereoAngle + kHalfPi);
        const float angles[2] = {left, right};
        alSourcefv(source, AL_STEREO_ANGLES, angles);
    }
}

bool FillBuffer(ALuint buffer, int channels, int rate, const int16_t* samples, int frames) {
    alGetError();
    alBufferData(buffer, Pcm16Format(channels), samples, frames * channels * static_cast<int>(sizeof(int16_t)), rate);
    return alGetError() == AL_NO_ERROR;
}
