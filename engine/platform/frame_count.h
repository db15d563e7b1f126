// The number of frames handed to the video driver so far; the input feed
// measures how long fed presses stay down by it.
#pragma once

#include <cstdint>

void CountPresentedFrame();
uint64_t GetPresentedFrames();
