// The exports every stand-in driver (fake_driver.cpp, instant_driver.cpp)
// leaves doing nothing: blits, direct blits and every primitive except
// DrawRectangle and DrawGradientCircle, which each stand-in defines itself.
// Linked into each stand-in module beside its own source.
#include "drivers/common/video_driver.h"

void SetClippingRectangle(int, int, int, int) {}

void BlitImage(DriverImage, int, int, int) {}
void BlitImageMask(DriverImage, int, int, int, PixelRGBA, int) {}
void TransformBlitImage(DriverImage, const int*, const int*, int) {}
void TransformBlitImageMask(DriverImage, const int*, const int*, int, PixelRGBA, int) {}
void UnlockImage(DriverImage, bool) {}

// The pixels are not read, so their number need not match the given size.
void DirectBlit(int, int, int, int, const PixelRGBA*) {}
void DirectTransformBlit(const int*, const int*, int, int, const PixelRGBA*) {}

// The signatures must stay in step with the declarations in video_driver.h when a primitive
// changes.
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
void DrawGradientRectangle(int, int, int, int, const PixelRGBA*) {}
void DrawOutlinedComplex(int, int, int, int, int, int, int, PixelRGBA, int) {}
void DrawFilledComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawGradientComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawOutlinedEllipse(int, int, int, int, PixelRGBA) {}
void DrawFilledEllipse(int, int, int, int, PixelRGBA) {}
void DrawOutlinedCircle(int, int, int, PixelRGBA, int) {}
void DrawFilledCircle(int, int, int, PixelRGBA, int) {}
