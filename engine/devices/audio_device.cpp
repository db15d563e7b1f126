#include "engine/devices/audio_device.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// How often the refill thread tops up the queues of a system device.
constexpr auto kRefillInterval = std::chrono::milliseconds(10);
// A null device that falls this far behind (the machine was suspended, the
// process stopped) starts afresh instead of rendering the backlog at once.
constexpr auto kMaxBacklog = std::chrono::milliseconds(200);

// Sources a game may hold at once; every sound and effect instance is one.
constexpr ALCint kSourceCount = 2048;

}  // namespace

AudioDevice* AudioDevice::OpenSystem(const std::string& name) {
    ALCdevice* handle = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (handle == nullptr) return nullptr;
    AudioDevice* device = new AudioDevice();
    device->device_ = handle;
    const ALCchar* specifier = alcGetString(handle, ALC_ALL_DEVICES_SPECIFIER);
    device->name_ = specifier != nullptr ? specifier : name;
    if (!device->CreateContext(false)) {
        device->Release();
        return nullptr;
    }
    device->thread_ = std::thread(&AudioDevice::RefillThread, device);
    return device;
}

AudioDevice* AudioDevice::OpenNull(bool real_time) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    ALCdevice* handle = alcLoopbackOpenDeviceSOFT(nullptr);
    if (handle == nullptr) return nullptr;
    AudioDevice* device = new AudioDevice();
    device->device_ = handle;
    device->loopback_ = true;
    device->manual_ = !real_time;
    device->name_ = "null";
    if (!device->CreateContext(true)) {
        device->Release();
        return nullptr;
    }
    if (real_time) device->thread_ = std::thread(&AudioDevice::RealTimeThread, device);
    return device;
}

bool AudioDevice::CreateContext(bool loopback) {
    if (!alcIsExtensionPresent(device_, "ALC_EXT_thread_local_context")) return false;
    std::vector<ALCint> attributes = {ALC_FREQUENCY, kFrequency, ALC_MONO_SOURCES, kSourceCount,
                                      ALC_STEREO_SOURCES, kSourceCount, ALC_HRTF_SOFT, ALC_FALSE};
    if (!loopback) {
        // Mix in 10 ms periods, so that a sound starts soon after play.
        attributes.insert(attributes.end(), {ALC_REFRESH, 100});
    } else {
        // Plain stereo floats with nothing applied after the mix, so that a
        // render can be compared sample by sample.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    context_ = alcCreateContext(device_, attributes.data());
    return context_ != nullptr;
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Use() {
    // Called by outputs holding their own lock (never by the refill thread),
    // so it takes no lock of the device's: the refill thread holds the
    // device's lock while it takes the outputs'.
    if (closed_ || context_ == nullptr) return false;
    if (alcGetThreadContext() != context_) alcSetThreadContext(context_);
    return true;
}

bool AudioDevice::Attach(AudioOutput* output) {
    {
        std::lock_guard<std::mutex> lock(outputs_mutex_);
        if (closed_ || context_ == nullptr) return false;
        outputs_.push_back(output);
    }
    // The device's thread sleeps while it has no outputs.
    Wake();
    return true;
}

bool AudioDevice::HasOutputs() {
    std::lock_guard<std::mutex> lock(outputs_mutex_);
    return !outputs_.empty();
}

void AudioDevice::Detach(AudioOutput* output) {
    std::lock_guard<std::mutex> lock(outputs_mutex_);
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void AudioDevice::Wake() {
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        wake_requested_ = true;
    }
    wake_.notify_one();
}

bool AudioDevice::IsClosed() { return closed_; }

void AudioDevice::StopThread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        stop_thread_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AudioDevice::Close() {
    StopThread();
    std::vector<AudioOutput*> outputs;
    {
        std::lock_guard<std::mutex> lock(outputs_mutex_);
        if (closed_) return;
        closed_ = true;
        outputs.swap(outputs_);
    }
    if (context_ != nullptr) {
        alcSetThreadContext(context_);
        // Outputs free their sources and buffers while the context exists.
        for (AudioOutput* output : outputs) output->OnDeviceClosed();
        alcSetThreadContext(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_ != nullptr) alcCloseDevice(device_);
    device_ = nullptr;
}

void AudioDevice::RefillOutputs() {
    // Held throughout, so that Detach (an output being destroyed) waits for
    // the round to finish.
    std::lock_guard<std::mutex> lock(outputs_mutex_);
    if (closed_) return;
    if (alcGetThreadContext() != context_) alcSetThreadContext(context_);
    for (AudioOutput* output : outputs_) output->Refill();
}

void AudioDevice::Render(float* out, int frames) {
    if (!manual_) return;
    for (int done = 0; done < frames;) {
        const int count = std::min(kBlockFrames, frames - done);
        RefillOutputs();
        if (!Use()) {
            std::fill(out + 2 * done, out + 2 * frames, 0.0f);
            return;
        }
        alcRenderSamplesSOFT(device_, out + 2 * done, count);
        done += count;
    }
}

void AudioDevice::SetMonitor(std::function<void(const float*, int)> monitor) {
    std::lock_guard<std::mutex> lock(monitor_mutex_);
    monitor_ = std::move(monitor);
}

void AudioDevice::RefillThread() {
    for (;;) {
        // Nothing to refill without outputs: sleep until one attaches.
        const bool idle = !HasOutputs();
        {
            std::unique_lock<std::mutex> lock(wake_mutex_);
            const auto asked = [this] { return wake_requested_ || stop_thread_; };
            if (idle) wake_.wait(lock, asked);
            else wake_.wait_for(lock, kRefillInterval, asked);
            if (stop_thread_) break;
            wake_requested_ = false;
        }
        RefillOutputs();
    }
    alcSetThreadContext(nullptr);
}

void AudioDevice::RealTimeThread() {
    std::vector<float> block(2 * kBlockFrames);
    auto next = Clock::now();
    for (;;) {
        bool woken = false;
        // Without outputs every block is silence that no one hears: sleep
        // until one attaches, then render from that moment on.
        const bool idle = !HasOutputs();
        {
            std::unique_lock<std::mutex> lock(wake_mutex_);
            const auto asked = [this] { return wake_requested_ || stop_thread_; };
            if (idle) wake_.wait(lock, asked);
            else wake_.wait_until(lock, next, asked);
            if (stop_thread_) break;
            woken = wake_requested_;
            wake_requested_ = false;
        }
        if (idle) next = Clock::now();
        RefillOutputs();
        // A wake-up only refills (a stream that was asked to play gets its
        // first buffers at once); blocks come at their time.
        if (woken && Clock::now() < next) continue;
        alcRenderSamplesSOFT(device_, block.data(), kBlockFrames);
        {
            std::lock_guard<std::mutex> lock(monitor_mutex_);
            if (monitor_) monitor_(block.data(), kBlockFrames);
        }
        next += std::chrono::microseconds(1000000LL * kBlockFrames / kFrequency);
        if (Clock::now() - next > kMaxBacklog) next = Clock::now();
    }
    alcSetThreadContext(nullptr);
}
