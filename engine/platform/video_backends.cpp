#include "engine/platform/video_backends.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool WaylandReachable() {
    if (IsSet("WAYLAND_SOCKET") || IsSet("XDG_RUNTIME_DIR")) return true;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && display[0] == '/';
}

}  // namespace

void SkipUnreachableVideoBackends() {
    if (IsSet("SDL_VIDEODRIVER") || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr || WaylandReachable()) return;
    // SDL's own order, without Wayland and without the back-ends SDL only
    // uses when they are named (dummy and its evdev variant).
    std::string order;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || std::strcmp(name, "wayland") == 0 || std::strcmp(name, "dummy") == 0 ||
            std::strcmp(name, "evdev") == 0) {
            continue;
        }
        if (!order.empty()) order += ",";
        order += name;
    }
    if (!order.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
}
