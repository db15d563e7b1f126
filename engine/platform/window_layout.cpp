/*
 * Fits the screen into the main window's current size; without a window the screen's own size
 * takes its place, which leaves it unmagnified.
 */
#include "engine/platform/window_layout.h"

#include <SDL.h>

#include "engine/platform/message_pump.h"

whole_scale::Layout MainWindowLayout(int screen_width, int screen_height) {
    SDL_Window* window = GetMainWindow();
    if (!window) return whole_scale::Fit(screen_width, screen_height, screen_width, screen_height);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return whole_scale::Fit(width, height, screen_width, screen_height);
}
