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

// Methods that reshape the surface return the object itself for chaining.
bool ReturnThis(ScriptCall& call) { return call.ReturnObject(&call.This()); }

bool ReturnNewSurface(ScriptCall& call, CSurface* surface) {
    JSObject* object = NewSurfaceObject(call.cx, surface);
    return object != nullptr && call.ReturnObject(object);
}

// A surface of the given size on the heap, or nullptr when it cannot be made.
CSurface* MakeSurface(CSurface&& value) {
    if (!value.IsValid()) return nullptr;
    return new (std::nothrow) CSurface(std::move(value));
}

// --- Screen -----------------------------------------------------------------------

// Copies the pixels onto the screen; nothing while the frame is skipped.
bool SurfaceBlit(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    const CSurface& surface = ThisSurface(call);
    if (surface.GetWidth() > 0 && surface.GetHeight() > 0)
        GetVideoDriver().DirectBlit(x, y, surface.GetWidth(), surface.GetHeight(), surface.GetPixels());
    return call.Done();
}

bool SurfaceCreateImage(ScriptCall& call) {
    const CSurface& surface = ThisSurface(call);
    DriverImage image = GetVideoDriver().CreateImage(surface.GetWidth(), surface.GetHeight(), PixelsForDriver(surface));
    if (image == nullptr) return call.Fail("Fatal Error: CreateImage() failed");
    JSObject* object = NewImageObject(call.cx, image, true);
    return object != nullptr && call.ReturnObject(object);
}

// --- Pixels -------------------------------------------------------------------------

// Values outside the nine modes are ignored.
bool SurfaceSetBlendMode(ScriptCall& call) {
    int mode;
    if (!call.Int(0, &mode)) return false;
    if (IsBlendMode(mode)) ThisSurface(call).SetBlendMode(static_cast<BlendMode>(mode));
    return call.Done();
}

bool SurfaceGetPixel(ScriptCall& call) {
    int x, y;
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    const CSurface& surface = ThisSurface(call);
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
    if (!surface.Contains(x, y))
        return call.Fail("Invalid coordinates in surface.setPixel() call\n x: %d y: %d w: %d h: %d", x, y,
                         surface.GetWidth(), surface.GetHeight());
    surface.SetPixel(x, y, color);
    return call.Done();
}

bool SurfaceSetAlpha(ScriptCall& call) {
    int alpha;
    bool all = true;
    if (!call.Int(0, &alpha) || (call.Count() > 1 && !call.Bool(1, &all))) return false;
    ThisSurface(call).SetAlpha(alpha, all);
    return call.Done();
}

bool SurfaceReplaceColor(ScriptCall& call) {
    PixelRGBA old_color, new_color;
    if (!ArgToColor(call, 0, &old_color) || !ArgToColor(call, 1, &new_color)) return false;
    ThisSurface(call).ReplaceColor(old_color, new_color);
    return call.Done();
}

// The last match in row-major order as a point, or null.
bool SurfaceFindColor(ScriptCall& call) {
    PixelRGBA color;
    if (!ArgToColor(call, 0, &color)) return false;
    int x, y;
    if (!ThisSurface(call).FindColor(color, &x, &y)) return call.ReturnNull();
    JSObject* point = NewPointObject(call.cx, x, y);
    return point != nullptr && call.ReturnObject(point);
}

bool SurfaceFloodFill(ScriptCall& call) {
    int x, y;
    PixelRGBA color;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !ArgToColor(call, 2, &color)) return false;
    CSurface& surface = ThisSurface(call);
    if (!surface.Contains(x, y)) return call.Fail("floodFill: point outside surface");
    surface.FloodFill(x, y, color);
    return call.Done();
}

// Each table starts as the identity; up to 256 entries of the array that
// hold integers replace it with their low 8 bits.
bool ReadLookupTable(ScriptCall& call, unsigned index, uint8_t table[256]) {
    JS::RootedObject array(call.cx);
    if (!call.Array(index, &array)) return false;
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    const uint32_t length = std::min<uint32_t>(ArrayLength(call.cx, array), 256);
    JS::RootedValue entry(call.cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(call.cx, array, i, &entry)) {
            JS_ClearPendingException(call.cx);
            continue;
        }
        if (entry.isInt32()) table[i] = static_cast<uint8_t>(entry.toInt32());
    }
    return true;
}

bool SurfaceApplyLookup(ScriptCall& call) {
    int x, y, w, h;
    uint8_t tables[4][256];
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    for (unsigned i = 0; i < 4; ++i) {
        if (!ReadLookupTable(call, 4 + i, tables[i])) return false;
    }
    CSurface& surface = ThisSurface(call);
    if (x < 0) return call.Fail("Invalid x: %d", x);
    if (y < 0) return call.Fail("Invalid y: %d", y);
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
    return ReturnThis(call);
}

