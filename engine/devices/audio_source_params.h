// Volume, pan and pitch as they are applied to an OpenAL source.
#pragma once

#include <AL/al.h>

#include <cstdint>

struct SourceParams {
    float volume = 1.0f;
    float pan = 0.0f;  // as set; output clamps it
    float pitch = 1.0f;
};

// The pitch as kept: clamped to kMinPitch .. kMaxPitch, NaN as 1.
float ClampPitch(float pitch);
// The volume as kept: 0 .. 1, NaN as 0.
float ClampVolume(float volume);

// A new source that plays at the listener's position without distance
// attenuation; 0 when OpenAL has none to give.
ALuint NewSource();
// Gain, pan and pitch of a source playing sound with that many channels:
// a mono sound is placed on a half circle in front of the listener, both
// channels of a stereo sound are turned towards the side.
void ApplySourceParams(ALuint source, int channels, const SourceParams& params);

// The OpenAL format of 16-bit samples with 1 or 2 channels.
inline ALenum Pcm16Format(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Fills an OpenAL buffer; false when OpenAL refused (out of memory).
bool FillBuffer(ALuint buffer, int channels, int rate, const int16_t* samples, int frames);
