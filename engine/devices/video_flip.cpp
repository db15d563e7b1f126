// The program's frame flip: the one place where a finished frame goes to the
// driver. It draws the frames-per-second display, pumps window messages every
// eighth flip and takes screen captures before presenting.
#include <cstdio>

#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"
#include "engine/devices/video_state.h"
#include "engine/platform/frame_count.h"
#include "engine/platform/message_pump.h"

namespace {

// Finishes and presents frames, with all state in the single g_flip. FlipFrame reads the clock
// once and hands that time to the FPS display and the capture logic, so both judge a frame by the
// same instant. Overlays are drawn first, then a requested capture is taken, then the driver
// presents. The setters may be called in any order, as missing functions are skipped.
struct FrameFlipState {
    bool fps_shown = false;
    const void* fps_font = nullptr;
    OverlayTextFunction draw_text = nullptr;
    ScreenCaptureFunction capture = nullptr;
    FrameOverlayHook overlay = nullptr;
    bool first_flip = true;
    uint64_t second_start = 0;  // when the current FPS second began
    int frames_counted = 0;     // flips in the current second
    int fps_value = 0;          // value shown
    unsigned flip_counter = 0;  // every flip, for message pumping
    uint8_t capture_flag = 0;
    uint64_t capture_start = 0;  // 0 = no capture running
    int capture_frames = 0;
};

FrameFlipState g_flip;

void DrawFpsOverlay(uint64_t now) {
    // The value changes only after more than 1000 ms: with a second begun at 5000, a flip at 6000
    // still shows the old number and one at 6001 publishes the count and starts again.
    if (now > g_flip.second_start + 1000) {
        g_flip.fps_value = g_flip.frames_counted;
        g_flip.frames_counted = 0;
        g_flip.second_start = now;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "FPS: %d", g_flip.fps_value);
    g_flip.draw_text(g_flip.fps_font, 0, 0, text, PixelRGBA{255, 255, 255, 255});
}

void AdvanceCapture(uint64_t now) {
    const VideoBindingState& settings = g_video_binding;
    if (g_flip.capture_start == 0) g_flip.capture_start = now;
    // Numbered from 0, so the first frame of a capture is taken at any rate; a rate of 3 takes
    // frames 0, 3 and 6.
    const int frame = g_flip.capture_frames++;
    const bool captured = settings.capture_mode == 0 || frame % settings.capture_frame_rate == 0;
    if (captured && g_flip.capture) g_flip.capture();

    // Mode 0 ends after one frame. Mode 1 ends on the first flip past the timer: started at 5000
    // with 1000 ms, it goes on at 6000 and stops at 6001. Mode 2 has no end here and runs until
    // the flag is cleared through CaptureFlag.
    if (settings.capture_mode == 0) {
        g_flip.capture_flag = 0;
    } else if (settings.capture_mode == 1 && now > g_flip.capture_start + static_cast<uint64_t>(settings.capture_timer)) {
        g_flip.capture_flag = 0;
    }
    if (g_flip.capture_flag == 0) {
        g_flip.capture_start = 0;
        g_flip.capture_frames = 0;
    }
}

}  // namespace

// Leaves the font, the hooks and the FPS switch alone, so they survive a change of driver.
void ResetFrameFlip() {
    g_flip.first_flip = true;
    g_flip.flip_counter = 0;
    g_flip.capture_start = 0;
    g_flip.capture_frames = 0;
}

void SetOverlayTextFunction(OverlayTextFunction draw_text) { g_flip.draw_text = draw_text; }
void SetOverlayFont(const void* font) { g_flip.fps_font = font; }
void ToggleFps() { g_flip.fps_shown = !g_flip.fps_shown; }
void SetFrameOverlayHook(FrameOverlayHook hook) { g_flip.overlay = hook; }

// Shares the font of the FPS display; false means nothing was drawn because the font or the text
// function is not set.
bool DrawOverlayText(int x, int y, const char* text, PixelRGBA color) {
    if (g_flip.fps_font == nullptr || g_flip.draw_text == nullptr) return false;
    g_flip.draw_text(g_flip.fps_font, x, y, text, color);
    return true;
}
bool IsFpsShown() { return g_flip.fps_shown; }
// Handed out by reference so that callers can write it: a non-zero value starts a capture at the
// next flip.
uint8_t& CaptureFlag() { return g_flip.capture_flag; }
void SetScreenCaptureFunction(ScreenCaptureFunction capture) { g_flip.capture = capture; }

void FlipFrame() {
    const uint64_t now = VideoClockMs();
    if (g_flip.first_flip) {
        g_flip.second_start = now;
        g_flip.frames_counted = 0;
        g_flip.fps_value = 0;
        g_flip.first_flip = false;
    }
    // The hook runs before the FPS text, which therefore lies on top.
    if (g_flip.overlay != nullptr) g_flip.overlay();
    if (g_flip.fps_shown && g_flip.fps_font && g_flip.draw_text) DrawFpsOverlay(now);

    ++g_flip.frames_counted;
    // The old counter value is tested, so the very first flip pumps, then the ninth. Wrapping
    // keeps the rhythm, as the range of unsigned is a multiple of 8.
    if (g_flip.flip_counter++ % 8 == 0) PumpMessages();

    if (g_flip.capture_flag != 0) AdvanceCapture(now);

    // Without a driver nothing is presented, but the frame is still counted.
    if (g_video.FlipScreen) g_video.FlipScreen();
    CountPresentedFrame();
}
