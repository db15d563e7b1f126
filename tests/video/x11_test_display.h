// Helpers for tests on a bare X server (Xvfb): a minimal window manager, so
// that desktop full screen and resizes behave as under a desktop, and
// reading what the server shows in a window (the pixels a player sees,
// after the driver's flip).
#pragma once

#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

struct SDL_Window;

namespace talvek_test {

// Starts, in a child process, a window manager that maps and configures
// windows as asked and gives a window that asks for full screen (the
// _NET_WM_STATE message) the whole screen, its old place back when it
// leaves. False when the display cannot be opened or another window manager
// runs. The child ends with the display or with this process.
bool StartMinimalWindowManager(std::string* error);

// width × height pixels from the window's top-left, top row first, alpha
// 255; false with the reason in *error when the window is not on X11.
bool ReadX11Window(SDL_Window* window, int width, int height, std::vector<PixelRGBA>* out, std::string* error);

}  // namespace talvek_test