bool SurfaceResize(ScriptCall& call) {
    int w, h;
    if (!call.Int(0, &w) || !call.Int(1, &h)) return false;
    if (w < 0 || h < 0)
        return call.Fail("surface_object.resize() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    if (!ThisSurface(call).Resize(w, h))
        return call.Fail("surface_object.resize() failed\nOut of memory...\n'%d by %d'", w, h);
    return ReturnThis(call);
}

bool SurfaceRescale(ScriptCall& call) {
    int w, h;
    if (!call.Int(0, &w) || !call.Int(1, &h)) return false;
    if (w < 0 || h < 0)
        return call.Fail("surface_object.rescale() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    if (!ThisSurface(call).Rescale(w, h))
        return call.Fail("surface_object.rescale() failed\nOut of memory...\n'%d by %d'", w, h);
    return ReturnThis(call);
}

bool SurfaceFlipHorizontally(ScriptCall& call) {
    ThisSurface(call).FlipHorizontally();
    return call.Done();
}

bool SurfaceFlipVertically(ScriptCall& call) {
    ThisSurface(call).FlipVertically();
    return call.Done();
}

bool SurfaceClone(ScriptCall& call) {
    CSurface* copy = MakeSurface(ThisSurface(call).Clone());
    if (copy == nullptr) return call.Fail("surface_object.clone() failed\nOut of memory");
    return ReturnNewSurface(call, copy);
}

bool SurfaceCloneSection(ScriptCall& call) {
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    const CSurface& surface = ThisSurface(call);
    if (x < 0 || x > surface.GetWidth() || y < 0 || y > surface.GetHeight())
        return call.Fail("surface_object.cloneSection(%d, %d, %d, %d) failed\nInvalid x, y...", x, y, w, h);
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
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    std::string path;
    if (!ResolveGamePath("images/" + filename, &path)) return call.ReturnBool(false);
    return call.ReturnBool(WriteImageFile(ThisSurface(call), path));
}

bool SurfaceWidth(ScriptCall& call) { return call.ReturnInt(ThisSurface(call).GetWidth()); }
bool SurfaceHeight(ScriptCall& call) { return call.ReturnInt(ThisSurface(call).GetHeight()); }

namespace m = surface_methods;

const ScriptMethod kSurfaceMethods[] = {
    {"applyColorFX", "vqSurfaceApplyColorFX", 5, m::ApplyColorFX},
    {"applyColorFX4", "vqSurfaceApplyColorFX4", 8, m::ApplyColorFX4},
    {"blit", "vqSurfaceBlit", 2, SurfaceBlit},
    {"blitSurface", "vqSurfaceBlitSurface", 3, m::BlitSurface},
    {"blitMaskSurface", "vqSurfaceBlitMaskSurface", 4, m::BlitMaskSurface},
    {"rotateBlitSurface", "vqSurfaceRotateBlitSurface", 4, m::RotateBlitSurface},
    {"rotateBlitMaskSurface", "vqSurfaceRotateBlitMaskSurface", 5, m::RotateBlitMaskSurface},
    {"zoomBlitSurface", "vqSurfaceZoomBlitSurface", 4, m::ZoomBlitSurface},
    {"zoomBlitMaskSurface", "vqSurfaceZoomBlitMaskSurface", 5, m::ZoomBlitMaskSurface},
    {"transformBlitSurface", "vqSurfaceTransformBlitSurface", 9, m::TransformBlitSurface},
    {"transformBlitMaskSurface", "vqSurfaceTransformBlitMaskSurface", 10, m::TransformBlitMaskSurface},
    {"createImage", "vqSurfaceCreateImage", 0, SurfaceCreateImage},
    {"setBlendMode", "vqSurfaceSetBlendMode", 1, SurfaceSetBlendMode},
    {"getPixel", "vqSurfaceGetPixel", 2, SurfaceGetPixel},
    {"setPixel", "vqSurfaceSetPixel", 3, SurfaceSetPixel},
    {"setAlpha", "vqSurfaceSetAlpha", 1, SurfaceSetAlpha},
    {"replaceColor", "vqSurfaceReplaceColor", 2, SurfaceReplaceColor},
    {"findColor", "vqSurfaceFindColor", 1, SurfaceFindColor},
    {"floodFill", "vqSurfaceFloodFill", 3, SurfaceFloodFill},
    {"pointSeries", "vqSurfacePointSeries", 2, m::PointSeries},
    {"line", "vqSurfaceLine", 5, m::Line},
    {"gradientLine", "vqSurfaceGradientLine", 6, m::GradientLine},
    {"lineSeries", "vqSurfaceLineSeries", 2, m::LineSeries},
    {"bezierCurve", "vqSurfaceBezierCurve", 8, m::BezierCurve},
    {"outlinedRectangle", "vqSurfaceOutlinedRectangle", 5, m::OutlinedRectangle},
    {"rectangle", "vqSurfaceRectangle", 5, m::Rectangle},
    {"gradientRectangle", "vqSurfaceGradientRectangle", 8, m::GradientRectangle},
    {"triangle", "vqSurfaceTriangle", 7, m::Triangle},
    {"gradientTriangle", "vqSurfaceGradientTriangle", 9, m::GradientTriangle},
    {"polygon", "vqSurfacePolygon", 2, m::Polygon},
    {"outlinedEllipse", "vqSurfaceOutlinedEllipse", 5, m::OutlinedEllipse},
    {"filledEllipse", "vqSurfaceFilledEllipse", 5, m::FilledEllipse},
    {"outlinedCircle", "vqSurfaceOutlinedCircle", 4, m::OutlinedCircle},
    {"filledCircle", "vqSurfaceFilledCircle", 4, m::FilledCircle},
    {"gradientCircle", "vqSurfaceGradientCircle", 5, m::GradientCircle},
    {"rotate", "vqSurfaceRotate", 2, SurfaceRotate},
    {"resize", "vqSurfaceResize", 2, SurfaceResize},
    {"rescale", "vqSurfaceRescale", 2, SurfaceRescale},
    {"flipHorizontally", "vqSurfaceFlipHorizontally", 0, SurfaceFlipHorizontally},
    {"flipVertically", "vqSurfaceFlipVertically", 0, SurfaceFlipVertically},
    {"clone", "vqSurfaceClone", 0, SurfaceClone},
    {"cloneSection", "vqSurfaceCloneSection", 4, SurfaceCloneSection},
    {"drawText", "vqSurfaceDrawText", 4, m::DrawText},
    {"drawZoomedText", "vqSurfaceDrawZoomedText", 5, m::DrawZoomedText},
    {"drawTextBox", "vqSurfaceDrawTextBox", 7, m::DrawTextBox},
    {"applyLookup", "vqSurfaceApplyLookup", 8, SurfaceApplyLookup},
    {"save", "vqSurfaceSave", 1, SurfaceSave},
};

const ScriptProperty kSurfaceProperties[] = {
    {"width", "vqSurfaceWidth", SurfaceWidth, nullptr},
    {"height", "vqSurfaceHeight", SurfaceHeight, nullptr},
};

const ScriptClass kSurfaceClass("surface", kKindSurface, kSurfaceMethods, kSurfaceProperties, "Surface",
                                "Invalid surface object");
const ScriptClass& SurfaceClass() { return kSurfaceClass; }

// --- Global functions -------------------------------------------------------------

// Filled with the colour verbatim, then drawn on in BLEND.
bool CreateSurface(ScriptCall& call) {
    int w, h;
    PixelRGBA color;
    if (!call.Int(0, &w) || !call.Int(1, &h) || !ArgToColor(call, 2, &color)) return false;
    if (w < 0 || h < 0)
        return call.Fail("CreateSurface() failed\nSurfaces cannot have negative sizes...\n'%d by %d'", w, h);
    CSurface* surface = MakeSurface(CSurface(w, h));
    if (surface == nullptr) return call.Fail("CreateSurface() failed!!");
    surface->Fill(color);
    surface->SetBlendMode(BLEND);
    return ReturnNewSurface(call, surface);
}

bool LoadSurface(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    IEngine* engine = call.host.engine;
    CSurface* loaded = engine->LoadSurfaceFile(filename);
    if (loaded == nullptr) return call.Fail("Could not load surface '%s'", filename.c_str());
    // The object owns a surface of its own; the buffer goes back to the
    // engine services.
    CSurface* surface = new (std::nothrow) CSurface(std::move(*loaded));
    engine->DestroySurfaceBuffer(loaded);
    if (surface == nullptr) return call.Fail("Could not load surface '%s'", filename.c_str());
    surface->SetBlendMode(BLEND);
    return ReturnNewSurface(call, surface);
}

bool GrabSurface(ScriptCall& call) {
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    if (w < 1 || h < 1) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    ClipToScreen(&x, &y, &w, &h);
    // A rectangle wholly off the screen leaves nothing to grab.
    if (w < 1 || h < 1) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    CSurface* surface = MakeSurface(CSurface(w, h));
    if (surface == nullptr) return call.Fail("GrabSurface() failed!!");
    GetVideoDriver().DirectGrab(x, y, w, h, surface->GetPixels());
    return ReturnNewSurface(call, surface);
}

const ScriptFunction kFunctions[] = {
    {"CreateSurface", 3, CreateSurface},
    {"LoadSurface", 1, LoadSurface},
    {"GrabSurface", 4, GrabSurface},
};

const ScriptModule kSurfaceModule(kFunctions);

}  // namespace

JSObject* NewSurfaceObject(JSContext* cx, CSurface* surface) {
    return SurfaceClass().New(cx, new SurfaceRecord(surface));
}

bool ArgToSurface(ScriptCall& call, unsigned index, CSurface** surface) {
    SurfaceRecord* record = nullptr;
    if (!call.Record(index, kSurfaceClass, &record)) return false;
    *surface = record->surface.get();
    return true;
}

void RegisterSurfaceScript() { RegisterScriptModule(&kSurfaceModule); }
