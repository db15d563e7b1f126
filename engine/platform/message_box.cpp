/*
 * Writes each message to standard error, then adds a modal box if the environment and SDL's video
 * driver permit one. The text goes out first because the box blocks until it is dismissed.
 */
#include "engine/platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A variable set to an empty value counts as not set.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool MessageBoxesAllowed() {
    if (IsSet("TALVEK_INPUT")) return false;
    // The back-end in use once SDL's video is up, else the one asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        return false;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ShowMessage(const std::string& text) {
    // Flushing standard output first keeps earlier output ahead of the message when both streams
    // share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (MessageBoxesAllowed()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Talvek", text.c_str(), nullptr);
    }
}
