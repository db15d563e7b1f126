// Frame pacing for scripts that flip the screen themselves: a target frame
// rate, and frames skipped (not drawn) when the game falls behind, so that a
// slow machine keeps the game's speed.
#pragma once

#include <cstdint>

// Returns once now × rate ≥ deadline (deadline in units of 1/rate ms). Sleeps
// to the absolute deadline (VideoSleepUntilMs), so a paced game does not keep
// a core busy and no frame is presented early.
void WaitForFrameDeadline(uint64_t deadline, unsigned rate);

class FrameLimiter {
public:
    // fps ≥ 1 sets the rate, the first frame ending 1000/fps ms from now;
    // anything else removes the limit. Drawing is enabled again either way.
    void SetFrameRate(int fps);
    unsigned GetFrameRate() const { return rate_; }

    // False while the current frame is being skipped: screen drawing does
    // nothing then.
    bool ShouldRender() const { return render_; }

    // Flips the frame (unless it is skipped), clears the screen to opaque
    // black and waits for the end of the frame period.
    void FlipScreen();

    static constexpr int kMaxSkippedFrames = 20;

private:
    void PresentFrame();

    unsigned rate_ = 0;
    bool render_ = true;
    int skipped_ = 0;
    uint64_t deadline_ = 0;
};
