#include "engine/devices/video_clock.h"

#include <chrono>
#include <thread>

#include "engine/platform/clock.h"

namespace {

uint64_t SystemClockMs() { return GetTimeMs(); }

void SystemSleepMs(uint64_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

VideoClockFunction g_clock = SystemClockMs;
VideoSleepFunction g_sleep = SystemSleepMs;

}  // namespace

uint64_t VideoClockMs() { return g_clock(); }

void VideoSleepMs(uint64_t ms) { g_sleep(ms); }

void SetVideoClock(VideoClockFunction clock, VideoSleepFunction sleep) {
    g_clock = clock ? clock : SystemClockMs;
    g_sleep = sleep ? sleep : SystemSleepMs;
}
