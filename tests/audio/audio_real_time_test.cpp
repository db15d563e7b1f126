// The real-time null device, the output of machines without a sound card:
// it renders nothing while nothing is attached to it, and an output that
// attaches is heard at once.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/audio/audio_test_support.h"

namespace audio_test {
namespace {

using namespace std::chrono_literals;

// Counts the blocks the device renders and notes when sound first came.
struct BlockCounter {
    std::mutex mutex;
    std::condition_variable heard_cv;
    int blocks = 0;
    bool heard = false;

    void See(const float* samples, int frames) {
        std::lock_guard<std::mutex> lock(mutex);
        ++blocks;
        for (int i = 0; i < 2 * frames && !heard; ++i) heard = samples[i] != 0.0f;
        if (heard) heard_cv.notify_all();
    }
    int Blocks() {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }
    bool AwaitSound(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return heard_cv.wait_for(lock, limit, [this] { return heard; });
    }
};

TEST(RealTimeNullDeviceTest, RendersOnlyWhileSomethingIsAttached) {
    AudioDevice* device = AudioDevice::OpenNull(true);
    ASSERT_NE(device, nullptr);
    BlockCounter counter;
    device->SetMonitor([&counter](const float* samples, int frames) { counter.See(samples, frames); });
    SetAudioDevice(device, false);

    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(counter.Blocks(), 0) << "blocks rendered with nothing attached";

    {
        AudioRef<IAudioFile> file = MemoryFile(Wav(Tone(44100)));
        AudioRef<CSoundEffect> effect(OpenSoundEffect(file.get(), SE_SINGLE));
        ASSERT_TRUE(effect);
        effect->Play();
        // A block lasts 10 ms; a sleeping device that missed the attach
        // would never be heard.
        EXPECT_TRUE(counter.AwaitSound(500ms));
        // While attached, blocks keep coming at their pace.
        const int before = counter.Blocks();
        std::this_thread::sleep_for(100ms);
        EXPECT_GE(counter.Blocks() - before, 3);
    }

    // The effect is gone: after the block in flight, the device sleeps.
    std::this_thread::sleep_for(50ms);
    const int settled = counter.Blocks();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(counter.Blocks(), settled);
    CloseAudio();
}

}  // namespace
}  // namespace audio_test
