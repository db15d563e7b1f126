/*
 * Turns MIDI files into 16-bit stereo PCM with FluidSynth and plays them through the same
 * StreamPlayer that streamed sounds use. Opening a file reads it whole, checks it and strips a
 * RIFF wrapper if it has one, then builds a source with its own synthesizer and loads the
 * soundfont into it. The source goes to the player, which pulls samples from it, and a thin stream
 * object passes the caller's commands to that player. Lengths and positions are in MIDI ticks, not
 * frames. An empty soundfont path marks the null device.
 */
#include "engine/devices/audio_midi.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/devices/audio_device.h"
#include "engine/devices/audio_source.h"
#include "engine/devices/audio_stream.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/file_system.h"

namespace {

constexpr int kMidiRate = AudioDevice::kFrequency;
// MIDI files are read whole; bigger ones are refused.
constexpr int kMaxMidiBytes = 16 * 1024 * 1024;
constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void Quiet(int, const char*, void*) {}

// FluidSynth reports through its log functions to standard error; the
// engine reports failures itself.
void SilenceFluidSynth() {
    static bool silenced = false;
    if (silenced) return;
    silenced = true;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Quiet, nullptr);
}

bool Readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// Bytes 10 27 00 00 (hex) give 10000. The top byte is widened to unsigned before its shift, since
// as a promoted int a value of 80 hex or more would run into the sign bit.
uint32_t Le32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
uint32_t Be32(const uint8_t* at) { return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

// Whether bytes hold a standard MIDI file: a header chunk of at least six
// bytes with at least one track, followed by a complete track chunk.
bool IsStandardMidiFile(const std::vector<uint8_t>& bytes) {
    // 14 bytes are the chunk's name, its length and the six header bytes, so the reads below up to
    // byte 11 stay inside and size() - 8 cannot wrap.
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
    const uint32_t header = Be32(bytes.data() + 4);
    const unsigned tracks = bytes[10] << 8 | bytes[11];
    if (header < 6 || header > bytes.size() - 8 || tracks == 0) return false;
    const size_t track = 8 + static_cast<size_t>(header);
    // With a header of 6 the track chunk starts at 14. In a file of 122 bytes 108 are left, so a
    // track length up to 100 fits. The test for 8 bytes must come first, as the other two read
    // them.
    return bytes.size() - track >= 8 && std::memcmp(bytes.data() + track, "MTrk", 4) == 0 &&
           Be32(bytes.data() + track + 4) <= bytes.size() - track - 8;
}

// The standard MIDI file inside a file: the file itself, or the "data"
// chunk of a RIFF RMID file, which must hold one. Only one such wrapping is
// opened: RMID files nested inside each other, 20 bytes a level, would
// otherwise recurse once a level and copy what is left each time.
std::vector<uint8_t> StandardMidiFile(std::vector<uint8_t> bytes) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "RMID", 4) == 0) {
        size_t at = 12;
        while (bytes.size() - at >= 8) {
            const uint32_t size = Le32(bytes.data() + at + 4);
            if (size > bytes.size() - at - 8) break;
            if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
                std::vector<uint8_t> data(bytes.begin() + at + 8, bytes.begin() + at + 8 + size);
                // The first data chunk decides: if it holds no MIDI file, the result is empty and
                // later chunks are not tried.
                return IsStandardMidiFile(data) ? data : std::vector<uint8_t>();
            }
            at += 8 + size + (size & 1);
        }
        return {};
    }
    return IsStandardMidiFile(bytes) ? bytes : std::vector<uint8_t>();
}

// On failure bytes may hold a partial read or be empty, so the caller must drop it. The size limit
// is tested before the buffer is allocated.
bool ReadMidiFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::unique_ptr<IFile> file(GetHostFileSystem().Open(path.c_str(), FILE_READ));
    if (file == nullptr) return false;
    const int size = file->Size();
    if (size <= 0 || size > kMaxMidiBytes) return false;
    bytes->resize(static_cast<size_t>(size));
    if (file->Read(bytes->data(), size) != size) return false;
    *bytes = StandardMidiFile(std::move(*bytes));
    return !bytes->empty();
}

// One FluidSynth synthesizer and player for one MIDI file. The player is
// timed by the samples rendered, so it advances exactly as the stream plays.
class MidiSource : public PcmSource {
public:
    static std::unique_ptr<PcmSource> Open(const std::string& soundfont, const std::vector<uint8_t>& midi) {
        SilenceFluidSynth();
        // From here a plain return cleans up: the destructor deletes whichever of the three
        // FluidSynth objects exist.
        std::unique_ptr<MidiSource> source(new MidiSource());
        source->settings_ = new_fluid_settings();
        if (source->settings_ == nullptr) return nullptr;
        // Set before the synthesizer is made, which takes its rate from the settings; it has to
        // equal Rate(), or music would play at the wrong speed and pitch.
        fluid_settings_setnum(source->settings_, "synth.sample-rate", kMidiRate);
        fluid_settings_setint(source->settings_, "synth.cpu-cores", 1);
        source->synth_ = new_fluid_synth(source->settings_);
        if (source->synth_ == nullptr || fluid_synth_sfload(source->synth_, soundfont.c_str(), 1) == FLUID_FAILED)
            return nullptr;
        source->player_ = new_fluid_player(source->synth_);
        // FluidSynth copies the file.
        if (source->player_ == nullptr ||
            fluid_player_add_mem(source->player_, midi.data(), midi.size()) != FLUID_OK)
            return nullptr;
        // One pass through the file; SetRepeat() switches to -1, which is endless.
        fluid_player_set_loop(source->player_, 1);
        if (fluid_player_play(source->player_) != FLUID_OK) return nullptr;
        return source;
    }

