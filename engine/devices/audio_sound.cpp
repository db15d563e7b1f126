// Sounds: held whole in one OpenAL buffer (looping and positions are
// OpenAL's own), or streamed through a StreamPlayer.
#include <memory>
#include <mutex>

#include "engine/devices/audio_device.h"
#include "engine/devices/audio_source.h"
#include "engine/devices/audio_source_params.h"
#include "engine/devices/audio_stream.h"

namespace {

// A sound whose samples sit in one OpenAL buffer, so playing, looping and seeking are direct calls
// on one source. The mutex guards against the device closing it meanwhile through
// OnDeviceClosed(); after that the sound can still be called but is silent, with its volume, pan
// and pitch still kept.
class WholeSound : public CSound, public AudioOutput {
public:
    static WholeSound* Create(AudioDevice* device, int channels, int rate, const std::vector<int16_t>& samples) {
        if (!device->Use()) return nullptr;
        const int frames = static_cast<int>(samples.size() / channels);
        WholeSound* sound = new WholeSound(device, channels, frames);
        alGetError();
        alGenBuffers(1, &sound->buffer_);
        // The error flag was cleared just above, so it now speaks for alGenBuffers alone. A source
        // of 0 leads to the failure branch below.
        sound->source_ = alGetError() == AL_NO_ERROR ? NewSource() : 0;
        if (sound->source_ == 0 || !FillBuffer(sound->buffer_, channels, rate, samples.data(), frames) ||
            !device->Attach(sound)) {
            sound->Release();
            return nullptr;
        }
        sound->attached_ = true;
        alSourcei(sound->source_, AL_BUFFER, static_cast<ALint>(sound->buffer_));
        ApplySourceParams(sound->source_, channels, sound->params_);
        return sound;
    }

    void Play() override {
        Locked([&] {
            if (State() == AL_PLAYING) return;
            // A position chosen while stopped is handed over now and then forgotten, so that a
            // play after the next stop starts at 0 again.
            if (pending_offset_ >= 0) alSourcei(source_, AL_SAMPLE_OFFSET, pending_offset_);
            pending_offset_ = -1;
            alSourcePlay(source_);
        });
    }
    void Pause() override {
        Locked([&] {
            if (State() == AL_PLAYING) alSourcePause(source_);
        });
    }
    void Stop() override {
        Locked([&] {
            alSourceStop(source_);
            pending_offset_ = -1;
        });
    }
    void Reset() override {
        Locked([&] {
            const ALint state = State();
            // Playing again from the start is what play does to a playing
            // source; a paused one at the start is a stopped one.
            if (state == AL_PLAYING) alSourcePlay(source_);
            else if (state == AL_PAUSED) alSourceStop(source_);
            pending_offset_ = -1;
        });
    }
    void SetRepeat(bool repeat) override {
        Locked([&] {
            repeat_ = repeat;
            alSourcei(source_, AL_LOOPING, repeat ? AL_TRUE : AL_FALSE);
        });
    }
    bool GetRepeat() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return repeat_;
    }
    void SetVolume(float volume) override { Adjust([&] { params_.volume = ClampVolume(volume); }); }
    float GetVolume() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return params_.volume;
    }
    void SetPan(float pan) override { Adjust([&] { params_.pan = pan; }); }
    float GetPan() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return params_.pan;
    }
    void SetPitch(float pitch) override { Adjust([&] { params_.pitch = ClampPitch(pitch); }); }
    float GetPitch() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return params_.pitch;
    }
    bool IsPlaying() override {
        bool playing = false;
        Locked([&] { playing = State() == AL_PLAYING; });
        return playing;
    }
    bool IsSeekable() override { return true; }
    int GetPosition() override {
        int position = 0;
        Locked([&] {
            const ALint state = State();
            // A position waiting for the next play is reported as the current one; a stopped
            // source without one reports 0.
            if (pending_offset_ >= 0) position = pending_offset_;
            else if (state == AL_PLAYING || state == AL_PAUSED) alGetSourcei(source_, AL_SAMPLE_OFFSET, &position);
        });
        return position;
    }
    void SetPosition(int position) override {
        Locked([&] {
            if (position < 0) position = 0;
            // The last valid frame: with 1000 frames, 5000 becomes 999. This needs at least one
            // frame, which OpenSound() ensures by not passing empty samples.
            if (position >= frames_) position = frames_ - 1;
            const ALint state = State();
            // OpenAL applies an offset of a source that does not play only
            // at its next play and reports 0 until then; it is kept here.
            if (state == AL_PLAYING || state == AL_PAUSED) alSourcei(source_, AL_SAMPLE_OFFSET, position);
            else pending_offset_ = position;
        });
    }
    int GetLength() override { return frames_; }

    // Unlike the destructor this does not call Use(), so the caller must have made the device's
    // context current.
    void OnDeviceClosed() override {
        std::lock_guard<std::mutex> lock(mutex_);
        FreeLocked();
    }

