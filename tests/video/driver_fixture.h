// A real video driver for pixel tests: SDL on the headless "offscreen" video
// driver (Mesa), one OpenGL window, and a driver plug-in copied from the
// staged engine directory into a private engine folder with a configuration
// of the test's choosing, loaded through the engine's own binding
// (LoadVideoDriver, SwitchResolution). Pixels are read back with DirectGrab.
//
// Link talvek_video_fixture; it builds the drivers first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

struct SDL_Window;

namespace talvek_test {

struct VideoTestOptions {
    int width = 64;
    int height = 48;
    std::string driver = "talvek_gl.so";
    std::string config = "[talvek_gl]\nFullscreen=0\nScale=0\nBilinearFilter=0\n";
};

// Opens the driver once per process (later calls with any options reuse it).
// False, with the reason in *error, when SDL, the window or the driver fails.
bool OpenTestVideo(const VideoTestOptions& options, std::string* error);
void CloseTestVideo();

SDL_Window* TestWindow();

// Whole clipping rectangle, back buffer cleared to opaque black.
void ResetTestScreen();

// The whole screen, top row first, as DirectGrab gives it.
std::vector<PixelRGBA> GrabScreen();
PixelRGBA ScreenPixel(int x, int y);

// A pixel as one comparable word (red in the low byte) and as text.
uint32_t Pack(PixelRGBA pixel);
std::string Describe(PixelRGBA pixel);

constexpr PixelRGBA kBlack = {0, 0, 0, 255};
constexpr PixelRGBA kWhite = {255, 255, 255, 255};
constexpr PixelRGBA kRed = {255, 0, 0, 255};
constexpr PixelRGBA kGreen = {0, 255, 0, 255};
constexpr PixelRGBA kBlue = {0, 0, 255, 255};

}  // namespace talvek_test
