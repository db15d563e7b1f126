/*
 * Puts driver images into the hands of scripts: a record holds the driver image, whether the
 * object owns it, and its size, and the methods draw it through the video driver table. A drawing
 * method reads its arguments, narrows the modes to ones a driver can blend, works out corners
 * where it needs them and then makes one driver call. Images come from a file, from the screen or
 * from the engine's arrows, and all three ways end in NewImageObject, the one place that makes a
 * record. Ownership is settled there and decides whether the destructor frees the driver image.
 */
#include "engine/graphics/image_script.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/devices/video.h"
#include "engine/graphics/color_script.h"
#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

// The native half of an image object. Its kind must stay the one kImageClass is built with,
// because ImageOfObject casts a record of that class straight to this type.
struct ImageRecord : ScriptRecord {
    ImageRecord(DriverImage held, bool owned, int w, int h)
        : ScriptRecord(kKindImage), image(held), owns(owned), width(w), height(h) {}
    ~ImageRecord() override {
        // An image that is not owned still belongs to someone else and must survive the object.
        // The driver table may also lack a DestroyImage entry, so the pointer is tested before the
        // call.
        if (owns && image != nullptr && GetVideoDriver().DestroyImage != nullptr) GetVideoDriver().DestroyImage(image);
    }
    // An image the object does not own is counted by its owner, if at all.
    size_t NativeBytes() const override { return owns && image != nullptr ? DriverImageBytes(width, height) : 0; }

    DriverImage image;
    bool owns;
    // The size is copied from the driver once, at creation. The properties, the corner
    // calculations and NativeBytes all use this copy, which holds good because an image is never
    // changed.
    int width;
    int height;
};

ImageRecord& Self(ScriptCall& call) { return call.Self<ImageRecord>(); }

// Drivers blend images in BLEND, ADD, SUBTRACT and MULTIPLY only; every other
// mode draws as BLEND. Masks combine by ADD, SUBTRACT or MULTIPLY.
int NarrowImageMode(int mode) { return mode == ADD || mode == SUBTRACT || mode == MULTIPLY ? mode : BLEND; }
// BLEND has no meaning for a mask, so it turns into MULTIPLY here like any other unlisted mode,
// whereas NarrowImageMode falls back to BLEND.
int NarrowImageMaskMode(int mode) { return mode == ADD || mode == SUBTRACT ? mode : MULTIPLY; }

// The blend mode at index and the mask colour and mask mode after it.
struct MaskArguments {
    PixelRGBA mask;
    int mode;
    int mask_mode;
};
// The colour is required and stands at mask_index, followed by the optional blend mode and the
// optional mask mode. With mask_index 2, as in blitMask, these are arguments 2, 3 and 4. On false,
// out may be partly filled and must not be used.
bool ReadMask(ScriptCall& call, unsigned mask_index, MaskArguments* out) {
    if (!ArgToColor(call, mask_index, &out->mask) || !OptionalInt(call, mask_index + 1, BLEND, &out->mode) ||
        !OptionalInt(call, mask_index + 2, MULTIPLY, &out->mask_mode))
        return false;
    // Narrowing happens here once, so the masked drawing methods can pass both modes straight to
    // the driver.
    out->mode = NarrowImageMode(out->mode);
    out->mask_mode = NarrowImageMaskMode(out->mask_mode);
    return true;
}


bool ImageBlit(ScriptCall& call) {
    // A skipped frame ends the call before any argument is read, so wrong arguments go unnoticed
    // in that frame. The other drawing methods begin the same way.
    if (FrameSkipped(call)) return call.Done();
    int x, y, mode;
    // Reading stops at the first argument that fails, before the driver is called, so a bad call
    // draws nothing.
    if (!call.Int(0, &x) || !call.Int(1, &y) || !OptionalInt(call, 2, BLEND, &mode)) return false;
    GetVideoDriver().BlitImage(Self(call).image, x, y, NarrowImageMode(mode));
    return call.Done();
}

bool ImageBlitMask(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    MaskArguments m;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !ReadMask(call, 2, &m)) return false;
    GetVideoDriver().BlitImageMask(Self(call).image, x, y, m.mode, m.mask, m.mask_mode);
    return call.Done();
}

// rotateBlit and zoomBlit: the image onto the corners that kCorners makes
// from x, y, the image's size and the angle or factor at index 2.
using CornerMaker = void (*)(int x, int y, int w, int h, double value, int cx[4], int cy[4]);

