// The binary contract between the engine and a video driver plug-in.
//
// A driver is a shared library under system/video/ that exports these
// functions with plain C names. The engine loads it with dlopen and talks to
// it only through them; both drivers and the engine include this header.
#pragma once

#include <cstdint>

struct SDL_Window;

// One pixel or colour: red, green, blue, alpha in memory order. Alpha 255 is
// opaque. Passed by value as one 32-bit word (red in the low byte).
struct PixelRGBA {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};
static_assert(sizeof(PixelRGBA) == 4, "PixelRGBA must be four bytes");

// An image the driver owns; the engine only stores and passes the handle.
typedef void* DriverImage;

struct DriverPoint {
    int32_t x;
    int32_t y;
};

struct DriverInfo {
    const char* name;
    const char* author;
    const char* date;
    const char* version;
    const char* description;
};

// A part of an image and where BlitImageRegions puts it: the width × height
// pixels whose top-left pixel is (source_x, source_y), unscaled, with their
// top-left corner at (x, y) on the screen.
struct ImageRegion {
    int32_t source_x;
    int32_t source_y;
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
};

// Line-series types of DrawLineSeries.
enum { LINE_MULTIPLE = 0, LINE_STRIP = 1, LINE_LOOP = 2 };

// The exports keep default visibility even when a driver is built with
// -fvisibility=hidden, so that only these names leave the plug-in.
#pragma GCC visibility push(default)
extern "C" {

// Life cycle and device.
void GetDriverInfo(DriverInfo* info);
bool InitVideoDriver(SDL_Window* window, int screen_width, int screen_height);
void CloseVideoDriver();
bool ToggleFullScreen();
void FlipScreen();
void SetClippingRectangle(int x, int y, int width, int height);
void GetClippingRectangle(int* x, int* y, int* width, int* height);

// Images.
DriverImage CreateImage(int width, int height, const PixelRGBA* pixels);
DriverImage CloneImage(DriverImage image);
DriverImage GrabImage(int x, int y, int width, int height);
void DestroyImage(DriverImage image);
void BlitImage(DriverImage image, int x, int y, int blend_mode);
void BlitImageMask(DriverImage image, int x, int y, int blend_mode, PixelRGBA mask, int mask_blend_mode);
void TransformBlitImage(DriverImage image, const int x[4], const int y[4], int blend_mode);
void TransformBlitImageMask(DriverImage image, const int x[4], const int y[4], int blend_mode, PixelRGBA mask,
                            int mask_blend_mode);
int GetImageWidth(DriverImage image);
int GetImageHeight(DriverImage image);
PixelRGBA* LockImage(DriverImage image);
void UnlockImage(DriverImage image, bool changed);

// Direct transfers (no handle survives the call).
void DirectBlit(int x, int y, int width, int height, const PixelRGBA* pixels);
void DirectTransformBlit(const int x[4], const int y[4], int width, int height, const PixelRGBA* pixels);
void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels);

// Primitives, all blended with BLEND and clipped.
void DrawPoint(int x, int y, PixelRGBA color);
void DrawPointSeries(DriverPoint** points, int length, PixelRGBA color);
void DrawLine(const int x[2], const int y[2], PixelRGBA color);
void DrawGradientLine(const int x[2], const int y[2], const PixelRGBA colors[2]);
void DrawLineSeries(DriverPoint** points, int length, PixelRGBA color, int type);
void DrawBezierCurve(const int x[4], const int y[4], double step, PixelRGBA color, int cubic);
void DrawTriangle(const int x[3], const int y[3], PixelRGBA color);
void DrawGradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]);
void DrawPolygon(DriverPoint** points, int length, int invert, PixelRGBA color);
void DrawOutlinedRectangle(int x, int y, int width, int height, int size, PixelRGBA color);
void DrawRectangle(int x, int y, int width, int height, PixelRGBA color);
void DrawGradientRectangle(int x, int y, int width, int height, const PixelRGBA colors[4]);
void DrawOutlinedComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                         PixelRGBA color, int antialias);
void DrawFilledComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                       float angle, float frac_size, int fill_empty, const PixelRGBA colors[2]);
void DrawGradientComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                         float angle, float frac_size, int fill_empty, const PixelRGBA colors[3]);
void DrawOutlinedEllipse(int x, int y, int radius_x, int radius_y, PixelRGBA color);
void DrawFilledEllipse(int x, int y, int radius_x, int radius_y, PixelRGBA color);
void DrawOutlinedCircle(int x, int y, int radius, PixelRGBA color, int antialias);
void DrawFilledCircle(int x, int y, int radius, PixelRGBA color, int antialias);
void DrawGradientCircle(int x, int y, int radius, const PixelRGBA colors[2], int antialias);

// Optional: drivers may export it, and the engine looks it up by name and
// does without it. Draws each region as BlitImageMask(image, x, y, BLEND,
// mask, MULTIPLY) would draw an image holding only that region's pixels, in
// order, as one run of quads from one texture: a string of characters from
// a font's single image costs one draw instead of one per character. Regions
// reaching outside the image are not drawn. Returns false, having drawn
// nothing, when the driver cannot draw regions exactly like that (for
// example with filtered textures, which blend a region's edge with its
// neighbours); the caller then draws them some other way. Called with no
// regions it draws nothing and tells whether it would draw this image's.
bool BlitImageRegions(DriverImage image, const ImageRegion* regions, int count, PixelRGBA mask);

// Optional, like BlitImageRegions, and the same but stretched: each region's
// pixels are drawn onto the width × height rectangle whose top-left corner is
// the region's (x, y), as TransformBlitImageMask(image, corners, BLEND, mask,
// MULTIPLY) would draw an image holding only that region's pixels. Returns
// false, having drawn nothing, when it cannot draw them exactly like that
// (filtered textures, or a rectangle smaller than a region, which such a
// blit may draw from reduced copies of the image).
bool BlitImageRegionsScaled(DriverImage image, const ImageRegion* regions, int count, int width, int height,
                            PixelRGBA mask);

}  // extern "C"
#pragma GCC visibility pop
