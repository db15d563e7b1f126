// The main window's event handling: what each SDL event means to the program
// (TranslateWindowEvent) and carrying it out (MainWindowProc, the handler that
// start-up gives the message pump).
#pragma once

#include <SDL.h>

enum class WindowAction {
    None,
    Quit,               // close button, quit request, Alt+F4
    ToggleDisplayMode,  // F10; the program ends when the toggle fails
    ToggleFps,          // F11
    RequestScreenshot,  // F12
    KeyDown,            // key
    KeyUp,              // key
    MouseMove,          // x, y in window pixels
    MouseButtonDown,    // button 0 left, 1 middle, 2 right
    MouseButtonUp,      // button
    MouseWheel,         // delta, 120 per notch
};

struct WindowCommand {
    WindowAction action = WindowAction::None;
    SDL_Keycode key = SDLK_UNKNOWN;
    int x = 0;
    int y = 0;
    int button = 0;
    int delta = 0;
};

WindowCommand TranslateWindowEvent(const SDL_Event& event);

void MainWindowProc(const SDL_Event& event);
