// Surface methods that draw another surface onto this one (plain, masked,
// rotated, zoomed, mapped onto four corners) and the colour-matrix filters.
#include "engine/graphics/color_script.h"
#include "engine/graphics/surface_methods_script.h"
#include "engine/graphics/surface_script.h"

namespace surface_methods {

namespace {

// The mask colour at index and the mask mode after it (MULTIPLY when absent
// or outside the nine modes).
bool ReadMask(ScriptCall& call, unsigned index, PixelRGBA* mask, BlendMode* mode) {
    int value;
    // The colour is required and the mode optional. On false, mode is left unset, so callers must
    // return before using it.
    if (!ArgToColor(call, index, mask) || !OptionalInt(call, index + 1, MULTIPLY, &value)) return false;
    *mode = NarrowMaskMode(value);
    return true;
}

// The source surface and the position after it.
bool ReadSource(ScriptCall& call, CSurface** source, int* x, int* y) {
    // Source and position fill arguments 0 to 2, so whatever a blit adds starts at argument 3.
    return ArgToSurface(call, 0, source) && call.Int(1, x) && call.Int(2, y);
}

// The four corners upper-left, upper-right, lower-right, lower-left as
// (x, y) pairs from argument 1.
bool ReadCorners(ScriptCall& call, int x[4], int y[4]) {
    // Pair i sits at arguments 1 + 2i and 2 + 2i. The last pair, i = 3, reads 7 and 8, so the
    // first free position is 9.
    for (unsigned i = 0; i < 4; ++i) {
        if (!call.Int(1 + 2 * i, &x[i]) || !call.Int(2 + 2 * i, &y[i])) return false;
    }
    return true;
}

}  // namespace

// Every argument is converted before the surface is touched, so a call with a bad argument draws
// nothing. The other methods here keep the same order.
bool ApplyColorFX(ScriptCall& call) {
    int x, y, w, h;
    ColorMatrix m;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h) || !ArgToColorMatrix(call, 4, &m))
        return false;
    ThisSurface(call).ApplyColorFX(x, y, w, h, m);
    return call.Done();
}

// Matrices in the order upper-left, upper-right, lower-left, lower-right.
bool ApplyColorFX4(ScriptCall& call) {
    int x, y, w, h;
    ColorMatrix m[4];
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    // The matrices take arguments 4 to 7. Their order puts lower-left before lower-right, unlike
    // the corners of ReadCorners, which run around the quadrilateral.
    for (unsigned i = 0; i < 4; ++i) {
        if (!ArgToColorMatrix(call, 4 + i, &m[i])) return false;
    }
    ThisSurface(call).ApplyColorFX4(x, y, w, h, m[0], m[1], m[2], m[3]);
    return call.Done();
}

bool BlitSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    if (!ReadSource(call, &source, &x, &y)) return false;
    // The source may be this very surface; CSurface::BlitSurface then draws from a copy.
    ThisSurface(call).BlitSurface(*source, x, y);
    return call.Done();
}

bool BlitMaskSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    PixelRGBA mask;
    BlendMode mode;
    // The mask colour is argument 3 and its optional mode argument 4. ReadMask must come second,
    // as its index counts on the three that ReadSource takes.
    if (!ReadSource(call, &source, &x, &y) || !ReadMask(call, 3, &mask, &mode)) return false;
    ThisSurface(call).BlitMaskSurface(*source, x, y, mask, mode);
    return call.Done();
}

bool RotateBlitSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    double angle;
    // The angle is in radians, since it reaches std::sin and std::cos without conversion.
    if (!ReadSource(call, &source, &x, &y) || !call.Double(3, &angle)) return false;
    ThisSurface(call).RotateBlitSurface(*source, x, y, angle);
    return call.Done();
}

bool RotateBlitMaskSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    double angle;
    PixelRGBA mask;
    BlendMode mode;
    // The angle takes argument 3, which moves the mask colour to 4 and its mode to 5.
    if (!ReadSource(call, &source, &x, &y) || !call.Double(3, &angle) || !ReadMask(call, 4, &mask, &mode)) return false;
    ThisSurface(call).RotateBlitMaskSurface(*source, x, y, angle, mask, mode);
    return call.Done();
}

bool ZoomBlitSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    double factor;
    // The factor is passed on without a range check. A factor of 0 gives an empty quadrilateral,
    // which draws nothing.
    if (!ReadSource(call, &source, &x, &y) || !call.Double(3, &factor)) return false;
    ThisSurface(call).ZoomBlitSurface(*source, x, y, factor);
    return call.Done();
}

bool ZoomBlitMaskSurface(ScriptCall& call) {
    CSurface* source;
    int x, y;
    double factor;
    PixelRGBA mask;
    BlendMode mode;
    // As with the rotated form, the mask follows the number at argument 3.
    if (!ReadSource(call, &source, &x, &y) || !call.Double(3, &factor) || !ReadMask(call, 4, &mask, &mode))
        return false;
    ThisSurface(call).ZoomBlitMaskSurface(*source, x, y, factor, mask, mode);
    return call.Done();
}

bool TransformBlitSurface(ScriptCall& call) {
    CSurface* source;
    int x[4], y[4];
    // ReadSource does not fit here because the corners start right after the source, at argument
    // 1.
    if (!ArgToSurface(call, 0, &source) || !ReadCorners(call, x, y)) return false;
    ThisSurface(call).TransformBlitSurface(*source, x, y);
    return call.Done();
}

bool TransformBlitMaskSurface(ScriptCall& call) {
    CSurface* source;
    int x[4], y[4];
    PixelRGBA mask;
    BlendMode mode;
    // Index 9 is the position after the eight corner coordinates; it must change along with
    // ReadCorners.
    if (!ArgToSurface(call, 0, &source) || !ReadCorners(call, x, y) || !ReadMask(call, 9, &mask, &mode)) return false;
    ThisSurface(call).TransformBlitMaskSurface(*source, x, y, mask, mode);
    return call.Done();
}

}  // namespace surface_methods