private:
    WholeSound(AudioDevice* device, int channels, int frames)
        : device_(AudioRef<AudioDevice>::Share(device)), channels_(channels), frames_(frames) {}

    ~WholeSound() override {
        // Detached before the lock is taken: OnDeviceClosed() needs the same lock, so if Detach()
        // had to wait for it, holding the lock here would block both.
        if (attached_) device_->Detach(this);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_ && device_->Use()) FreeLocked();
    }

    // Needs the lock and a current context. Whichever of the device's closing and the destructor
    // comes first does the work, and closed_ turns a second call into nothing. The source goes
    // before the buffer, because OpenAL refuses to delete a buffer still attached to a source.
    void FreeLocked() {
        if (closed_) return;
        closed_ = true;
        if (source_ != 0) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
        source_ = buffer_ = 0;
    }

    ALint State() {
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }

    // Runs work with the lock held and the device's context current; not at
    // all once the device is closed.
    template <class Work>
    void Locked(Work work) {
        // The mutex is not recursive, so work must not call methods that lock it, such as
        // IsPlaying().
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_ && device_->Use()) work();
    }
    template <class Change>
    void Adjust(Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Made even when the device is closed, so the getters return what was last set. Volume,
        // pan and pitch are then applied together.
        change();
        if (!closed_ && device_->Use()) ApplySourceParams(source_, channels_, params_);
    }

    std::mutex mutex_;
    AudioRef<AudioDevice> device_;
    const int channels_;
    const int frames_;
    ALuint buffer_ = 0;
    ALuint source_ = 0;
    SourceParams params_;
    bool repeat_ = false;
    // Frame at which the next play starts, or -1 for none; a frame is stored only while the source
    // is neither playing nor paused.
    int pending_offset_ = -1;
    bool closed_ = false;
    bool attached_ = false;
};

// Passes control to a StreamPlayer, which does its own locking. Volume, pan and pitch are kept
// here, as the getters read them from params_ and each change sends the whole set to the player.
class StreamedSound : public CSound {
public:
    explicit StreamedSound(std::unique_ptr<StreamPlayer> player) : player_(std::move(player)) {}

    void Play() override { player_->Play(); }
    void Pause() override { player_->Pause(); }
    void Stop() override { player_->Stop(); }
    void Reset() override { player_->Reset(); }
    void SetRepeat(bool repeat) override { player_->SetRepeat(repeat); }
    bool GetRepeat() override { return player_->GetRepeat(); }
    void SetVolume(float volume) override {
        params_.volume = ClampVolume(volume);
        player_->SetParams(params_);
    }
    float GetVolume() override { return params_.volume; }
    void SetPan(float pan) override {
        params_.pan = pan;
        player_->SetParams(params_);
    }
    float GetPan() override { return params_.pan; }
    void SetPitch(float pitch) override {
        params_.pitch = ClampPitch(pitch);
        player_->SetParams(params_);
    }
    float GetPitch() override { return params_.pitch; }
    bool IsPlaying() override { return player_->IsPlaying(); }
    bool IsSeekable() override { return player_->IsSeekable(); }
    int GetPosition() override { return ClampToInt(player_->GetPosition()); }
    void SetPosition(int position) override { player_->SetPosition(position); }
    int GetLength() override { return ClampToInt(player_->GetLength()); }

private:
    // Positions are 64-bit in the player: 3000000000 becomes 2147483647, and a negative value 0.
    static int ClampToInt(int64_t value) { return value > INT32_MAX ? INT32_MAX : value < 0 ? 0 : static_cast<int>(value); }

    std::unique_ptr<StreamPlayer> player_;
    SourceParams params_;  // main thread only
};

}  // namespace

// Tries to decode the sound whole unless streaming is asked for, and falls back to streaming when
// it does not fit. A failure of WholeSound::Create() is final and does not lead to streaming.
CSound* OpenSound(IAudioFile* file, bool streaming) {
    AudioDevice* device = GetAudioDevice();
    if (device == nullptr || file == nullptr) return nullptr;
    std::unique_ptr<PcmSource> decoder = OpenDecoder(file);
    if (decoder == nullptr) return nullptr;
    if (!streaming) {
        std::vector<int16_t> samples;
        const int channels = decoder->Channels();
        // The limit counts the samples of both channels: 33554432 samples are 16777216 frames of
        // stereo.
        if (DecodeWhole(*decoder, kMaxWholeSamples / channels, &samples) && !samples.empty())
            return WholeSound::Create(device, channels, decoder->Rate(), samples);
        // Too long to hold (or empty): streamed from the start instead.
        samples = std::vector<int16_t>();
        // Decoding has used up the start of the file, so the decoder goes back, or a new one
        // replaces it if it cannot seek.
        if (!decoder->Seek(0)) decoder = OpenDecoder(file);
        if (decoder == nullptr) return nullptr;
    }
    std::unique_ptr<StreamPlayer> player = StreamPlayer::Create(device, std::move(decoder));
    return player != nullptr ? new StreamedSound(std::move(player)) : nullptr;
}