// The corner function is a template argument, so each instance is a plain function that fits the
// method table, and rotation and zoom share one body.
template <CornerMaker kCorners>
bool ImageCornerBlit(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y, mode;
    double value;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Double(2, &value) || !OptionalInt(call, 3, BLEND, &mode))
        return false;
    const ImageRecord& self = Self(call);
    int cx[4], cy[4];
    // The corners come from the size kept in the record. The driver then only has to map the image
    // onto four points, so it needs no rotate or zoom call of its own.
    kCorners(x, y, self.width, self.height, value, cx, cy);
    GetVideoDriver().TransformBlitImage(self.image, cx, cy, NarrowImageMode(mode));
    return call.Done();
}

// As ImageCornerBlit, but the mask colour takes index 3, after x, y and the value, which moves the
// blend mode to 4 and the mask mode to 5.
template <CornerMaker kCorners>
bool ImageCornerBlitMask(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    double value;
    MaskArguments m;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Double(2, &value) || !ReadMask(call, 3, &m)) return false;
    const ImageRecord& self = Self(call);
    int cx[4], cy[4];
    kCorners(x, y, self.width, self.height, value, cx, cy);
    GetVideoDriver().TransformBlitImageMask(self.image, cx, cy, m.mode, m.mask, m.mask_mode);
    return call.Done();
}

// The corners upper-left, upper-right, lower-right, lower-left as four
// (x, y) argument pairs from index 0.
bool ReadCorners(ScriptCall& call, int x[4], int y[4]) {
    // Corner i takes arguments 2i and 2i + 1: the lower-right corner, i = 2, is read from
    // arguments 4 and 5. The order matters, since the driver gets the arrays as they are.
    for (unsigned i = 0; i < 4; ++i) {
        if (!call.Int(2 * i, &x[i]) || !call.Int(2 * i + 1, &y[i])) return false;
    }
    return true;
}

bool ImageTransformBlit(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x[4], y[4], mode;
    // Four corners use up arguments 0 to 7, so the optional mode follows at 8. In the masked form
    // the colour stands there instead.
    if (!ReadCorners(call, x, y) || !OptionalInt(call, 8, BLEND, &mode)) return false;
    GetVideoDriver().TransformBlitImage(Self(call).image, x, y, NarrowImageMode(mode));
    return call.Done();
}

bool ImageTransformBlitMask(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x[4], y[4];
    MaskArguments m;
    if (!ReadCorners(call, x, y) || !ReadMask(call, 8, &m)) return false;
    GetVideoDriver().TransformBlitImageMask(Self(call).image, x, y, m.mode, m.mask, m.mask_mode);
    return call.Done();
}

// A surface with a copy of the image's pixels; the image stays unchanged.
bool ImageCreateSurface(ScriptCall& call) {
    const VideoDriverTable& driver = GetVideoDriver();
    DriverImage image = Self(call).image;
    const int width = driver.GetImageWidth(image);
    const int height = driver.GetImageHeight(image);
    // The pixels are reached through a lock, and every path after a successful lock must pass the
    // UnlockImage below. No return may be added between the two.
    const PixelRGBA* pixels = driver.LockImage(image);
    if (pixels == nullptr) return call.Fail("createSurface() failed!!");
    // The surface has to be built while the lock is held, because it reads the locked pixels. The
    // non-throwing new turns a lack of memory into a null pointer, so the image is still unlocked
    // and the script gets an ordinary failure.
    std::unique_ptr<CSurface> surface(new (std::nothrow) CSurface(width, height, pixels));
    driver.UnlockImage(image, false);
    // Two failures are caught together: no surface object at all, and one that was made but is not
    // valid. In the second case the unique_ptr frees it.
    if (surface == nullptr || !surface->IsValid()) return call.Fail("createSurface() failed!!");
    // release() ends this function's ownership, so the surface must not be touched or freed here
    // afterwards.
    JSObject* object = NewSurfaceObject(call.cx, surface.release());
    return object != nullptr && call.ReturnObject(object);
}

// Images are not copied: the driver's CloneImage is there if a copy is ever
// wanted.
bool ImageClone(ScriptCall& call) { return call.ReturnNull(); }

bool ImageWidth(ScriptCall& call) { return call.ReturnInt(Self(call).width); }
bool ImageHeight(ScriptCall& call) { return call.ReturnInt(Self(call).height); }

