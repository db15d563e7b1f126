// Sound effects: one OpenAL buffer played by one source (SE_SINGLE) or by a
// source per instance (SE_MULTIPLE).
#include <algorithm>
#include <deque>
#include <mutex>

#include "engine/devices/audio_device.h"
#include "engine/devices/audio_source.h"
#include "engine/devices/audio_source_params.h"

namespace {

// Plays one decoded sound through a single OpenAL buffer that every source of the effect shares.
// OpenSoundEffect decodes the file whole and Create uploads the samples; sources are made only
// once Play asks PickSource for one, so a new effect holds none. The wanted volume, pan and pitch
// live in params_, which Adjust puts on the existing sources and NewInstance on each new one.
// mutex_ keeps playing and changing apart from the device's closing, after which Play and Stop do
// nothing.
class SoundEffect : public CSoundEffect, public AudioOutput {
public:
    static SoundEffect* Create(AudioDevice* device, int type, int channels, int rate, std::vector<int16_t> samples) {
        if (!device->Use()) return nullptr;
        // An empty sound still gets a buffer, of one silent frame.
        if (samples.empty()) samples.assign(static_cast<size_t>(channels), 0);
        SoundEffect* effect = new SoundEffect(device, type == SE_MULTIPLE, channels);
        // Clears any error left by earlier calls, so that the check below sees only what
        // alGenBuffers raised.
        alGetError();
        alGenBuffers(1, &effect->buffer_);
        // The size counts samples of all channels, so it is divided into frames: 6 stereo samples
        // are 3 frames. Attach comes last, so the device never holds an effect whose buffer failed
        // to fill.
        if (alGetError() != AL_NO_ERROR ||
            !FillBuffer(effect->buffer_, channels, rate, samples.data(), static_cast<int>(samples.size()) / channels) ||
            !device->Attach(effect)) {
            effect->Release();
            return nullptr;
        }
        effect->attached_ = true;
        return effect;
    }

    void Play() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_ || !device_->Use()) return;
        ALuint source = PickSource();
        // Play on a playing source starts it again from the start.
        if (source != 0) alSourcePlay(source);
    }

    void Stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_ || !device_->Use()) return;
        for (ALuint source : sources_) alSourceStop(source);
    }

    void SetVolume(float volume) override { Adjust([&] { params_.volume = ClampVolume(volume); }); }
    float GetVolume() override { return params_.volume; }
    void SetPan(float pan) override { Adjust([&] { params_.pan = pan; }); }
    float GetPan() override { return params_.pan; }
    void SetPitch(float pitch) override { Adjust([&] { params_.pitch = ClampPitch(pitch); }); }
    float GetPitch() override { return params_.pitch; }

    void OnDeviceClosed() override {
        std::lock_guard<std::mutex> lock(mutex_);
        FreeLocked();
    }

private:
    SoundEffect(AudioDevice* device, bool multiple, int channels)
        : device_(AudioRef<AudioDevice>::Share(device)), multiple_(multiple), channels_(channels) {}

    // Detach takes the device's output lock and may wait for a refill round, so it runs before
    // mutex_ is taken. When the device closed first, closed_ is already set and nothing is freed
    // twice.
    ~SoundEffect() override {
        if (attached_) device_->Detach(this);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_ && device_->Use()) FreeLocked();
    }

    // Needs mutex_ held and the device's context current. OpenAL refuses to delete a buffer that a
    // source still uses, so the sources let go of it and are deleted first.
    void FreeLocked() {
        if (closed_) return;
        closed_ = true;
        for (ALuint source : sources_) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        sources_.clear();
        if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
        buffer_ = 0;
    }

    ALuint NewInstance() {
        ALuint source = NewSource();
        if (source == 0) return 0;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_));
        ApplySourceParams(source, channels_, params_);
        sources_.push_back(source);
        return source;
    }

    // The source for the next play. Sources are kept in the order they last
    // started: a finished one is reused, else a new one is made, else the
    // oldest starts over.
    ALuint PickSource() {
        // A single effect makes its source on the first play and gets the same one ever after.
        if (!multiple_) return sources_.empty() ? NewInstance() : sources_.front();
        for (auto it = sources_.begin(); it != sources_.end(); ++it) {
            ALint state = AL_INITIAL;
            alGetSourcei(*it, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                // Copied out before erase, which invalidates the iterator; the loop is left at
                // once for the same reason.
                ALuint source = *it;
                sources_.erase(it);
                sources_.push_back(source);
                return source;
            }
        }
        if (static_cast<int>(sources_.size()) < kMaxEffectInstances) {
            // When no source can be had, control falls through to take over the oldest playing
            // one.
            if (ALuint source = NewInstance()) return source;
        }
        if (sources_.empty()) return 0;
        // With A, B, C all playing at the limit, A is restarted and the order becomes B, C, A, so
        // the next play takes B.
        ALuint oldest = sources_.front();
        sources_.pop_front();
        sources_.push_back(oldest);
        return oldest;
    }

    template <class Change>
    void Adjust(Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored before the closed check, so the getters report the new value even when no source
        // can take it.
        change();
        if (closed_ || !device_->Use()) return;
        for (ALuint source : sources_) ApplySourceParams(source, channels_, params_);
    }

    std::mutex mutex_;
    AudioRef<AudioDevice> device_;
    const bool multiple_;
    const int channels_;
    ALuint buffer_ = 0;
    std::deque<ALuint> sources_;
    SourceParams params_;
    bool closed_ = false;
    bool attached_ = false;
};

}  // namespace

CSoundEffect* OpenSoundEffect(IAudioFile* file, int type) {
    AudioDevice* device = GetAudioDevice();
    if (device == nullptr || file == nullptr) return nullptr;
    std::unique_ptr<PcmSource> decoder = OpenDecoder(file);
    if (decoder == nullptr) return nullptr;
    std::vector<int16_t> samples;
    const int channels = decoder->Channels();
    // The limit is turned from samples into frames, so stereo gets half as many as mono. A longer
    // sound is refused, not cut short.
    if (!DecodeWhole(*decoder, kMaxWholeSamples / channels, &samples)) return nullptr;
    return SoundEffect::Create(device, type, channels, decoder->Rate(), std::move(samples));
}
