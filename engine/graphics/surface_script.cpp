/*
 * Makes CSurface usable from scripts, as an object type with methods and as three global functions
 * that create such objects. A handler reads its arguments from the ScriptCall, checks what the
 * drawing code must not be given, and then works on the CSurface that ThisSurface finds behind the
 * calling object. Every new surface leaves through ReturnNewSurface and NewSurfaceObject, which
 * put it under the ownership of a SurfaceRecord. The constant tables tie script names to handlers
 * and help texts, and nothing here is offered to scripts until RegisterSurfaceScript has passed
 * the module on.
 */
#include "engine/graphics/surface_script.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/devices/video.h"
#include "engine/graphics/color_script.h"
#include "engine/graphics/font.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/image_script.h"
#include "engine/graphics/point_script.h"
#include "engine/graphics/surface_methods_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

const ScriptClass& SurfaceClass();

// Methods that reshape the surface return the object itself for chaining;
// the collector learns the pixels' new size.
bool ReturnReshaped(ScriptCall& call) {
    // NativeBytes multiplies the surface's width and height at the time it is asked, so the
    // recount has to follow the reshape. Going from 100 by 50 to 200 by 50, for instance, raises
    // the count from 5000 to 10000 pixels' worth of bytes.
    RecountScriptRecordMemory(&call.This());
    return call.ReturnObject(&call.This());
}

// Ends each handler that makes a surface. The raw pointer goes to a SurfaceRecord whose unique_ptr
// deletes it, so a caller must finish filling the surface or setting its mode first, and must
// neither delete nor use it afterwards. A null object becomes a plain false, with no message added
// here.
bool ReturnNewSurface(ScriptCall& call, CSurface* surface) {
    JSObject* object = NewSurfaceObject(call.cx, surface);
    return object != nullptr && call.ReturnObject(object);
}

// A surface of the given size on the heap, or nullptr when it cannot be made.
CSurface* MakeSurface(CSurface&& value) {
    // Two failures end in the same nullptr: a value that reports itself invalid, and a heap
    // allocation that nothrow turns into null instead of an exception. Callers therefore need a
    // single test.
    if (!value.IsValid()) return nullptr;
    // A named rvalue reference is itself an lvalue, so without std::move the constructor would be
    // asked for a copy.
    return new (std::nothrow) CSurface(std::move(value));
}

// --- Screen -----------------------------------------------------------------------

// Copies the pixels onto the screen; nothing while the frame is skipped.
bool SurfaceBlit(ScriptCall& call) {
    // This test comes before the arguments are read, so during a skipped frame even a call with
    // unusable arguments ends normally.
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    // The chain reads from left to right and stops at the first argument that cannot be read. The
    // locals start uninitialised and may be used only after the whole chain has passed; the other
    // handlers rely on the same pattern.
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    const CSurface& surface = ThisSurface(call);
    // Surfaces with a zero side can exist, since the size checks in this file turn away only
    // negative numbers. For those the driver is not called, and the method still counts as done.
    if (surface.GetWidth() > 0 && surface.GetHeight() > 0)
        GetVideoDriver().DirectBlit(x, y, surface.GetWidth(), surface.GetHeight(), surface.GetPixels());
    return call.Done();
}

bool SurfaceCreateImage(ScriptCall& call) {
    const CSurface& surface = ThisSurface(call);
    DriverImage image = GetVideoDriver().CreateImage(surface.GetWidth(), surface.GetHeight(), PixelsForDriver(surface));
    // A null image is the driver's sign of failure and gets a message here, while a null script
    // object further down is passed on as false without one.
    if (image == nullptr) return call.Fail("Fatal Error: CreateImage() failed");
    JSObject* object = NewImageObject(call.cx, image, true);
    return object != nullptr && call.ReturnObject(object);
}

// --- Pixels -------------------------------------------------------------------------

// Values outside the nine modes are ignored.
bool SurfaceSetBlendMode(ScriptCall& call) {
    int mode;
    if (!call.Int(0, &mode)) return false;
    // The number is tested before the cast, so SetBlendMode receives only values that IsBlendMode
    // accepts. After setBlendMode(9) the surface keeps the mode it had, and the script sees no
    // error.
    if (IsBlendMode(mode)) ThisSurface(call).SetBlendMode(static_cast<BlendMode>(mode));
    return call.Done();
}

