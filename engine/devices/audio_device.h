// One OpenAL output of the audio module and the thread that keeps its
// streams fed.
//
// A system device is a sound card (OpenAL Soft mixes on its own thread); the
// module's refill thread tops up the streams' buffer queues every few
// milliseconds and at once when a stream asks. The null device is an OpenAL
// Soft loopback device: the module's thread renders it block by block at
// real-time pace into nowhere, refilling the streams before each block, so
// sounds advance and end exactly as they would on a card. With no output
// attached, either thread sleeps until one attaches. A manual null
// device renders only when Render is called (tests and benchmarks inspect
// the samples), refilling in lockstep, so a render is deterministic.
//
// Everything that plays through a device (an AudioOutput) attaches itself.
// Close detaches every output, which frees its OpenAL objects and turns it
// silent; the outputs themselves live on for as long as they are held.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/audio.h"

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The refill thread's turn (with the device's context current); streams
    // top up their queues. Others do nothing.
    virtual void Refill() {}
    // The device is closing: free every OpenAL object now; afterwards the
    // output does nothing.
    virtual void OnDeviceClosed() = 0;
};

class AudioDevice : public AudioObject {
public:
    // The mixing rate of every device.
    static constexpr int kFrequency = 44100;

    // The system's device of that name ("" for the default); nullptr when
    // it cannot be opened.
    static AudioDevice* OpenSystem(const std::string& name);
    // The null device; real_time false makes it a manual one.
    static AudioDevice* OpenNull(bool real_time);

    bool IsNull() const { return loopback_; }
    const std::string& name() const { return name_; }

    // Makes the device's context current on the calling (main) thread.
    // False once the device is closed (the caller then does nothing).
    bool Use();

    // Registers an output; false when the device is closed.
    bool Attach(AudioOutput* output);
    // Unregisters it; waits while the refill thread is busy with outputs.
    void Detach(AudioOutput* output);
    // Asks the refill thread to run now rather than at its next tick.
    void Wake();

    // Stops the thread, detaches every output and releases OpenAL.
    // Idempotent; called by the last release too.
    void Close();
    bool IsClosed();

    // Manual null device: refills the streams and renders frames of
    // interleaved stereo float samples, in blocks of kBlockFrames.
    void Render(float* out, int frames);
    // Real-time null device: sees every rendered block (benchmarks measure
    // latency with it). Set before playing anything.
    void SetMonitor(std::function<void(const float* samples, int frames)> monitor);

    // Frames rendered per block of the null device (10 ms).
    static constexpr int kBlockFrames = kFrequency / 100;

private:
    AudioDevice() = default;
    ~AudioDevice() override;
    bool CreateContext(bool loopback);
    bool HasOutputs();
    void RefillOutputs();
    void RefillThread();
    void RealTimeThread();
    void StopThread();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    bool manual_ = false;
    std::string name_;

    // The outputs; the lock is held while the refill thread works on them,
    // so an output that detaches is never refilled afterwards.
    std::mutex outputs_mutex_;
    std::vector<AudioOutput*> outputs_;
    std::atomic<bool> closed_{false};

    std::thread thread_;
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool wake_requested_ = false;
    bool stop_thread_ = false;

    std::mutex monitor_mutex_;
    std::function<void(const float*, int)> monitor_;
};

// The module's output device, or nullptr.
AudioDevice* GetAudioDevice();
// Replaces the module's devices with device (adopting the reference; nullptr
// closes them) and, when with_midi, the default MIDI device (null MIDI
// otherwise). Tests and benchmarks run against a manual null device this way.
void SetAudioDevice(AudioDevice* device, bool with_midi);
