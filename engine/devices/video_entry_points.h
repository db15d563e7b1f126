// The 38 driver exports the engine resolves right after loading a driver, in
// the order they are looked up. X(name) is expanded once per export.
#pragma once

// The list is expanded twice: in video.h each name becomes a VideoDriverTable member typed after
// the function's declaration, and in video_binding.cpp a pair of export name and slot address. A
// name added here must therefore be declared in video_driver.h and exported by the driver under
// exactly that spelling, and it becomes compulsory, since LoadVideoDriver refuses a driver that
// lacks it. An optional export such as BlitImageRegions stays out of the list and is looked up
// separately.
#define TALVEK_VIDEO_ENTRY_POINTS(X) \
    X(FlipScreen)                    \
    X(SetClippingRectangle)          \
    X(GetClippingRectangle)          \
    X(CreateImage)                   \
    X(CloneImage)                    \
    X(GrabImage)                     \
    X(DestroyImage)                  \
    X(BlitImage)                     \
    X(BlitImageMask)                 \
    X(TransformBlitImage)            \
    X(TransformBlitImageMask)        \
    X(GetImageWidth)                 \
    X(GetImageHeight)                \
    X(LockImage)                     \
    X(UnlockImage)                   \
    X(DirectBlit)                    \
    X(DirectTransformBlit)           \
    X(DirectGrab)                    \
    X(DrawPoint)                     \
    X(DrawPointSeries)               \
    X(DrawLine)                      \
    X(DrawGradientLine)              \
    X(DrawLineSeries)                \
    X(DrawBezierCurve)               \
    X(DrawTriangle)                  \
    X(DrawGradientTriangle)          \
    X(DrawPolygon)                   \
    X(DrawOutlinedRectangle)         \
    X(DrawRectangle)                 \
    X(DrawGradientRectangle)         \
    X(DrawOutlinedComplex)           \
    X(DrawFilledComplex)             \
    X(DrawGradientComplex)           \
    X(DrawOutlinedEllipse)           \
    X(DrawFilledEllipse)             \
    X(DrawOutlinedCircle)            \
    X(DrawFilledCircle)              \
    X(DrawGradientCircle)