bool SurfaceGetPixel(ScriptCall& call) {
    int x, y;
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    const CSurface& surface = ThisSurface(call);
    // A position outside the surface is an error the script gets to see, unlike an unknown blend
    // mode, which is dropped silently. The message carries the size as well, so that the script's
    // author can compare the two.
    if (!surface.Contains(x, y))
        return call.Fail("Invalid coordinates in surface.getPixel() call\n x: %d y: %d w: %d h: %d", x, y,
                         surface.GetWidth(), surface.GetHeight());
    JSObject* color = NewColorObject(call.cx, surface.GetPixel(x, y));
    return color != nullptr && call.ReturnObject(color);
}

bool SurfaceSetPixel(ScriptCall& call) {
    int x, y;
    PixelRGBA color;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !ArgToColor(call, 2, &color)) return false;
    CSurface& surface = ThisSurface(call);
    // The colour has already been read at this point, so a call with both a bad colour and a bad
    // position reports the colour.
    if (!surface.Contains(x, y))
        return call.Fail("Invalid coordinates in surface.setPixel() call\n x: %d y: %d w: %d h: %d", x, y,
                         surface.GetWidth(), surface.GetHeight());
    surface.SetPixel(x, y, color);
    return call.Done();
}

bool SurfaceSetAlpha(ScriptCall& call) {
    int alpha;
    bool all = true;
    // The second argument is read only when the script passed one; otherwise all keeps its initial
    // true. An argument that is present but cannot be read as a flag still fails the call instead
    // of falling back to the default.
    if (!call.Int(0, &alpha) || (call.Count() > 1 && !call.Bool(1, &all))) return false;
    // The number is handed over as the script gave it, without a range check. Going by the low 8
    // bits promised in the method's help text, 256 counts as 0 and -1 as 255.
    ThisSurface(call).SetAlpha(alpha, all);
    return call.Done();
}

bool SurfaceReplaceColor(ScriptCall& call) {
    PixelRGBA old_color, new_color;
    // Both colours are read before any pixel changes, so an unusable second colour leaves the
    // surface as it was.
    if (!ArgToColor(call, 0, &old_color) || !ArgToColor(call, 1, &new_color)) return false;
    ThisSurface(call).ReplaceColor(old_color, new_color);
    return call.Done();
}

// The last match in row-major order as a point, or null.
bool SurfaceFindColor(ScriptCall& call) {
    PixelRGBA color;
    if (!ArgToColor(call, 0, &color)) return false;
    int x, y;
    // Finding nothing is an ordinary result and not an error. The return also has to come before x
    // and y are read, because they are uninitialised until a match has been stored in them.
    if (!ThisSurface(call).FindColor(color, &x, &y)) return call.ReturnNull();
    JSObject* point = NewPointObject(call.cx, x, y);
    return point != nullptr && call.ReturnObject(point);
}

bool SurfaceFloodFill(ScriptCall& call) {
    int x, y;
    PixelRGBA color;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !ArgToColor(call, 2, &color)) return false;
    CSurface& surface = ThisSurface(call);
    // The fill spreads over the colour found at its starting pixel, so a start outside the surface
    // has no area to take and fails the call.
    if (!surface.Contains(x, y)) return call.Fail("floodFill: point outside surface");
    surface.FloodFill(x, y, color);
    return call.Done();
}

// Each table starts as the identity; up to 256 entries of the array that
// hold integers replace it with their low 8 bits.
bool ReadLookupTable(ScriptCall& call, unsigned index, uint8_t table[256]) {
    // JS_GetElement can run script getters and with them the garbage collector. Rooting keeps the
    // array alive and its reference up to date, and the same goes for entry below.
    JS::RootedObject array(call.cx);
    if (!call.Array(index, &array)) return false;
    // Starting from the identity lets a short array change only its own part of the range: [255,
    // 254] maps 0 to 255 and 1 to 254, while the values 2 to 255 stay as they are.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    // The cap keeps the loop from writing past the end of the table: an array of 300 entries has
    // its last 44 left unread.
    const uint32_t length = std::min<uint32_t>(ArrayLength(call.cx, array), 256);
    JS::RootedValue entry(call.cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(call.cx, array, i, &entry)) {
            // A getter that throws leaves its exception pending. It has to be cleared, because the
            // function carries on and may return true, and success with a pending exception would
            // confuse the script engine. The entry keeps its identity value.
            JS_ClearPendingException(call.cx);
            continue;
        }
        // A number held as a double, such as 12.5, is skipped like any other non-integer. The cast
        // wraps rather than clamps, so 256 becomes 0, 300 becomes 44 and -1 becomes 255.
        if (entry.isInt32()) table[i] = static_cast<uint8_t>(entry.toInt32());
    }
    return true;
}

