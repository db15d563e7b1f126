// A stand-in video driver whose every operation returns at once: the engine
// runs on it through its real start-up and benchmark code without waiting
// for any renderer. Images are plain records that only know their size.
// Built with INSTANT_DRIVER_NO_IMAGES it refuses to make images.
#include <cstddef>
#include <new>
#include <vector>

#include "drivers/common/video_driver.h"

namespace {

struct StandInImage {
    int width;
    int height;
    std::vector<PixelRGBA> pixels;
};

DriverImage NewImage(int width, int height) {
#ifdef INSTANT_DRIVER_NO_IMAGES
    (void)width;
    (void)height;
    return nullptr;
#else
    if (width < 0 || height < 0) return nullptr;
    return new (std::nothrow) StandInImage{width, height, {}};
#endif
}

StandInImage* Image(DriverImage image) { return static_cast<StandInImage*>(image); }

}  // namespace

void GetDriverInfo(DriverInfo* info) { *info = DriverInfo{"Instant", "Talvek tests", "", "1", "does nothing"}; }
bool InitVideoDriver(SDL_Window*, int, int) { return true; }
void CloseVideoDriver() {}
bool ToggleFullScreen() { return false; }
void FlipScreen() {}
void SetClippingRectangle(int, int, int, int) {}
void GetClippingRectangle(int* x, int* y, int* width, int* height) { *x = *y = *width = *height = 0; }

DriverImage CreateImage(int width, int height, const PixelRGBA*) { return NewImage(width, height); }
DriverImage CloneImage(DriverImage image) {
    return image ? NewImage(Image(image)->width, Image(image)->height) : nullptr;
}
DriverImage GrabImage(int, int, int width, int height) { return NewImage(width, height); }
void DestroyImage(DriverImage image) { delete Image(image); }
void BlitImage(DriverImage, int, int, int) {}
void BlitImageMask(DriverImage, int, int, int, PixelRGBA, int) {}
void TransformBlitImage(DriverImage, const int*, const int*, int) {}
void TransformBlitImageMask(DriverImage, const int*, const int*, int, PixelRGBA, int) {}
int GetImageWidth(DriverImage image) { return image ? Image(image)->width : 0; }
int GetImageHeight(DriverImage image) { return image ? Image(image)->height : 0; }
PixelRGBA* LockImage(DriverImage image) {
    if (!image) return nullptr;
    StandInImage* record = Image(image);
    record->pixels.assign(static_cast<std::size_t>(record->width) * record->height, PixelRGBA{0, 0, 0, 0});
    return record->pixels.data();
}
void UnlockImage(DriverImage, bool) {}

void DirectBlit(int, int, int, int, const PixelRGBA*) {}
void DirectTransformBlit(const int*, const int*, int, int, const PixelRGBA*) {}
void DirectGrab(int, int, int width, int height, PixelRGBA* pixels) {
    for (int i = 0; i < width * height; ++i) pixels[i] = PixelRGBA{0, 0, 0, 255};
}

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
void DrawRectangle(int, int, int, int, PixelRGBA) {}
void DrawGradientRectangle(int, int, int, int, const PixelRGBA*) {}
void DrawOutlinedComplex(int, int, int, int, int, int, int, PixelRGBA, int) {}
void DrawFilledComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawGradientComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawOutlinedEllipse(int, int, int, int, PixelRGBA) {}
void DrawFilledEllipse(int, int, int, int, PixelRGBA) {}
void DrawOutlinedCircle(int, int, int, PixelRGBA, int) {}
void DrawFilledCircle(int, int, int, PixelRGBA, int) {}
void DrawGradientCircle(int, int, int, const PixelRGBA*, int) {}
