#include "engine/startup/device_hooks.h"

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

bool InitInput(SDL_Window*) { return true; }
void SetPlayerKeys(int, const int[9], bool, bool) {}
void KeyDown(SDL_Keycode) {}
void KeyUp(SDL_Keycode) {}
void MouseMove(int, int) {}
void MouseButtonDown(int) {}
void MouseButtonUp(int) {}
void MouseWheel(int) {}
void ClearKeyQueue() {}

bool StartNetwork() { return true; }
void StopNetwork() {}

}  // namespace device_hooks