bool SurfaceApplyLookup(ScriptCall& call) {
    int x, y, w, h;
    uint8_t tables[4][256];
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    for (unsigned i = 0; i < 4; ++i) {
        // Arguments 4 to 7 land in tables 0 to 3, in the order red, green, blue, alpha in which
        // ApplyLookup is given them below. An argument that is no usable array ends the call
        // before any pixel is touched.
        if (!ReadLookupTable(call, 4 + i, tables[i])) return false;
    }
    // The rectangle is checked only after the arrays have been read. A getter inside one of them
    // may run script that resizes this very surface, and checks made earlier would then describe a
    // size that no longer holds.
    CSurface& surface = ThisSurface(call);
    if (x < 0) return call.Fail("Invalid x: %d", x);
    if (y < 0) return call.Fail("Invalid y: %d", y);
    // The sum is formed in 64 bits because x + w can overflow an int, for instance with x 10 and w
    // 2147483647. On a surface 64 wide, x 60 with w 4 reaches 64 and passes, while w 5 fails.
    if (int64_t{x} + w > surface.GetWidth()) return call.Fail("Invalid width: %d", w);
    if (int64_t{y} + h > surface.GetHeight()) return call.Fail("Invalid height: %d", h);
    surface.ApplyLookup(x, y, w, h, tables[0], tables[1], tables[2], tables[3]);
    return call.Done();
}

// --- Reshaping ------------------------------------------------------------------------

bool SurfaceRotate(ScriptCall& call) {
    double angle;
    bool grow;
    if (!call.Double(0, &angle) || !call.Bool(1, &grow)) return false;
    // A turn by no finite angle leaves the surface as it is.
    if (std::isfinite(angle) && !ThisSurface(call).Rotate(angle, grow))
        return call.Fail("surface_object.rotate() failed\nOut of memory");
    // This is reached for NaN and infinity too, so a chained call carries on with the unturned
    // surface instead of failing.
    return ReturnReshaped(call);
}