// The number in a row counts the arguments the method cannot do without: blitMask has 3 for x, y
// and the colour, and transformBlitMask 9 for eight coordinates and the colour. Keep it in step
// with the indexes the function reads.
const ScriptMethod kImageMethods[] = {
    {"blit", "vqImageBlit", 2, ImageBlit,
     "(x: number, y: number, mode?: BlendMode): void - Draws the image; ADD, SUBTRACT and MULTIPLY mix it "
     "with the screen."},
    {"blitMask", "vqImageBlitMask", 3, ImageBlitMask,
     "(x: number, y: number, mask: Color, mode?: BlendMode, maskMode?: BlendMode): void - Draws the image "
     "tinted with a colour; maskMode (MULTIPLY by default) is how the tint applies."},
    {"rotateBlit", "vqImageRotateBlit", 3, ImageCornerBlit<RotationCorners>,
     "(x: number, y: number, angle: number, mode?: BlendMode): void - Draws the image turned about its "
     "centre."},
    {"rotateBlitMask", "vqImageRotateBlitMask", 4, ImageCornerBlitMask<RotationCorners>,
     "(x: number, y: number, angle: number, mask: Color, mode?: BlendMode, maskMode?: BlendMode): void - "
     "Draws the image turned and tinted."},
    {"zoomBlit", "vqImageZoomBlit", 3, ImageCornerBlit<ZoomCorners>,
     "(x: number, y: number, factor: number, mode?: BlendMode): void - Draws the image enlarged or shrunk."},
    {"zoomBlitMask", "vqImageZoomBlitMask", 4, ImageCornerBlitMask<ZoomCorners>,
     "(x: number, y: number, factor: number, mask: Color, mode?: BlendMode, maskMode?: BlendMode): void - "
     "Draws the image zoomed and tinted."},
    {"transformBlit", "vqImageTransformBlit", 8, ImageTransformBlit,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, y4: number, "
     "mode?: BlendMode): void - Draws the image onto any four corners."},
    {"transformBlitMask", "vqImageTransformBlitMask", 9, ImageTransformBlitMask,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, x4: number, y4: number, mask: "
     "Color, mode?: BlendMode, maskMode?: BlendMode): void - As transformBlit, tinted."},
    {"createSurface", "vqImageCreateSurface", 0, ImageCreateSurface,
     "(): Surface - A surface with a copy of the image's pixels. Fails with \"createSurface() failed!!\"."},
    {"clone", "vqImageClone", 0, ImageClone,
     "(): null - Gives null: images are not copied (copy one through createSurface and createImage)."},
};

const ScriptProperty kImageProperties[] = {
    {"width", "vqImageWidth", ImageWidth, nullptr, "number - The width in pixels."},
    {"height", "vqImageHeight", ImageHeight, nullptr, "number - The height in pixels."},
};

const ScriptClass kImageClass("image", kKindImage, kImageMethods, kImageProperties, "Image", "Invalid image object");

// For images the script is to own. If no object can be made, NewImageObject has already destroyed
// the image, so there is nothing to free here.
bool ReturnImage(ScriptCall& call, DriverImage image) {
    JSObject* object = NewImageObject(call.cx, image, true);
    return object != nullptr && call.ReturnObject(object);
}

// --- Global functions -------------------------------------------------------------

bool LoadImage(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // The name is checked before the engine is asked for the file, so an invalid name and a file
    // that fails to load give different messages.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    DriverImage image = call.host.engine->LoadImageFile(filename);
    if (image == nullptr) return call.Fail("Could not load image '%s'", filename.c_str());
    return ReturnImage(call, image);
}

bool GrabImage(ScriptCall& call) {
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    // The size is tested before clipping so that a size the script itself gave as 0 or less is
    // reported with the script's own numbers.
    if (w <= 0 || h <= 0) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    // Any later failure reports the clipped size. On a screen 320 wide, x = 400 and w = 50 give a
    // right edge of 320 and a left edge of 400, so the message shows a width of -80.
    ClipToScreen(&x, &y, &w, &h);
    // A rectangle wholly off the screen leaves nothing to grab.
    if (w <= 0 || h <= 0) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    DriverImage image = GetVideoDriver().GrabImage(x, y, w, h);
    if (image == nullptr) return call.Fail("Invalid width or height: (%d, %d)\n", w, h);
    return ReturnImage(call, image);
}

