// The millisecond clock of the frame flip and the frame limiter: monotonic,
// 64-bit. Tests may put a clock of their own in its place.
#pragma once

#include <cstdint>

using VideoClockFunction = uint64_t (*)();
using VideoSleepFunction = void (*)(uint64_t ms);

uint64_t VideoClockMs();

// Sleeps for ms milliseconds; 0 only yields the processor.
void VideoSleepMs(uint64_t ms);

// Returns once VideoClockMs() ≥ due_ms. The system clock sleeps on that
// absolute deadline of the monotonic clock, without spinning, so a paced
// game keeps no core busy and never wakes early; a test clock sleeps through
// its own sleep function.
void VideoSleepUntilMs(uint64_t due_ms);

// Null functions restore the system clock and sleep.
void SetVideoClock(VideoClockFunction clock, VideoSleepFunction sleep);
