/*
 * Passes the device calls of start-up and the window procedure on to the global functions of the
 * device modules and keeps no state. Arguments and results go through unchanged except where noted
 * below. The leading :: matters: inside this namespace the plain name would find the hook itself.
 */
#include "engine/startup/device_hooks.h"

#include "engine/devices/audio.h"
#include "engine/devices/input.h"
#include "engine/devices/network.h"
#include "engine/devices/video.h"

namespace device_hooks {

bool LoadVideoDriver(SDL_Window* window, const std::string& driver, int capture_mode, int capture_timer,
                     int capture_frame_rate) {
    return ::LoadVideoDriver(window, driver, capture_mode, capture_timer, capture_frame_rate);
}
void UnloadVideoDriver() { ::UnloadVideoDriver(); }
bool ToggleDisplayMode() { return ::ToggleDisplayMode(); }
void ToggleFps() { ::ToggleFps(); }
// Only raises a flag; nothing is captured during this call.
void RequestScreenshot() { CaptureFlag() = 1; }

bool OpenAudio(int preference, const std::string& driver) { return ::OpenAudio(preference, driver); }
void CloseAudio() { ::CloseAudio(); }

// The window is accepted for the hook's signature but not used.
bool InitInput(SDL_Window*) { return ::InitInput(); }
void SetPlayerKeys(int player, const int codes[9], bool allow_keyboard, bool allow_joypad) {
    ::SetPlayerKeys(player, codes, allow_keyboard, allow_joypad);
}
void SetPlayerJoypad(int player, int joystick) { ::SetPlayerJoypad(player, joystick); }
// Translates the yes-or-no setting into the input module's layout constants.
void SetRawJoystickLayout(bool raw) { ::SetJoystickLayout(raw ? JOYSTICK_LAYOUT_RAW : JOYSTICK_LAYOUT_STANDARD); }
void KeyDown(SDL_Keycode key) { ::KeyDown(key); }
void KeyUp(SDL_Keycode key) { ::KeyUp(key); }
void PointerMoved(int window_x, int window_y) { ::PointerMoved(window_x, window_y); }
void MouseButtonDown(int button) { ::MouseButtonDown(button); }
void MouseButtonUp(int button) { ::MouseButtonUp(button); }
void MouseWheel(int delta) { ::MouseWheel(delta); }
void ClearKeyQueue() { ::ClearKeyQueue(); }

bool StartNetwork() { return ::StartNetwork(); }
void StopNetwork() { ::StopNetwork(); }

}  // namespace device_hooks
