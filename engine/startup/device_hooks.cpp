#include "engine/startup/device_hooks.h"

#include "engine/devices/input.h"

namespace device_hooks {

bool LoadVideoDriver(SDL_Window*, const std::string&, int, int, int) { return true; }
void UnloadVideoDriver() {}
// No driver is loaded, so there is no full-screen toggle.
bool ToggleDisplayMode() { return false; }
void ToggleFps() {}
void RequestScreenshot() {}
int GetScreenWidth() { return 0; }
int GetScreenHeight() { return 0; }

bool OpenAudio(int, const std::string&) { return true; }
void CloseAudio() {}

bool InitInput(SDL_Window*) { return ::InitInput(); }
void SetPlayerKeys(int player, const int codes[9], bool allow_keyboard, bool allow_joypad) {
    ::SetPlayerKeys(player, codes, allow_keyboard, allow_joypad);
}
void KeyDown(SDL_Keycode key) { ::KeyDown(key); }
void KeyUp(SDL_Keycode key) { ::KeyUp(key); }
void MouseMove(int x, int y) { ::MouseMove(x, y); }
void MouseButtonDown(int button) { ::MouseButtonDown(button); }
void MouseButtonUp(int button) { ::MouseButtonUp(button); }
void MouseWheel(int delta) { ::MouseWheel(delta); }
void ClearKeyQueue() { ::ClearKeyQueue(); }

bool StartNetwork() { return true; }
void StopNetwork() {}

}  // namespace device_hooks
