#include "engine/platform/message_pump.h"

#include "engine/platform/clock.h"
#include "engine/platform/input_feed.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMaxEventsPerPump = 4;

MessageHandler g_handler = nullptr;
SDL_Window* g_main_window = nullptr;
void (*g_pump_hook)() = nullptr;
bool g_waits_interrupted = false;
uint64_t g_window_system_asked_ms = UINT64_MAX;

// Asking the window system for new events takes system calls (on X11 a read
// of its connection and at times a round trip to the server), and the pump
// runs before every script the map engine runs: a hundred persons pump a
// hundred times a frame, which took a third of the main thread of a map
// scene. So the window system is asked at most once a millisecond; events
// already in SDL's queue (fed, pushed or fetched earlier) are taken at once.
bool MayHaveEvents() {
    const uint64_t now = GetTimeMs();
    if (now != g_window_system_asked_ms) {
        g_window_system_asked_ms = now;
        return true;
    }
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

void SetMessageHandler(MessageHandler handler) { g_handler = handler; }

void PumpMessages() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    InjectDueFedEvents(g_main_window);
    SDL_Event event;
    if (MayHaveEvents()) {
        for (int i = 0; i < kMaxEventsPerPump && SDL_PollEvent(&event); ++i) {
            if (g_handler != nullptr) g_handler(event);
        }
    }
    if (g_pump_hook != nullptr) g_pump_hook();
}

void SetPumpHook(void (*hook)()) { g_pump_hook = hook; }

void SetWaitsInterrupted(bool interrupted) { g_waits_interrupted = interrupted; }

bool WaitsInterrupted() { return g_waits_interrupted; }

void WaitForMessages(int max_ms) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || max_ms <= 0) return;
    const int64_t fed = MsUntilNextFedEvent();
    const int timeout = fed < 0 ? max_ms : static_cast<int>(std::min<int64_t>(fed, max_ms));
    // Passing null leaves the event queued for PumpMessages. With fed input due in 30 ms and
    // max_ms 100, the wait is at most 30.
    if (timeout > 0) SDL_WaitEventTimeout(nullptr, timeout);
}

SDL_Window* GetMainWindow() { return g_main_window; }

void SetMainWindow(SDL_Window* window) { g_main_window = window; }
