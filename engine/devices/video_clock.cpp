#include "engine/devices/video_clock.h"

#include <time.h>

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

void VideoSleepUntilMs(uint64_t due_ms) {
    if (g_clock != SystemClockMs || g_sleep != SystemSleepMs) {
        for (uint64_t now = g_clock(); now < due_ms; now = g_clock()) {
            const uint64_t remaining = due_ms - now;
            g_sleep(remaining > 2 ? remaining - 2 : 0);
        }
        return;
    }
    // GetTimeMs counts whole milliseconds of the steady clock, which is the
    // monotonic clock: it first reads due_ms at due_ms × 10^6 ns, so an
    // absolute sleep to that instant never ends early. It ends a few tens of
    // microseconds late (the timer's slack and the wake-up); spinning those
    // away cost a paced game more processor time than all its script work.
    const uint64_t wake_ns = due_ms * 1000000;
    timespec wake;
    wake.tv_sec = static_cast<time_t>(wake_ns / 1000000000);
    wake.tv_nsec = static_cast<long>(wake_ns % 1000000000);
    while (SystemClockMs() < due_ms) {
        // Again after a signal interrupted the sleep, to the same deadline.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }
}

void VideoSleepMs(uint64_t ms) { g_sleep(ms); }

void SetVideoClock(VideoClockFunction clock, VideoSleepFunction sleep) {
    g_clock = clock ? clock : SystemClockMs;
    g_sleep = sleep ? sleep : SystemSleepMs;
}
