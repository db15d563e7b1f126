/*
 * Stands in for a real driver with stubs that share one log. Some calls raise a counter and keep
 * their arguments, and the others do nothing or return null or zero. A test gets at the same log
 * through FakeDriverState, so it can choose the results before a call and read what arrived after
 * it.
 */
#include "tests/video/fake_driver.h"

namespace {
// Nothing here resets it, so counts add up from one use to the next.
FakeDriverLog g_log;
}

extern "C" __attribute__((visibility("default"))) FakeDriverLog* FakeDriverState() { return &g_log; }

void GetDriverInfo(DriverInfo* info) { *info = DriverInfo{"Fake", "", "", "", ""}; }
// Counts and records the call even when init_result makes it report failure.
bool InitVideoDriver(SDL_Window* window, int width, int height) {
    ++g_log.init_calls;
    g_log.init_window = window;
    g_log.init_width = width;
    g_log.init_height = height;
    return g_log.init_result;
}
void CloseVideoDriver() { ++g_log.close_calls; }
bool ToggleFullScreen() {
    ++g_log.toggle_calls;
    return g_log.toggle_result;
}
#ifndef FAKE_DRIVER_INCOMPLETE
void FlipScreen() { ++g_log.flip_calls; }
#endif
void GetClippingRectangle(int*, int*, int*, int*) {}
DriverImage CreateImage(int, int, const PixelRGBA*) { return nullptr; }
DriverImage CloneImage(DriverImage) { return nullptr; }
DriverImage GrabImage(int, int, int, int) { return nullptr; }
void DestroyImage(DriverImage) {}
int GetImageWidth(DriverImage) { return 0; }
int GetImageHeight(DriverImage) { return 0; }
PixelRGBA* LockImage(DriverImage) { return nullptr; }
void DirectGrab(int, int, int, int, PixelRGBA*) {}
void DrawRectangle(int x, int y, int width, int height, PixelRGBA color) {
    ++g_log.rectangle_calls;
    g_log.rectangle[0] = x;
    g_log.rectangle[1] = y;
    g_log.rectangle[2] = width;
    g_log.rectangle[3] = height;
    g_log.rectangle_color = color;
}
#ifndef FAKE_DRIVER_INCOMPLETE
void DrawGradientCircle(int, int, int, const PixelRGBA*, int) {}
#endif
