/*
 * Paces frames against a deadline counted in units of 1/rate ms, so that adding 1000 per frame
 * stays exact where 1000/60 ms would not. FlipScreen presents or skips the current frame, then
 * waits if it is early or marks the next frame as skipped if it is late. SetFrameRate must set the
 * rate and deadline together, as they share that unit.
 */
#include "engine/devices/video_frame_limiter.h"

#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"

// The deadline is reached at the first millisecond t with t × rate ≥ deadline.
void WaitForFrameDeadline(uint64_t deadline, unsigned rate) {
    if (rate == 0) return;
    // Rounds up to whole milliseconds: deadline 1000 at rate 60 gives 1059 / 60 = 17, since 16 ×
    // 60 is still short of 1000.
    VideoSleepUntilMs((deadline + rate - 1) / rate);
}

void FrameLimiter::SetFrameRate(int fps) {
    render_ = true;
    skipped_ = 0;
    if (fps >= 1) {
        rate_ = static_cast<unsigned>(fps);
        deadline_ = VideoClockMs() * rate_ + 1000;
    } else {
        rate_ = 0;
        deadline_ = 0;
    }
}

void FrameLimiter::PresentFrame() {
    FlipFrame();
    if (g_video.DrawRectangle) g_video.DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), PixelRGBA{0, 0, 0, 255});
}

void FrameLimiter::FlipScreen() {
    if (rate_ == 0) {
        PresentFrame();
        return;
    }
    // After 20 skipped frames in a row one is presented even when late, so the picture never
    // freezes for good.
    if (!render_ && skipped_ < kMaxSkippedFrames) {
        ++skipped_;
    } else {
        PresentFrame();
        skipped_ = 0;
    }
    if (VideoClockMs() * rate_ < deadline_) {
        render_ = true;
        WaitForFrameDeadline(deadline_, rate_);
    } else {
        render_ = false;
    }
    deadline_ += 1000;
}
