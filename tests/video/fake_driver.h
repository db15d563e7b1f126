// A stand-in video driver for binding tests: every export of the contract,
// doing nothing but counting calls. Built as fake_driver.so and, without
// FlipScreen and DrawGradientCircle, as fake_driver_incomplete.so. The
// exports that need no counting are in stand_in_no_ops.cpp.
#pragma once

#include "drivers/common/video_driver.h"

struct FakeDriverLog {
    int init_calls = 0;
    int close_calls = 0;
    int toggle_calls = 0;
    int flip_calls = 0;
    int rectangle_calls = 0;
    SDL_Window* init_window = nullptr;
    int init_width = 0;
    int init_height = 0;
    int rectangle[4] = {0, 0, 0, 0};
    PixelRGBA rectangle_color = {0, 0, 0, 0};
    bool init_result = true;  // what InitVideoDriver returns
    bool toggle_result = true;
};

// Exported by the stand-in only; the tests find it with dlsym.
extern "C" FakeDriverLog* FakeDriverState();
