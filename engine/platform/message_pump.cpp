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
bool g_pumped = false;
uint64_t g_last_pump_ms = 0;

}  // namespace

void SetMessageHandler(MessageHandler handler) { g_handler = handler; }

void PumpMessages() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    g_pumped = true;
    g_last_pump_ms = GetTimeMs();
    InjectDueFedEvents(g_main_window);
    SDL_Event event;
    for (int i = 0; i < kMaxEventsPerPump && SDL_PollEvent(&event); ++i) {
        if (g_handler != nullptr) g_handler(event);
    }
    if (g_pump_hook != nullptr) g_pump_hook();
}

void PumpMessagesIfDue() {
    if (g_pumped && GetTimeMs() == g_last_pump_ms) return;
    PumpMessages();
}

void SetPumpHook(void (*hook)()) { g_pump_hook = hook; }

void SetWaitsInterrupted(bool interrupted) { g_waits_interrupted = interrupted; }

bool WaitsInterrupted() { return g_waits_interrupted; }

void WaitForMessages(int max_ms) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || max_ms <= 0) return;
    const int64_t fed = MsUntilNextFedEvent();
    const int timeout = fed < 0 ? max_ms : static_cast<int>(std::min<int64_t>(fed, max_ms));
    if (timeout > 0) SDL_WaitEventTimeout(nullptr, timeout);
}

SDL_Window* GetMainWindow() { return g_main_window; }

void SetMainWindow(SDL_Window* window) { g_main_window = window; }
