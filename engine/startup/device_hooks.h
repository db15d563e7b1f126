// The points where start-up and the window procedure reach the devices (video
// driver, audio, input, networking). Each is a thin call into the device
// modules; until a device is built its hook succeeds and does nothing.
#pragma once

#include <SDL.h>

#include <string>

namespace device_hooks {

// Video: load system/video/<driver> for the window, with the capture settings.
bool LoadVideoDriver(SDL_Window* window, const std::string& driver, int capture_mode,
                     int capture_timer, int capture_frame_rate);
void UnloadVideoDriver();
// False when the driver has no full-screen toggle or the toggle failed.
bool ToggleDisplayMode();
void ToggleFps();
// F12: ask the frame flip to take a screenshot.
void RequestScreenshot();

// Audio: preference and device name from engine.ini.
bool OpenAudio(int preference, const std::string& driver);
void CloseAudio();

// Input.
bool InitInput(SDL_Window* window);
// player 0–3; codes: menu, up, down, left, right, a, b, x, y (-1 for no key).
void SetPlayerKeys(int player, const int codes[9], bool allow_keyboard, bool allow_joypad);
// The joystick of a player (-1: none).
void SetPlayerJoypad(int player, int joystick);
// Before InitInput: true keeps every pad's own button and axis numbering.
void SetRawJoystickLayout(bool raw);
void KeyDown(SDL_Keycode key);
void KeyUp(SDL_Keycode key);
void PointerMoved(int window_x, int window_y);  // window pixels
void MouseButtonDown(int button);  // 0 left, 1 middle, 2 right
void MouseButtonUp(int button);
void MouseWheel(int delta);        // 120 per notch, positive away from the user
// Drops every key press still waiting in the key queue.
void ClearKeyQueue();

// Networking.
bool StartNetwork();
void StopNetwork();

}  // namespace device_hooks