// The per-run arrow images belong to the engine services.
template <DriverImage (IEngine::*kArrow)()>
bool GetSystemArrowImage(ScriptCall& call) {
    // kArrow is a pointer to a member function fixed at compile time, which lets one body serve
    // the three arrow functions. A missing arrow is not an error: the script gets null.
    DriverImage image = (call.host.engine->*kArrow)();
    if (image == nullptr) return call.ReturnNull();
    // The false leaves the arrow with the engine services. Each call wraps the same driver image
    // in a new object, so owning it would destroy the arrow with the first object collected.
    JSObject* object = NewImageObject(call.cx, image, false);
    return object != nullptr && call.ReturnObject(object);
}

const ScriptFunction kFunctions[] = {
    {"LoadImage", 1, LoadImage, kMinimumArity,
     "(filename: string): Image - An image from the game's images folder (PNG, JPEG, BMP, PCX, TGA and the "
     "other formats of the guide). Fails with \"Invalid filename: '...'\" or \"Could not load image '...'\"."},
    {"GrabImage", 4, GrabImage, kMinimumArity,
     "(x: number, y: number, w: number, h: number): Image - An image of a part of what has been drawn this "
     "frame; a rectangle reaching past the screen's edges is cut there. Fails with \"Invalid width or "
     "height: (..., ...)\\n\" when w or h is 0 or less."},
    {"GetSystemArrow", 0, GetSystemArrowImage<&IEngine::GetSystemArrowImage>, kMinimumArity,
     "(): null | Image - The system's arrow image (a menu cursor), or null when the system folder has none."},
    {"GetSystemUpArrow", 0, GetSystemArrowImage<&IEngine::GetSystemUpArrowImage>, kMinimumArity,
     "(): null | Image - The system's up arrow image, or null when the system folder has none."},
    {"GetSystemDownArrow", 0, GetSystemArrowImage<&IEngine::GetSystemDownArrowImage>, kMinimumArity,
     "(): null | Image - The system's down arrow image, or null when the system folder has none."},
};

// Registration passes on the address of this object, so it has to have static storage.
const ScriptModule kImageModule(kFunctions);

}  // namespace

// Either size function may be missing from the driver table; that dimension is then 0, and
// NativeBytes reports 0 as well.
JSObject* NewImageObject(JSContext* cx, DriverImage image, bool owns) {
    const VideoDriverTable& driver = GetVideoDriver();
    const int width = driver.GetImageWidth != nullptr ? driver.GetImageWidth(image) : 0;
    const int height = driver.GetImageHeight != nullptr ? driver.GetImageHeight(image) : 0;
    return kImageClass.New(cx, new ImageRecord(image, owns, width, height));
}

// Both a null object and one without a record of this class give nullptr, so callers need no check
// of their own beforehand.
DriverImage ImageOfObject(JSObject* object) {
    ScriptRecord* record = object != nullptr ? kImageClass.RecordOf(object) : nullptr;
    return record != nullptr ? static_cast<ImageRecord*>(record)->image : nullptr;
}

// On false, *image keeps its old value.
bool ArgToImage(ScriptCall& call, unsigned index, DriverImage* image) {
    ImageRecord* record = nullptr;
    if (!call.Record(index, kImageClass, &record)) return false;
    *image = record->image;
    return true;
}

void ClipToScreen(int* x, int* y, int* w, int* h) {
    // The sum is taken in 64 bits because x + w may exceed an int. With x = -10 and w = 50 on a
    // wide enough screen, right is 40 and left is 0, which leaves a width of 40.
    const int64_t right = std::min<int64_t>(int64_t{*x} + *w, GetScreenWidth());
    const int64_t bottom = std::min<int64_t>(int64_t{*y} + *h, GetScreenHeight());
    // All four edges are worked out before anything is written back, since right and bottom need
    // the old x and y. A size can fall below the int range, when x and w are both hugely negative,
    // and is then held at INT32_MIN. It cannot exceed the range, because right stops at the screen
    // and left is at least 0.
    const int64_t left = std::max(*x, 0);
    const int64_t top = std::max(*y, 0);
    *x = static_cast<int>(left);
    *y = static_cast<int>(top);
    *w = static_cast<int>(std::max<int64_t>(right - left, INT32_MIN));
    *h = static_cast<int>(std::max<int64_t>(bottom - top, INT32_MIN));
}

void RegisterImageScript() { RegisterScriptModule(&kImageModule); }
