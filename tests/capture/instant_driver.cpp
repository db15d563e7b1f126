// A stand-in video driver whose every operation returns at once: the engine
// runs on it through its real start-up and benchmark code without waiting
// for any renderer. Images are plain records that only know their size.
// Built with INSTANT_DRIVER_NO_IMAGES it refuses to make images. The exports
// that do nothing at all are shared with the other stand-in
// (tests/video/stand_in_no_ops.cpp).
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
void GetClippingRectangle(int* x, int* y, int* width, int* height) { *x = *y = *width = *height = 0; }

DriverImage CreateImage(int width, int height, const PixelRGBA*) { return NewImage(width, height); }
DriverImage CloneImage(DriverImage image) {
    return image ? NewImage(Image(image)->width, Image(image)->height) : nullptr;
}
DriverImage GrabImage(int, int, int width, int height) { return NewImage(width, height); }
void DestroyImage(DriverImage image) { delete Image(image); }
int GetImageWidth(DriverImage image) { return image ? Image(image)->width : 0; }
int GetImageHeight(DriverImage image) { return image ? Image(image)->height : 0; }
PixelRGBA* LockImage(DriverImage image) {
    if (!image) return nullptr;
    StandInImage* record = Image(image);
    record->pixels.assign(static_cast<std::size_t>(record->width) * record->height, PixelRGBA{0, 0, 0, 0});
    return record->pixels.data();
}

void DirectGrab(int, int, int width, int height, PixelRGBA* pixels) {
    for (int i = 0; i < width * height; ++i) pixels[i] = PixelRGBA{0, 0, 0, 255};
}

void DrawRectangle(int, int, int, int, PixelRGBA) {}
void DrawGradientCircle(int, int, int, const PixelRGBA*, int) {}
