/*
 * Opens one SDL window with a driver plug-in loaded from a temporary engine directory, and reads
 * its pixels back for the tests. The window and the directory are kept in two globals; a non-null
 * window means that the fixture is open. Opening must succeed before the screen helpers are used,
 * and a failure on the way goes through the same teardown as a normal close, so a later open
 * starts afresh.
 */
#include "tests/video/driver_fixture.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/devices/video.h"

namespace fs = std::filesystem;

namespace talvek_test {
namespace {

SDL_Window* g_window = nullptr;
fs::path g_engine_dir;

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    CloseTestVideo();
    return false;
}

}  // namespace

bool OpenTestVideo(const VideoTestOptions& options, std::string* error) {
    if (g_window) return true;
    // The last argument, 0, keeps a value already set in the environment; SDL_Init reads the
    // variable, so it is set first.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(error, std::string("SDL_Init: ") + SDL_GetError());
    PrepareVideoWindowAttributes();
    // The offscreen video driver's drawing surface keeps the size the window
    // was created with, so it is made large enough for a magnified screen.
    g_window = SDL_CreateWindow("Talvek test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 2 * options.width,
                                2 * options.height, SDL_WINDOW_OPENGL);
    if (!g_window) return Fail(error, std::string("SDL_CreateWindow: ") + SDL_GetError());

    std::string pattern = (fs::temp_directory_path() / "talvek_video_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real directory name.
    if (!mkdtemp(pattern.data())) return Fail(error, "mkdtemp failed");
    g_engine_dir = pattern;
    const fs::path video_dir = g_engine_dir / "system" / "video";
    std::error_code ec;
    fs::create_directories(video_dir, ec);
    // copy_file resets ec, so the check below sees only the copy; a directory that could not be
    // created shows up as a failed copy.
    fs::copy_file(fs::path(TALVEK_STAGE_DIR) / "system" / "video" / options.driver, video_dir / options.driver, ec);
    if (ec) return Fail(error, "cannot copy " + options.driver + ": " + ec.message());
    std::ofstream(video_dir / "talvek_gl.cfg") << options.config;

    const fs::path previous = fs::current_path();
    // The driver is given by file name alone, so the load runs from the private directory. The old
    // directory is restored before the result is checked, so a failed load leaves it unchanged
    // too.
    fs::current_path(g_engine_dir);
    const bool loaded = LoadVideoDriver(g_window, options.driver, 0, 1000, 1);
    fs::current_path(previous);
    if (!loaded) return Fail(error, "LoadVideoDriver failed for " + options.driver);
    SwitchResolution(options.width, options.height);
    ResetTestScreen();
    std::atexit(CloseTestVideo);
    return true;
}

// Also runs on a half-opened fixture and again at exit, hence the checks; clearing both globals
// lets OpenTestVideo start anew.
void CloseTestVideo() {
    UnloadVideoDriver();
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_Quit();
    if (!g_engine_dir.empty()) {
        std::error_code ec;
        fs::remove_all(g_engine_dir, ec);
        g_engine_dir.clear();
    }
}

SDL_Window* TestWindow() { return g_window; }

void ResetTestScreen() {
    // A flip clears only inside the clipping rectangle, so the rectangle is widened first.
    GetVideoDriver().SetClippingRectangle(0, 0, GetScreenWidth(), GetScreenHeight());
    GetVideoDriver().FlipScreen();
}

std::vector<PixelRGBA> GrabScreen() {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(GetScreenWidth()) * GetScreenHeight(), PixelRGBA{1, 2, 3, 4});
    GetVideoDriver().DirectGrab(0, 0, GetScreenWidth(), GetScreenHeight(), pixels.data());
    return pixels;
}

PixelRGBA ScreenPixel(int x, int y) {
    PixelRGBA pixel = {1, 2, 3, 4};
    GetVideoDriver().DirectGrab(x, y, 1, 1, &pixel);
    return pixel;
}

uint32_t Pack(PixelRGBA p) {
    // Widening before the shift keeps alpha out of an int's sign bit; kRed packs to 0xFF0000FF.
    return uint32_t{p.red} | uint32_t{p.green} << 8 | uint32_t{p.blue} << 16 | uint32_t{p.alpha} << 24;
}

std::string Describe(PixelRGBA p) {
    char text[40];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", p.red, p.green, p.blue, p.alpha);
    return text;
}

}  // namespace talvek_test