bool SurfaceResize(ScriptCall& call) {
    int w, h;
    if (!call.Int(0, &w) || !call.Int(1, &h)) return false;
    // Only negative sizes are refused; zero on either axis goes through to Resize.
    if (w < 0 || h < 0)
        return call.Fail("surface_object.resize() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    // The driver code reports just success or failure, and failure is shown to the script as lack
    // of memory. The size in the message is the one asked for, not the one the surface has.
    if (!ThisSurface(call).Resize(w, h))
        return call.Fail("surface_object.resize() failed\nOut of memory...\n'%d by %d'", w, h);
    return ReturnReshaped(call);
}

bool SurfaceRescale(ScriptCall& call) {
    int w, h;
    if (!call.Int(0, &w) || !call.Int(1, &h)) return false;
    if (w < 0 || h < 0)
        return call.Fail("surface_object.rescale() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    // Takes the same arguments under the same checks as resize, but the picture is stretched to
    // the new size, where resize crops or extends it.
    if (!ThisSurface(call).Rescale(w, h))
        return call.Fail("surface_object.rescale() failed\nOut of memory...\n'%d by %d'", w, h);
    return ReturnReshaped(call);
}

bool SurfaceFlipHorizontally(ScriptCall& call) {
    // Mirroring keeps the width and height, so neither flip needs a recount of the record's
    // memory. Both end in Done and not ReturnReshaped, which means they cannot be chained as
    // rotate, resize and rescale can.
    ThisSurface(call).FlipHorizontally();
    return call.Done();
}

bool SurfaceFlipVertically(ScriptCall& call) {
    ThisSurface(call).FlipVertically();
    return call.Done();
}

bool SurfaceClone(ScriptCall& call) {
    // Clone returns a temporary, which MakeSurface moves to the heap. The copy then belongs to a
    // script object of its own, independent of how long this one lives.
    CSurface* copy = MakeSurface(ThisSurface(call).Clone());
    if (copy == nullptr) return call.Fail("surface_object.clone() failed\nOut of memory");
    return ReturnNewSurface(call, copy);
}

bool SurfaceCloneSection(ScriptCall& call) {
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    const CSurface& surface = ThisSurface(call);
    // x may equal the width and y the height, which allows an empty section at the far edge. On a
    // surface 64 wide, x 64 with w 0 passes both checks, while x 64 with w 1 is stopped by the
    // next one.
    if (x < 0 || x > surface.GetWidth() || y < 0 || y > surface.GetHeight())
        return call.Fail("surface_object.cloneSection(%d, %d, %d, %d) failed\nInvalid x, y...", x, y, w, h);
    // The negative test is needed beside the sums: x 10 with w -5 adds up to 5, which the
    // comparison with the width alone would accept. The sums are widened to 64 bits so that a huge
    // w cannot wrap round to a small number.
    if (w < 0 || h < 0 || int64_t{x} + w > surface.GetWidth() || int64_t{y} + h > surface.GetHeight())
        return call.Fail("surface_object.cloneSection(%d, %d, %d, %d) failed\nInvalid w, h...\n", x, y, w, h);
    CSurface* section = MakeSurface(surface.CloneSection(x, y, w, h));
    if (section == nullptr)
        return call.Fail("surface_object.cloneSection(%d, %d, %d, %d) failed\nOut of memory", x, y, w, h);
    return ReturnNewSurface(call, section);
}

// Written under images/ in the format the name's extension picks.
bool SurfaceSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // An unacceptable name is a mistake in the script and raises an error. A name that passes but
    // cannot be resolved or written only yields false, so the script can deal with that case
    // itself.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    std::string path;
    // The images/ prefix is added after the check, which has therefore judged the name exactly as
    // the script gave it.
    if (!ResolveGamePath("images/" + filename, &path)) return call.ReturnBool(false);
    return call.ReturnBool(WriteImageFile(ThisSurface(call), path));
}

// Both sizes are read from the surface on each access and not stored in the script object, so they
// follow a resize, a rescale or a growing rotation without any update.
bool SurfaceWidth(ScriptCall& call) { return call.ReturnInt(ThisSurface(call).GetWidth()); }
bool SurfaceHeight(ScriptCall& call) { return call.ReturnInt(ThisSurface(call).GetHeight()); }

namespace m = surface_methods;

// The number in each row equals the count of required parameters in its signature; optional ones
// are left out, so setAlpha has 1 although its handler can read two. Handler, number and text have
// to change together. The texts also quote the messages given to Fail, so rewording an error means
// rewording its row. Rows with m:: use handlers declared in surface_methods_script.h.
const ScriptMethod kSurfaceMethods[] = {
    {"applyColorFX", "vqSurfaceApplyColorFX", 5, m::ApplyColorFX,
     "(x: number, y: number, w: number, h: number, matrix: ColorMatrix): void - Transforms the colours of a "
     "rectangle with a colour matrix."},
    {"applyColorFX4", "vqSurfaceApplyColorFX4", 8, m::ApplyColorFX4,
     "(x: number, y: number, w: number, h: number, upperLeft: ColorMatrix, upperRight: ColorMatrix, "
     "lowerLeft: ColorMatrix, lowerRight: ColorMatrix): void - Colour matrices blended across a rectangle."},
    {"blit", "vqSurfaceBlit", 2, SurfaceBlit,
     "(x: number, y: number): void - Draws the surface on the screen."},
    {"blitSurface", "vqSurfaceBlitSurface", 3, m::BlitSurface,
     "(surface: Surface, x: number, y: number): void - Draws another surface onto this one."},
    {"blitMaskSurface", "vqSurfaceBlitMaskSurface", 4, m::BlitMaskSurface,
     "(surface: Surface, x: number, y: number, mask: Color, maskMode?: BlendMode): void - Draws another "
     "surface tinted with a colour; maskMode (MULTIPLY by default, also for a value outside 0 to 8) is how "
     "the tint applies."},
    {"rotateBlitSurface", "vqSurfaceRotateBlitSurface", 4, m::RotateBlitSurface,
     "(surface: Surface, x: number, y: number, angle: number): void - Draws another surface turned about its "
     "centre."},
    {"rotateBlitMaskSurface", "vqSurfaceRotateBlitMaskSurface", 5, m::RotateBlitMaskSurface,
     "(surface: Surface, x: number, y: number, angle: number, mask: Color, maskMode?: BlendMode): void - "
     "Draws another surface turned and tinted; maskMode as for blitMaskSurface."},
    {"zoomBlitSurface", "vqSurfaceZoomBlitSurface", 4, m::ZoomBlitSurface,
     "(surface: Surface, x: number, y: number, factor: number): void - Draws another surface enlarged or "
     "shrunk."},
    {"zoomBlitMaskSurface", "vqSurfaceZoomBlitMaskSurface", 5, m::ZoomBlitMaskSurface,
     "(surface: Surface, x: number, y: number, factor: number, mask: Color, maskMode?: BlendMode): void - "
     "Draws another surface zoomed and tinted; maskMode as for blitMaskSurface."},
    {"transformBlitSurface", "vqSurfaceTransformBlitSurface", 9, m::TransformBlitSurface,
     "(surface: Surface, x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, "
     "y4: number): void - Draws another surface onto any four corners."},
    {"transformBlitMaskSurface", "vqSurfaceTransformBlitMaskSurface", 10, m::TransformBlitMaskSurface,
     "(surface: Surface, x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, "
     "y4: number, mask: Color, maskMode?: BlendMode): void - As transformBlitSurface, tinted; maskMode as "
     "for blitMaskSurface."},
    {"createImage", "vqSurfaceCreateImage", 0, SurfaceCreateImage,
     "(): Image - An image of the surface, fast to draw. Fails with \"Fatal Error: CreateImage() failed\"."},
    {"setBlendMode", "vqSurfaceSetBlendMode", 1, SurfaceSetBlendMode,
     "(mode: BlendMode): void - How drawing into the surface mixes: BLEND (the default), REPLACE, ADD ...; a "
     "number outside 0 to 8 is ignored."},
    {"getPixel", "vqSurfaceGetPixel", 2, SurfaceGetPixel,
     "(x: number, y: number): Color - A new colour object of the pixel at x, y. Fails with \"Invalid "
     "coordinates in surface.getPixel() call\\n x: ... y: ... w: ... h: ...\"."},
    {"setPixel", "vqSurfaceSetPixel", 3, SurfaceSetPixel,
     "(x: number, y: number, color: Color): void - Draws one pixel. Fails with \"Invalid coordinates in "
     "surface.setPixel() call\\n x: ... y: ... w: ... h: ...\"."},
    {"setAlpha", "vqSurfaceSetAlpha", 1, SurfaceSetAlpha,
     "(alpha: number, all?: Flag): void - Sets the alpha of every pixel to alpha (its low 8 bits); with all "
     "false (true by default) only pixels whose alpha is not 0."},
    {"replaceColor", "vqSurfaceReplaceColor", 2, SurfaceReplaceColor,
     "(oldColor: Color, newColor: Color): void - Replaces every pixel equal to the old colour in all four "
     "channels."},
    {"findColor", "vqSurfaceFindColor", 1, SurfaceFindColor,
     "(color: Color): null | Point - The last pixel of a colour in row order, as {x, y}, or null when there "
     "is none."},
    {"floodFill", "vqSurfaceFloodFill", 3, SurfaceFloodFill,
     "(x: number, y: number, color: Color): void - Fills the area of like colour around a pixel. Fails with "
     "\"floodFill: point outside surface\"."},
    {"pointSeries", "vqSurfacePointSeries", 2, m::PointSeries,
     "(points: Point[], color: Color): void - Draws a pixel at each point of an array of {x, y}. Fails with "
     "\"pointSeries() failed: Not enough points in array\" (empty) or \"pointSeries() failed: Invalid object "
     "at array index ...\"."},
    {"line", "vqSurfaceLine", 5, m::Line,
     "(x1: number, y1: number, x2: number, y2: number, color: Color): void - Draws a line."},
    {"gradientLine", "vqSurfaceGradientLine", 6, m::GradientLine,
     "(x1: number, y1: number, x2: number, y2: number, color1: Color, color2: Color): void - Draws a line "
     "shaded from one colour to the other."},
    {"lineSeries", "vqSurfaceLineSeries", 2, m::LineSeries,
     "(points: Point[], color: Color, type?: number): void - Draws lines through an array of {x, y}: "
     "LINE_MULTIPLE (0, the default) one line per pair (an odd last point is dropped), LINE_STRIP (1), "
     "LINE_LOOP (2; with fewer than 3 points as LINE_MULTIPLE). The type is clamped to 0 to 2. Fails with "
     "\"lineSeries() failed: Not enough points in array\" (fewer than 2) or \"lineSeries() failed: Invalid "
     "object at array index ...\"."},
    {"bezierCurve", "vqSurfaceBezierCurve", 8, m::BezierCurve,
     "(color: Color, step: number, x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, "
     "x4?: number, y4?: number): void - Draws a curve from point 1 to point 3 bent by point 2 (with point 4: "
     "cubic, from point 1 to point 4). step is clamped: 0 or less becomes 0.001, above 1 becomes 1."},
    {"outlinedRectangle", "vqSurfaceOutlinedRectangle", 5, m::OutlinedRectangle,
     "(x: number, y: number, w: number, h: number, color: Color, size?: number): void - Draws a rectangle's "
     "frame size pixels thick (1 by default; a negative size counts as 1)."},
    {"rectangle", "vqSurfaceRectangle", 5, m::Rectangle,
     "(x: number, y: number, w: number, h: number, color: Color): void - Fills a rectangle."},
    {"gradientRectangle", "vqSurfaceGradientRectangle", 8, m::GradientRectangle,
     "(x: number, y: number, w: number, h: number, upperLeft: Color, upperRight: Color, lowerRight: Color, "
     "lowerLeft: Color): void - Fills a shaded rectangle."},
    {"triangle", "vqSurfaceTriangle", 7, m::Triangle,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, color: Color): void - Fills a "
     "triangle."},
    {"gradientTriangle", "vqSurfaceGradientTriangle", 9, m::GradientTriangle,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, color1: Color, color2: Color, "
     "color3: Color): void - Fills a shaded triangle."},
    {"polygon", "vqSurfacePolygon", 2, m::Polygon,
     "(points: Point[], color: Color, invert?: Flag): void - Fills a polygon given as an array of {x, y}; "
     "invert 1 fills the outside (any value but 0 or 1 counts as 0). Fails with \"Polygon() failed: Not "
     "enough points in array\" (fewer than 3) or \"Polygon() failed: Invalid object at array index ...\"."},
    {"outlinedEllipse", "vqSurfaceOutlinedEllipse", 5, m::OutlinedEllipse,
     "(x: number, y: number, rx: number, ry: number, color: Color): void - Draws an ellipse's outline."},
    {"filledEllipse", "vqSurfaceFilledEllipse", 5, m::FilledEllipse,
     "(x: number, y: number, rx: number, ry: number, color: Color): void - Fills an ellipse."},
    {"outlinedCircle", "vqSurfaceOutlinedCircle", 4, m::OutlinedCircle,
     "(x: number, y: number, radius: number, color: Color, antialias?: Flag): void - Draws a circle's "
     "outline."},
    {"filledCircle", "vqSurfaceFilledCircle", 4, m::FilledCircle,
     "(x: number, y: number, radius: number, color: Color, antialias?: Flag): void - Fills a circle."},
    {"gradientCircle", "vqSurfaceGradientCircle", 5, m::GradientCircle,
     "(x: number, y: number, radius: number, innerColor: Color, outerColor: Color, antialias?: Flag): "
     "void - Fills a shaded circle."},
    {"rotate", "vqSurfaceRotate", 2, SurfaceRotate,
     "(angle: number, grow: Flag): Surface - Turns the surface; with grow it gets bigger to keep the "
     "corners. Returns the surface. Fails with \"surface_object.rotate() failed\\nOut of memory\"."},
    {"resize", "vqSurfaceResize", 2, SurfaceResize,
     "(width: number, height: number): Surface - Crops or extends the surface. Returns the surface. Fails "
     "with \"surface_object.resize() failed\\nSurfaces cannot have negative sizes...\\n'... by ...'\" or "
     "\"surface_object.resize() failed\\nOut of memory...\\n'... by ...'\"."},
    {"rescale", "vqSurfaceRescale", 2, SurfaceRescale,
     "(width: number, height: number): Surface - Stretches the surface to a size. Returns the surface. Fails "
     "with \"surface_object.rescale() failed\\nSurfaces cannot have negative sizes...\\n'... by ...'\" or "
     "\"surface_object.rescale() failed\\nOut of memory...\\n'... by ...'\"."},
    {"flipHorizontally", "vqSurfaceFlipHorizontally", 0, SurfaceFlipHorizontally,
     "(): void - Mirrors the surface left to right."},
    {"flipVertically", "vqSurfaceFlipVertically", 0, SurfaceFlipVertically,
     "(): void - Mirrors the surface top to bottom."},
    {"clone", "vqSurfaceClone", 0, SurfaceClone,
     "(): Surface - A copy of the surface. Fails with \"surface_object.clone() failed\\nOut of memory\"."},
    {"cloneSection", "vqSurfaceCloneSection", 4, SurfaceCloneSection,
     "(x: number, y: number, w: number, h: number): Surface - A new surface of a part of this one, which "
     "must lie inside it. Fails with \"surface_object.cloneSection(..., ..., ..., ...) failed\\nInvalid x, "
     "y...\" or \"surface_object.cloneSection(..., ..., ..., ...) failed\\nInvalid w, h...\\n\" or "
     "\"surface_object.cloneSection(..., ..., ..., ...) failed\\nOut of memory\"."},
    {"drawText", "vqSurfaceDrawText", 4, m::DrawText,
     "(font: Font, x: number, y: number, text: string): void - Writes text into the surface."},
    {"drawZoomedText", "vqSurfaceDrawZoomedText", 5, m::DrawZoomedText,
     "(font: Font, x: number, y: number, scale: number, text: string): void - Writes enlarged text into the "
     "surface."},
    {"drawTextBox", "vqSurfaceDrawTextBox", 7, m::DrawTextBox,
     "(font: Font, x: number, y: number, w: number, h: number, offset: number, text: string): void - Writes "
     "word-wrapped text into a box of the surface."},
    {"applyLookup", "vqSurfaceApplyLookup", 8, SurfaceApplyLookup,
     "(x: number, y: number, w: number, h: number, red: number[], green: number[], blue: number[], alpha: "
     "number[]): void - Replaces each channel of a rectangle through a table: an array whose entry i (an "
     "integer, low 8 bits) replaces the value i; entries past 256, missing or not integers keep the value. "
     "Fails with \"Invalid x: ...\" or \"Invalid y: ...\" or \"Invalid width: ...\" or \"Invalid height: "
     "...\"."},
    {"save", "vqSurfaceSave", 1, SurfaceSave,
     "(filename: string): boolean - Writes the surface as a picture into the images folder (the format by "
     "the name's extension, PNG for .png); false when it cannot be written. Fails with \"Invalid path: "
     "'...'\"."},
};

