// State of the video binding shared by its source files (one per process).
#pragma once

struct SDL_Window;

struct VideoBindingState {
    void* library = nullptr;     // dlopen handle of the driver, null when none
    SDL_Window* window = nullptr;
    int screen_width = 0;        // size last passed to InitVideoDriver
    int screen_height = 0;
    int capture_mode = 0;        // 0 single shot, 1 timed, 2 while requested
    int capture_timer = 1000;    // ms, mode 1
    int capture_frame_rate = 1;  // capture every n-th frame
};

extern VideoBindingState g_video_binding;

// Resets the counters of the frame flip to their state after loading.
void ResetFrameFlip();
