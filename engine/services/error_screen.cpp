#include "engine/services/error_screen.h"

#include <algorithm>

#include "engine/devices/input.h"
#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"
#include "engine/platform/developer_mode.h"
#include "engine/platform/input_feed.h"
#include "engine/platform/message_box.h"
#include "engine/platform/message_pump.h"
#include "engine/services/resource_hooks.h"

namespace {

constexpr uint64_t kIgnoreKeysMs = 1000;
// The screen does not change; redrawing it about 60 times a second keeps the
// window alive without keeping a processor busy.
constexpr uint64_t kRoundMs = 16;

// Nobody can press a key: an unattended run whose fed input is used up, or
// a run without a display and without fed input. The screen then ends after
// its first second instead of waiting for ever. In developer mode it waits
// for the fix that restarts the game.
bool NobodyCanAnswer() { return !IsDeveloperMode() && !MessageBoxesAllowed() && MsUntilNextFedEvent() < 0; }

}  // namespace

std::string ErrorScreenText(const std::string& text) {
    // The cast comes before the multiplication, so the product is formed in size_t and not in int.
    // The floor of 1 keeps the limit above zero without a screen. At 320 by 240, 76800 bytes
    // remain.
    const size_t pixels = static_cast<size_t>(std::max(GetScreenWidth(), 1)) * std::max(GetScreenHeight(), 1);
    return text.substr(0, pixels);
}

void ShowErrorScreen(const std::string& text, CFont* font) {
    const VideoDriverTable& driver = GetVideoDriver();
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    const ResourceHooks& hooks = GetResourceHooks();
    if (driver.SetClippingRectangle) driver.SetClippingRectangle(0, 0, width, height);

    const uint64_t start = VideoClockMs();
    bool discarded = false;
    for (;;) {
        if (driver.DrawRectangle) driver.DrawRectangle(0, 0, width, height, PixelRGBA{0, 0, 0, 255});
        if (font != nullptr && hooks.draw_text_box != nullptr)
            hooks.draw_text_box(font, 0, 16, width, height, text, PixelRGBA{255, 255, 255, 255});
        FlipFrame();
        // Developer mode restarts the game from here when its files change.
        PumpMessages();
        if (WaitsInterrupted()) return;
        if (VideoClockMs() - start >= kIgnoreKeysMs) {
            if (NobodyCanAnswer()) return;
            if (!discarded) {
                ClearKeyQueue();
                discarded = true;
            } else if (AreKeysLeft()) {
                return;
            }
        }
        VideoSleepMs(kRoundMs);
    }
}
