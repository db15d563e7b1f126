// Sources of 16-bit PCM for the audio module: the decoders, and the MIDI
// synthesizer. A source is used by one thread at a time (its owner's lock).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/audio.h"

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // 1 or 2.
    virtual int Channels() const = 0;
    virtual int Rate() const = 0;
    // In the source's position units (frames; MIDI ticks); 0 when unknown.
    virtual int64_t Length() = 0;
    virtual bool Seekable() const = 0;
    // Up to frames frames of interleaved samples; fewer only at the end.
    virtual int Read(int16_t* out, int frames) = 0;
    // Moves to a position in the source's units; false when it cannot.
    virtual bool Seek(int64_t position) = 0;

    // A source that knows its own position (MIDI) reports it here; others
    // leave it to the player, which counts the frames it queued.
    virtual bool ReportsPosition() const { return false; }
    virtual int64_t Position() { return 0; }
    // A source that repeats by itself (MIDI) is told so; others are sought
    // back to the start by the player at their end.
    virtual bool HandlesRepeat() const { return false; }
    virtual void SetRepeat(bool) {}
};

// A decoder for the file's content: libsndfile's formats first, then
// libopenmpt's. nullptr when neither accepts it.
std::unique_ptr<PcmSource> OpenDecoder(IAudioFile* file);

// Decodes the rest of source into samples, at most max_frames frames. False
// when the source is longer than that (samples then holds a prefix).
bool DecodeWhole(PcmSource& source, int64_t max_frames, std::vector<int16_t>* samples);

// The longest sound held whole in memory: about six minutes of 44100 Hz
// stereo (64 MiB). Longer sounds stream; longer sound effects are refused.
constexpr int64_t kMaxWholeSamples = 32 * 1024 * 1024;
