// StreamPlayer: a PCM source played through an OpenAL source with a queue of
// buffers. The device's refill thread decodes and queues (Refill); the main
// thread only starts, stops and adjusts the source and tells the thread what
// to do next (a seek), so no decoding ever happens on the main thread.
//
// The player tracks the source frame at which each queued buffer starts, so
// the position is exact to the sample while playing, paused or stopped.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/devices/audio_device.h"
#include "engine/devices/audio_source.h"
#include "engine/devices/audio_source_params.h"

class StreamPlayer : public AudioOutput {
public:
    // nullptr when the device is closed or OpenAL has no source to give.
    static std::unique_ptr<StreamPlayer> Create(AudioDevice* device, std::unique_ptr<PcmSource> source);
    ~StreamPlayer() override;

    void Play();
    void Pause();
    void Stop();
    void Reset();
    void SetRepeat(bool repeat);
    bool GetRepeat();
    void SetParams(const SourceParams& params);
    bool IsPlaying();
    bool IsSeekable();
    int64_t GetPosition();
    void SetPosition(int64_t position);
    int64_t GetLength();

    void Refill() override;
    void OnDeviceClosed() override;

    // Frames per queued buffer, and buffers per stream.
    static constexpr int kBufferFrames = 4096;
    static constexpr int kBufferCount = 4;

private:
    enum class Intent { kStopped, kPlaying, kPaused };
    struct Queued {
        ALuint buffer;
        int64_t start;  // source position of its first frame
        int frames;
    };

    StreamPlayer(AudioDevice* device, std::unique_ptr<PcmSource> source);
    // With the lock held: empties the queue and leaves the source initial.
    void Flush();
    // With the lock held and the context current: frees the OpenAL objects.
    void OnDeviceClosedLocked();
    // Refill steps, lock held.
    void DropPlayed();
    void FillQueue();

    std::mutex mutex_;
    AudioRef<AudioDevice> device_;
    std::unique_ptr<PcmSource> source_;
    const int channels_;
    const int rate_;
    ALuint al_source_ = 0;
    std::vector<ALuint> free_buffers_;
    std::deque<Queued> queued_;
    std::vector<int16_t> scratch_;
    Intent intent_ = Intent::kStopped;
    bool repeat_ = false;
    bool at_end_ = false;
    int64_t read_position_ = 0;
    // A seek the refill thread still has to make (-1: none).
    int64_t pending_seek_ = 0;
    bool closed_ = false;
    bool attached_ = false;
};
