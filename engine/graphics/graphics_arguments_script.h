// Argument readers shared by the screen functions and the image, surface,
// font and window style methods.
#pragma once

#include <cstdint>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/graphics/color_script.h"
#include "engine/graphics/point_script.h"
#include "engine/script/binding_script.h"

// Whether the current frame is skipped. Drawing on the screen then does
// nothing, before its arguments are converted, so bad arguments raise no
// error in a skipped frame.
inline bool FrameSkipped(ScriptCall& call) { return !call.host.frame.ShouldRender(); }

// Optional integer argument index; fallback when absent.
inline bool OptionalInt(ScriptCall& call, unsigned index, int fallback, int* out) {
    *out = fallback;
    return call.Count() <= index || call.Int(index, out);
}

// count integer (colour) arguments from index first on.
inline bool ReadInts(ScriptCall& call, unsigned first, unsigned count, int* out) {
    for (unsigned i = 0; i < count; ++i) {
        if (!call.Int(first + i, &out[i])) return false;
    }
    return true;
}

inline bool ReadColors(ScriptCall& call, unsigned first, unsigned count, PixelRGBA* out) {
    for (unsigned i = 0; i < count; ++i) {
        if (!ArgToColor(call, first + i, &out[i])) return false;
    }
    return true;
}

// The points of an array with at least min_count elements; the messages
// start with what ("PointSeries() failed").
inline bool ReadPoints(ScriptCall& call, JS::HandleObject array, uint32_t min_count, const char* what,
                       std::vector<DriverPoint>* points) {
    if (ArrayLength(call.cx, array) < min_count) return call.Fail("%s: Not enough points in array", what);
    const int bad = ArrayToPoints(call.cx, array, points);
    if (bad >= 0) return call.Fail("%s: Invalid object at array index %d", what, bad);
    return true;
}
