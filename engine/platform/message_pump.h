// The main window and its message pump. Window events are handled only inside
// PumpMessages, which every long-running loop calls to keep the window alive;
// start-up registers the handler (the window procedure).
#pragma once

#include <SDL.h>

using MessageHandler = void (*)(const SDL_Event& event);

// The handler that receives every event PumpMessages takes; nullptr drops them.
void SetMessageHandler(MessageHandler handler);

// Injects the events of the unattended input feed (TALVEK_INPUT) whose time has
// come, then takes at most four pending events, removing each and handing it to
// the handler.
void PumpMessages();

// A function run at every PumpMessages after the events are taken
// (developer mode watches the game folder from it); nullptr for none.
void SetPumpHook(void (*hook)());

// While set, loops that wait for input (a key, the error screen) give up
// waiting: the game run is being ended from outside its scripts.
void SetWaitsInterrupted(bool interrupted);
bool WaitsInterrupted();

// Sleeps until an event is pending, the next fed event is due or max_ms have
// passed, taking no event: waiting loops call it between their pumps instead
// of polling.
void WaitForMessages(int max_ms);

// The program's one window, or nullptr before it exists and after it is gone.
SDL_Window* GetMainWindow();
void SetMainWindow(SDL_Window* window);
