/*
 * Keeps one process-wide counter, raised by one per presented frame.
 */
#include "engine/platform/frame_count.h"

namespace {
uint64_t g_frames = 0;
}  // namespace

void CountPresentedFrame() { ++g_frames; }
uint64_t GetPresentedFrames() { return g_frames; }
