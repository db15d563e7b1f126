// The surface object's record and the method works that live outside
// surface_script.cpp (one file per family: drawing primitives and text,
// transfers and colour matrices). surface_script.cpp holds the method table.
#pragma once

#include <memory>

#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/surface.h"
#include "engine/script/binding_script.h"

struct SurfaceRecord : ScriptRecord {
    explicit SurfaceRecord(CSurface* owned) : ScriptRecord(kKindSurface), surface(owned) {}
    size_t NativeBytes() const override {
        return surface ? static_cast<size_t>(surface->GetWidth()) * surface->GetHeight() * sizeof(PixelRGBA) : 0;
    }
    std::unique_ptr<CSurface> surface;
};

inline CSurface& ThisSurface(ScriptCall& call) { return *call.Self<SurfaceRecord>().surface; }

namespace surface_methods {

// Drawing primitives and text (surface_drawing_script.cpp).
bool PointSeries(ScriptCall& call);
bool Line(ScriptCall& call);
bool GradientLine(ScriptCall& call);
bool LineSeries(ScriptCall& call);
bool BezierCurve(ScriptCall& call);
bool OutlinedRectangle(ScriptCall& call);
bool Rectangle(ScriptCall& call);
bool GradientRectangle(ScriptCall& call);
bool Triangle(ScriptCall& call);
bool GradientTriangle(ScriptCall& call);
bool Polygon(ScriptCall& call);
bool OutlinedEllipse(ScriptCall& call);
bool FilledEllipse(ScriptCall& call);
bool OutlinedCircle(ScriptCall& call);
bool FilledCircle(ScriptCall& call);
bool GradientCircle(ScriptCall& call);
bool DrawText(ScriptCall& call);
bool DrawZoomedText(ScriptCall& call);
bool DrawTextBox(ScriptCall& call);

// Transfers from other surfaces and colour matrices (surface_transfer_script.cpp).
bool ApplyColorFX(ScriptCall& call);
bool ApplyColorFX4(ScriptCall& call);
bool BlitSurface(ScriptCall& call);
bool BlitMaskSurface(ScriptCall& call);
bool RotateBlitSurface(ScriptCall& call);
bool RotateBlitMaskSurface(ScriptCall& call);
bool ZoomBlitSurface(ScriptCall& call);
bool ZoomBlitMaskSurface(ScriptCall& call);
bool TransformBlitSurface(ScriptCall& call);
bool TransformBlitMaskSurface(ScriptCall& call);

}  // namespace surface_methods
