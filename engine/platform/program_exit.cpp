#include "engine/platform/program_exit.h"

#include "engine/platform/message_box.h"
#include "engine/platform/message_pump.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

void (*g_device_shutdown)() = nullptr;
bool g_devices_down = false;
int g_exit_status = 0;

[[noreturn]] void EndProcess(int code) {
    if (SDL_WasInit(0) != 0) SDL_Quit();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace

void SetDeviceShutdown(void (*shutdown)()) { g_device_shutdown = shutdown; }

void ShutDownDevicesAndWindow() {
    // A device that fails while shutting down may end the program again; the
    // devices are shut down only once.
    if (!g_devices_down) {
        g_devices_down = true;
        if (g_device_shutdown != nullptr) g_device_shutdown();
    }
    if (SDL_Window* window = GetMainWindow()) {
        SetMainWindow(nullptr);
        SDL_DestroyWindow(window);
    }
}

void FatalError(const std::string& message) {
    ShutDownDevicesAndWindow();
    // Events still queued belong to the destroyed window; they are dropped
    // rather than dispatched, so that nothing runs again on the way out.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ShowMessage(message);
    EndProcess(1);
}

void SetExitStatus(int status) { g_exit_status = status; }

int GetExitStatus() { return g_exit_status; }

void QuitProgram() {
    ShutDownDevicesAndWindow();
    EndProcess(g_exit_status);
}
