// The millisecond clock of the frame flip and the frame limiter: monotonic,
// 64-bit. Tests may put a clock of their own in its place.
#pragma once

#include <cstdint>

using VideoClockFunction = uint64_t (*)();
using VideoSleepFunction = void (*)(uint64_t ms);

uint64_t VideoClockMs();

// Sleeps for ms milliseconds; 0 only yields the processor.
void VideoSleepMs(uint64_t ms);

// Null functions restore the system clock and sleep.
void SetVideoClock(VideoClockFunction clock, VideoSleepFunction sleep);
