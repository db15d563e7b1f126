#include "tests/video/fake_driver.h"

namespace {
FakeDriverLog g_log;
}

extern "C" __attribute__((visibility("default"))) FakeDriverLog* FakeDriverState() { return &g_log; }

void GetDriverInfo(DriverInfo* info) { *info = DriverInfo{"Fake", "", "", "", ""}; }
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
void SetClippingRectangle(int, int, int, int) {}
void GetClippingRectangle(int*, int*, int*, int*) {}
DriverImage CreateImage(int, int, const PixelRGBA*) { return nullptr; }
DriverImage CloneImage(DriverImage) { return nullptr; }
DriverImage GrabImage(int, int, int, int) { return nullptr; }
void DestroyImage(DriverImage) {}
void BlitImage(DriverImage, int, int, int) {}
void BlitImageMask(DriverImage, int, int, int, PixelRGBA, int) {}
void TransformBlitImage(DriverImage, const int*, const int*, int) {}
void TransformBlitImageMask(DriverImage, const int*, const int*, int, PixelRGBA, int) {}
int GetImageWidth(DriverImage) { return 0; }
int GetImageHeight(DriverImage) { return 0; }
PixelRGBA* LockImage(DriverImage) { return nullptr; }
void UnlockImage(DriverImage, bool) {}
void DirectBlit(int, int, int, int, const PixelRGBA*) {}
void DirectTransformBlit(const int*, const int*, int, int, const PixelRGBA*) {}
void DirectGrab(int, int, int, int, PixelRGBA*) {}
void DrawPoint(int, int, PixelRGBA) {}
void DrawPointSeries(DriverPoint**, int, PixelRGBA) {}
void DrawLine(const int*, const int*, PixelRGBA) {}
void DrawGradientLine(const int*, const int*, const PixelRGBA*) {}
void DrawLineSeries(DriverPoint**, int, PixelRGBA, int) {}
void DrawBezierCurve(const int*, const int*, double, PixelRGBA, int) {}
void DrawTriangle(const int*, const int*, PixelRGBA) {}
void DrawGradientTriangle(const int*, const int*, const PixelRGBA*) {}
void DrawPolygon(DriverPoint**, int, int, PixelRGBA) {}
void DrawOutlinedRectangle(int, int, int, int, int, PixelRGBA) {}
void DrawRectangle(int x, int y, int width, int height, PixelRGBA color) {
    ++g_log.rectangle_calls;
    g_log.rectangle[0] = x;
    g_log.rectangle[1] = y;
    g_log.rectangle[2] = width;
    g_log.rectangle[3] = height;
    g_log.rectangle_color = color;
}
void DrawGradientRectangle(int, int, int, int, const PixelRGBA*) {}
void DrawOutlinedComplex(int, int, int, int, int, int, int, PixelRGBA, int) {}
void DrawFilledComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawGradientComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawOutlinedEllipse(int, int, int, int, PixelRGBA) {}
void DrawFilledEllipse(int, int, int, int, PixelRGBA) {}
void DrawOutlinedCircle(int, int, int, PixelRGBA, int) {}
void DrawFilledCircle(int, int, int, PixelRGBA, int) {}
#ifndef FAKE_DRIVER_INCOMPLETE
void DrawGradientCircle(int, int, int, const PixelRGBA*, int) {}
#endif