    // Taken down in reverse order of creation, because the player uses the synthesizer and the
    // synthesizer uses the settings.
    ~MidiSource() override {
        if (player_ != nullptr) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
        }
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }

    int Channels() const override { return 2; }
    int Rate() const override { return kMidiRate; }
    int64_t Length() override { return fluid_player_get_total_ticks(player_); }
    bool Seekable() const override { return true; }

    int Read(int16_t* out, int frames) override {
        // The synthesizer would go on rendering silence, so the end has to come from the player's
        // status. The block in which the file ends is still returned in full.
        if (frames <= 0 || fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return 0;
        left_.resize(static_cast<size_t>(frames));
        right_.resize(static_cast<size_t>(frames));
        if (fluid_synth_write_float(synth_, frames, left_.data(), 0, 1, right_.data(), 0, 1) != FLUID_OK) return 0;
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = ToSample(left_[static_cast<size_t>(i)]);
            out[2 * i + 1] = ToSample(right_[static_cast<size_t>(i)]);
        }
        return frames;
    }

    // Notes still sounding are cut on all channels (-1) first, or they would ring on at the new
    // place. This happens even if the seek then fails.
    bool Seek(int64_t ticks) override {
        fluid_synth_all_sounds_off(synth_, -1);
        if (fluid_player_seek(player_, static_cast<int>(ticks)) != FLUID_OK) return false;
        // A player that ran to its end plays again.
        if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) fluid_player_play(player_);
        return true;
    }

    bool ReportsPosition() const override { return true; }
    int64_t Position() override { return fluid_player_get_current_tick(player_); }
    bool HandlesRepeat() const override { return true; }
    void SetRepeat(bool repeat) override { fluid_player_set_loop(player_, repeat ? -1 : 1); }

private:
    MidiSource() = default;

    // Clamps before the cast, since loud passages can exceed 1.0: 1.2 scales to about 39320 and
    // becomes 32767, while 0.5 becomes 16383.
    static int16_t ToSample(float value) {
        const float scaled = value * 32767.0f;
        return static_cast<int16_t>(scaled > 32767.0f ? 32767 : scaled < -32768.0f ? -32768 : scaled);
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<float> left_, right_;
};

class MidiStream : public CMidiStream {
public:
    explicit MidiStream(std::unique_ptr<StreamPlayer> player) : player_(std::move(player)) {}

    void Play() override { player_->Play(); }
    void Pause() override { player_->Pause(); }
    void Stop() override { player_->Stop(); }
    void SetRepeat(bool repeat) override { player_->SetRepeat(repeat); }
    bool GetRepeat() override { return player_->GetRepeat(); }
    bool IsPlaying() override { return player_->IsPlaying(); }
    int GetPosition() override { return static_cast<int>(player_->GetPosition()); }
    void SetPosition(int position) override { player_->SetPosition(position); }
    int GetLength() override { return static_cast<int>(player_->GetLength()); }

private:
    std::unique_ptr<StreamPlayer> player_;
};

}  // namespace

MidiDevice* MidiDevice::OpenDefault() {
    if (MidiDevice* device = OpenWithSoundfont(kTimGM6mb)) return device;
    SilenceFluidSynth();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    char* fallback = nullptr;
    MidiDevice* device = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &fallback) == FLUID_OK && fallback != nullptr)
        device = OpenWithSoundfont(fallback);
    // FluidSynth allocated this string, so it frees it; the device keeps its own std::string copy.
    fluid_free(fallback);
    delete_fluid_settings(settings);
    return device;
}

// Tests only that the file can be read. One that is no soundfont still gives a device, whose
// Open() then returns nullptr when loading it fails.
MidiDevice* MidiDevice::OpenWithSoundfont(const std::string& soundfont) {
    if (!Readable(soundfont)) return nullptr;
    return new MidiDevice(soundfont);
}

MidiDevice* MidiDevice::OpenNull() { return new MidiDevice(""); }

CMidiStream* MidiDevice::Open(AudioDevice* output, const std::string& path) {
    if (IsNull() || output == nullptr) return nullptr;
    std::vector<uint8_t> midi;
    if (!ReadMidiFile(path, &midi)) return nullptr;
    std::unique_ptr<PcmSource> source = MidiSource::Open(soundfont_, midi);
    if (source == nullptr) return nullptr;
    std::unique_ptr<StreamPlayer> player = StreamPlayer::Create(output, std::move(source));
    return player != nullptr ? new MidiStream(std::move(player)) : nullptr;
}
