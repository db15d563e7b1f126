// Shared pieces of the audio tests: sounds made at test time (tones written
// by libsndfile, a tracker module and a MIDI file built byte by byte) and a
// manual null device installed as the audio module's device, whose renders
// are inspected sample by sample.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/audio.h"
#include "engine/devices/audio_device.h"

namespace audio_test {

// A sine tone of frames frames (each channel the same, amplitude of 16-bit
// samples), starting at 0.
std::vector<int16_t> Tone(int frames, int channels = 1, int amplitude = 12000, double period = 100.0);

// The samples encoded by libsndfile in a format (SF_FORMAT_WAV |
// SF_FORMAT_PCM_16 and so on); empty when libsndfile cannot write it.
std::string Encode(const std::vector<int16_t>& samples, int channels, int rate, int format);
// A 16-bit PCM WAV of the samples.
std::string Wav(const std::vector<int16_t>& samples, int channels = 1, int rate = 44100);

// A four-channel ProTracker module: one note of a square-wave sample on
// its first row, then a pattern break that ends the song.
std::string TinyModule();
// A type-0 standard MIDI file playing middle C for a quarter note.
std::string TinyMidi();

void WriteFile(const std::string& path, const std::string& bytes);

// An audio file over bytes in memory.
AudioRef<IAudioFile> MemoryFile(const std::string& bytes);
// An audio file over a file on disk (through the host file system).
AudioRef<IAudioFile> DiskFile(const std::string& path);

// Interleaved stereo floats.
using Frames = std::vector<float>;
inline float Left(const Frames& f, size_t i) { return f[2 * i]; }
inline float Right(const Frames& f, size_t i) { return f[2 * i + 1]; }
// The index of the last frame with a non-zero sample, or -1.
long LastSound(const Frames& frames);
// The root mean square of both channels.
double Rms(const Frames& frames);

// A manual null device as the module's device (with the default MIDI device
// when one is installed) for each test.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Refills the streams and renders frames frames.
    Frames Render(int frames);
};

}  // namespace audio_test
