/*
 * Builds the sounds the audio tests feed to the engine and measures what comes back. Tone makes
 * samples, Encode turns them into file bytes through a temporary file, and the module and MIDI
 * tunes are put together byte by byte. MemoryFile and DiskFile wrap such bytes as audio files for
 * the open functions. The fixture installs a null device that advances only when Render is called,
 * so output is repeatable; Render needs that device to be open.
 */
#include "tests/audio/audio_test_support.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/default_file_system.h"

namespace audio_test {

// Interleaved samples, the same in every channel. The sine starts at zero and peaks a quarter
// period in: with a period of 100, frame 25 has the full amplitude. The amplitude must fit 16
// bits.
std::vector<int16_t> Tone(int frames, int channels, int amplitude, double period) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
    return samples;
}

// Returns an empty string when anything fails, including a format this libsndfile cannot write, so
// callers can skip.
std::string Encode(const std::vector<int16_t>& samples, int channels, int rate, int format) {
    char path[] = "/tmp/talvek-sound-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "";
    // mkstemp is only needed for a unique name; sf_open opens the file again by its path.
    close(fd);
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    std::string bytes;
    if (SNDFILE* file = sf_open(path, SFM_WRITE, &info)) {
        const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
        // Counts frames, not samples. After a short write the file is dropped rather than returned
        // cut off.
        const bool complete = sf_writef_short(file, samples.data(), frames) == frames;
        // Closing writes out what is buffered and completes the header, so it has to come before
        // the file is read back.
        sf_close(file);
        if (complete) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            bytes = text.str();
        }
    }
    unlink(path);
    return bytes;
}

std::string Wav(const std::vector<int16_t>& samples, int channels, int rate) {
    return Encode(samples, channels, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

namespace {

// Module files store 16-bit numbers high byte first: 1000 becomes 0x03 0xe8.
void PutBigEndian16(std::string* out, int value) {
    out->push_back(static_cast<char>((value >> 8) & 0xff));
    out->push_back(static_cast<char>(value & 0xff));
}

// Cuts or zero-fills to exactly size bytes, because later fields are found by their offset.
void PutPadded(std::string* out, const std::string& text, size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    *out += field;
}

}  // namespace

// A four-channel module of 4108 bytes: 1084 of header with the M.K. mark at offset 1080, one
// pattern of 1024, and 2000 of sample data. Readers go by these offsets, so no field may change
// its size.
std::string TinyModule() {
    // Sample lengths are given in 16-bit words, so 1000 words are 2000 one-byte samples.
    constexpr int kSampleWords = 1000;
    std::string mod;
    PutPadded(&mod, "talvek test", 20);
    for (int sample = 0; sample < 31; ++sample) {
        PutPadded(&mod, sample == 0 ? "square" : "", 22);
        PutBigEndian16(&mod, sample == 0 ? kSampleWords : 0);
        mod.push_back(0);                                    // finetune
        mod.push_back(static_cast<char>(sample == 0 ? 64 : 0));  // volume
        PutBigEndian16(&mod, 0);                             // repeat start
        PutBigEndian16(&mod, 1);                             // repeat length: none
    }
    mod.push_back(1);    // one order
    mod.push_back(127);  // restart position
    std::string orders(128, '\0');
    mod += orders;
    mod += "M.K.";
    // Pattern 0: 64 rows of 4 channels of 4 bytes.
    std::string pattern(64 * 4 * 4, '\0');
    const int period = 428;  // C-3
    pattern[0] = static_cast<char>(period >> 8);  // sample 1: high nibble 0
    pattern[1] = static_cast<char>(period & 0xff);
    pattern[2] = static_cast<char>(1 << 4);  // low nibble of the sample number, no effect
    // Row 1, channel 0: pattern break, the song's only order ends.
    pattern[16 + 2] = 0x0d;
    mod += pattern;
    // A square wave with a period of 32 samples: 16 at -100, then 16 at 100.
    for (int i = 0; i < kSampleWords * 2; ++i) mod.push_back(static_cast<char>((i / 16) % 2 ? 100 : -100));
    return mod;
}

std::string TinyMidi() {
    // Each event starts with its delay in ticks; 0x60 is 96, one quarter at the division set in
    // the header.
    const std::string track = {0x00, static_cast<char>(0x90), 60, 100,     // note on
                               0x60, static_cast<char>(0x80), 60, 0,       // a quarter later, off
                               0x00, static_cast<char>(0xff), 0x2f, 0x00}; // end of track
    // The length 10 is given because the literal holds zero bytes, which would otherwise end it.
    // It spells a header length of 6, format 0, one track and 96 ticks a quarter.
    std::string midi = std::string("MThd") + std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10);
    midi += "MTrk";
    // Only the lowest byte of the length is filled in, so the track must stay under 256 bytes; it
    // has 12.
    midi += std::string("\0\0\0", 3) + static_cast<char>(track.size());
    midi += track;
    return midi;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes can be read as soon as
    // this returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

AudioRef<IAudioFile> MemoryFile(const std::string& bytes) {
    return AudioRef<IAudioFile>(CreateMemoryAudioFile(bytes.data(), static_cast<int>(bytes.size())));
}

AudioRef<IAudioFile> DiskFile(const std::string& path) {
    return AudioRef<IAudioFile>(CreateAudioFile(GetHostFileSystem().Open(path.c_str(), FILE_READ)));
}

long LastSound(const Frames& frames) {
    // Testing before the decrement reaches frame 0 without the unsigned index wrapping, and empty
    // input goes straight to -1.
    for (size_t i = frames.size() / 2; i-- > 0;)
        if (frames[2 * i] != 0.0f || frames[2 * i + 1] != 0.0f) return static_cast<long>(i);
    return -1;
}

// Averages over both channels, so a sound on one side only measures lower, by the square root of
// two, than that channel alone.
double Rms(const Frames& frames) {
    double sum = 0;
    for (float value : frames) sum += static_cast<double>(value) * value;
    return frames.empty() ? 0 : std::sqrt(sum / frames.size());
}

void AudioDeviceTest::SetUp() {
    AudioDevice* device = AudioDevice::OpenNull(false);
    ASSERT_NE(device, nullptr);
    SetAudioDevice(device, true);
}

void AudioDeviceTest::TearDown() { CloseAudio(); }

Frames AudioDeviceTest::Render(int frames) {
    // Two floats a frame, left then right.
    Frames out(static_cast<size_t>(frames) * 2);
    GetAudioDevice()->Render(out.data(), frames);
    return out;
}

}  // namespace audio_test