// Only a reading handler is supplied for each size. Scripts change the size through resize,
// rescale or a growing rotate, where memory is recounted.
const ScriptProperty kSurfaceProperties[] = {
    {"width", "vqSurfaceWidth", SurfaceWidth, nullptr, "number - The width in pixels."},
    {"height", "vqSurfaceHeight", SurfaceHeight, nullptr, "number - The height in pixels."},
};

// Stands after both tables because objects in one source file are initialised in the order of
// their definition, and this one takes the tables as arguments. The kind is the same one that
// SurfaceRecord's constructor passes to ScriptRecord, so the two must be changed together.
const ScriptClass kSurfaceClass("surface", kKindSurface, kSurfaceMethods, kSurfaceProperties, "Surface",
                                "Invalid surface object");
const ScriptClass& SurfaceClass() { return kSurfaceClass; }

// --- Global functions -------------------------------------------------------------

// Filled with the colour verbatim, then drawn on in BLEND.
bool CreateSurface(ScriptCall& call) {
    int w, h;
    PixelRGBA color;
    if (!call.Int(0, &w) || !call.Int(1, &h) || !ArgToColor(call, 2, &color)) return false;
    // Zero is allowed here as in resize, so a script can create an empty surface and give it a
    // size later.
    if (w < 0 || h < 0)
        return call.Fail("CreateSurface() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    CSurface* surface = MakeSurface(CSurface(w, h));
    if (surface == nullptr) return call.Fail("CreateSurface() failed!!");
    // Fill stores the colour without mixing, so a colour of alpha 0 yields a fully transparent
    // surface to draw on.
    surface->Fill(color);
    surface->SetBlendMode(BLEND);
    return ReturnNewSurface(call, surface);
}

bool LoadSurface(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // The name is judged before the engine is asked for the file, so a script can tell an
    // unacceptable name from a picture that failed to load by the message.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    IEngine* engine = call.host.engine;
    CSurface* loaded = engine->LoadSurfaceFile(filename);
    if (loaded == nullptr) return call.Fail("Could not load surface '%s'", filename.c_str());
    // The object owns a surface of its own; the buffer goes back to the
    // engine services.
    CSurface* surface = new (std::nothrow) CSurface(std::move(*loaded));
    // Has to come after the move, which still reads from loaded, and before the null test, so that
    // the buffer is given back on the failing path as well. Nothing may use loaded from here on.
    engine->DestroySurfaceBuffer(loaded);
    if (surface == nullptr) return call.Fail("Could not load surface '%s'", filename.c_str());
    // Whatever mode the loaded surface carried, the script receives it in BLEND, the same starting
    // mode that CreateSurface sets.
    surface->SetBlendMode(BLEND);
    return ReturnNewSurface(call, surface);
}

bool GrabSurface(ScriptCall& call) {
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    // Checked once before clipping, so that the message shows the numbers the script passed, and
    // again afterwards, when the clipped size is what counts.
    if (w < 1 || h < 1) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    // All four values are changed in place, so the result can be smaller than requested. A width
    // of 50 at x -10 leaves 40 columns on a wide enough screen, and a script should read the real
    // size from the new surface.
    ClipToScreen(&x, &y, &w, &h);
    // A rectangle wholly off the screen leaves nothing to grab.
    if (w < 1 || h < 1) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    // Allocated only after clipping, because DirectGrab below writes w by h pixels straight into
    // this buffer and the two sizes must agree.
    CSurface* surface = MakeSurface(CSurface(w, h));
    if (surface == nullptr) return call.Fail("GrabSurface() failed!!");
    GetVideoDriver().DirectGrab(x, y, w, h, surface->GetPixels());
    return ReturnNewSurface(call, surface);
}

// These are the ways to obtain a surface without already having one; clone and cloneSection need
// an existing object to be called on.
const ScriptFunction kFunctions[] = {
    {"CreateSurface", 3, CreateSurface, kMinimumArity,
     "(width: number, height: number, color: Color): Surface - A surface of that size filled with the colour "
     "as it is (alpha included), drawn on in BLEND afterwards. Fails with \"CreateSurface() "
     "failed\\nSurfaces cannot have negative sizes...\\n'... by ...'\" or \"CreateSurface() failed!!\"."},
    {"LoadSurface", 1, LoadSurface, kMinimumArity,
     "(filename: string): Surface - A surface from a picture of the game's images folder. Fails with "
     "\"Invalid filename: '...'\" or \"Could not load surface '...'\"."},
    {"GrabSurface", 4, GrabSurface, kMinimumArity,
     "(x: number, y: number, w: number, h: number): Surface - A surface of a part of what has been drawn "
     "this frame, cut at the screen's edges as GrabImage cuts. Fails with \"Invalid width or height: (..., "
     "...)\\n\" when w or h is below 1, or \"GrabSurface() failed!!\" without memory."},
};

const ScriptModule kSurfaceModule(kFunctions);

}  // namespace

// Takes ownership: the record's unique_ptr will delete the surface, so it must come from new and
// have no other owner. It must not be null either, because ThisSurface dereferences the pointer
// without a test, even though NativeBytes would count null as 0 bytes.
JSObject* NewSurfaceObject(JSContext* cx, CSurface* surface) {
    return SurfaceClass().New(cx, new SurfaceRecord(surface));
}

// Lends the surface behind a script argument to the caller. The record remains the owner, so the
// pointer must not be deleted or kept beyond the life of the script object. When the argument is
// not accepted, the result is false and *surface is left unwritten. A script may pass an object to
// its own method, so the pointer can equal the surface being drawn on.
bool ArgToSurface(ScriptCall& call, unsigned index, CSurface** surface) {
    SurfaceRecord* record = nullptr;
    if (!call.Record(index, kSurfaceClass, &record)) return false;
    *surface = record->surface.get();
    return true;
}

// Hands over the address of an object that lives until the program ends, so the pointer may be
// kept. Call this once the program is running and not from another file's static initialiser,
// since the order of initialisation between files is not fixed and the module might not be built
// yet.
void RegisterSurfaceScript() { RegisterScriptModule(&kSurfaceModule); }
