/*
 * Gives scripts the spriteset object and the two functions that make one. On the way out, a
 * SpritesetResource is tied to an object by a record that holds one use of it, and its images,
 * directions, frames and base are laid out as ordinary properties. On the way back, save, clone
 * and ArgToSpriteset read those properties as the script has left them, check them and build a
 * separate CSpriteset, so changed directions, frames or base never reach the resource's own
 * spriteset. A converting step that fails reports the script error itself, and its callers only
 * pass the failure on.
 */
#include "engine/map/spriteset_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/image_script.h"
#include "engine/map/spriteset_resource.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/contained_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// Stops a script from replacing or deleting the property itself. The array or object it holds can
// still be changed, which is how frames are added or a base is moved.
constexpr unsigned kFixed = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
// A script may assign a new value but cannot delete the property, so Convert has to check the type
// of what it finds.
constexpr unsigned kWritable = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// With an engine, the use goes back through ReleaseSpriteset, the counterpart of the
// AcquireSpriteset call in LoadSpriteset; without one, the count is lowered directly. Either way
// the caller's pointer may be dead afterwards.
void GiveBack(IEngine* engine, SpritesetResource* resource) {
    if (resource == nullptr) return;
    if (engine != nullptr) {
        engine->ReleaseSpriteset(resource);
    } else {
        resource->Release();
    }
}

// One use of the resource, given back with the object.
struct SpritesetRecord : ScriptRecord {
    // Takes over a use that the caller already holds; there is no AddRef, so the caller must not
    // release it as well.
    SpritesetRecord(IEngine* owner, SpritesetResource* held)
        : ScriptRecord(kKindSpriteset), engine(owner), resource(held) {}
    ~SpritesetRecord() override { GiveBack(engine, resource); }

    // Used again in the destructor, so a non-null engine has to outlive the record.
    IEngine* engine;
    SpritesetResource* resource;
};

// --- Image objects ---------------------------------------------------------------

// The resource's driver images are wrapped without being owned: they live as
// long as the resource, which the image's `spriteset` back-reference keeps.
JSObject* WrapImage(JSContext* cx, DriverImage image) { return NewImageObject(cx, image, false); }

// The driver image of an image object, nullptr for any other value.
DriverImage ImageOf(JS::HandleValue value) { return value.isObject() ? ImageOfObject(&value.toObject()) : nullptr; }

// --- Building a spriteset object ------------------------------------------------

const ScriptClass kDirectionClass("direction", 0, nullptr, 0);
const ScriptClass kFrameClass("frame", 0, nullptr, 0);
const ScriptClass kBaseClass("base", 0, nullptr, 0);

bool DefineInt(JSContext* cx, JS::HandleObject object, const char* name, int value) {
    return JS_DefineProperty(cx, object, name, value, kWritable);
}

// Every image points back to the spriteset object, which in turn holds the images array. The cycle
// does no harm, because the engine's tracing collector frees unreachable cycles, and it lets a
// script keep just one image while the resource stays alive.
JSObject* NewImagesArray(JSContext* cx, const SpritesetResource& resource, JS::HandleObject spriteset) {
    JS::RootedObject images(cx, JS::NewArrayObject(cx, 0));
    if (images == nullptr) return nullptr;
    JS::RootedObject image(cx);
    for (int i = 0; i < resource.GetNumImages(); ++i) {
        image = WrapImage(cx, resource.GetImage(i));
        if (image == nullptr || !JS_DefineProperty(cx, image, "spriteset", spriteset, kFixed) ||
            !JS_DefineElement(cx, images, static_cast<uint32_t>(i), image, JSPROP_ENUMERATE))
            return nullptr;
    }
    return images;
}

JSObject* NewDirectionsArray(JSContext* cx, const CSpriteset& spriteset) {
    JS::RootedObject directions(cx, JS::NewArrayObject(cx, 0));
    if (directions == nullptr) return nullptr;
    // These roots are reused by the loops below. Each new object must be rooted before the next
    // allocation, which may run the collector, and stays so until its array holds it.
    JS::RootedObject direction(cx);
    JS::RootedObject frames(cx);
    JS::RootedObject frame(cx);
    for (int d = 0; d < spriteset.GetNumDirections(); ++d) {
        direction = kDirectionClass.New(cx, nullptr);
        frames = JS::NewArrayObject(cx, 0);
        if (direction == nullptr || frames == nullptr) return nullptr;
        for (int f = 0; f < spriteset.GetNumFrames(d); ++f) {
            frame = kFrameClass.New(cx, nullptr);
            if (frame == nullptr || !DefineInt(cx, frame, "index", spriteset.GetFrameIndex(d, f)) ||
                !DefineInt(cx, frame, "delay", spriteset.GetFrameDelay(d, f)) ||
                !JS_DefineElement(cx, frames, static_cast<uint32_t>(f), frame, JSPROP_ENUMERATE))
                return nullptr;
        }
        // The name can be assigned, while the frames property stays bound to this array; a script
        // edits the elements of the array instead.
        if (!DefineStringProperty(cx, direction, "name", spriteset.GetDirectionName(d), kWritable) ||
            !JS_DefineProperty(cx, direction, "frames", frames, kFixed) ||
            !JS_DefineElement(cx, directions, static_cast<uint32_t>(d), direction, JSPROP_ENUMERATE))
            return nullptr;
    }
    return directions;
}

JSObject* NewBaseObject(JSContext* cx, const SpriteBase& base) {
    JS::RootedObject object(cx, kBaseClass.New(cx, nullptr));
    if (object == nullptr || !DefineInt(cx, object, "x1", base.x1) || !DefineInt(cx, object, "y1", base.y1) ||
        !DefineInt(cx, object, "x2", base.x2) || !DefineInt(cx, object, "y2", base.y2))
        return nullptr;
    return object;
}

bool FillSpritesetObject(JSContext* cx, JS::HandleObject object, const SpritesetResource& resource) {
    JS::RootedObject images(cx, NewImagesArray(cx, resource, object));
    if (images == nullptr) return false;
    JS::RootedObject directions(cx, NewDirectionsArray(cx, resource.GetSpriteset()));
    if (directions == nullptr) return false;
    // Scripts see the unscaled base. Convert stores what it reads back as both the working and the
    // unscaled base, so an untouched object saves the same rectangle it was loaded with.
    JS::RootedObject base(cx, NewBaseObject(cx, resource.GetSpriteset().GetUnscaledBase()));
    return base != nullptr && JS_DefineProperty(cx, object, "images", images, kFixed) &&
           JS_DefineProperty(cx, object, "directions", directions, kFixed) &&
           JS_DefineProperty(cx, object, "base", base, kFixed) &&
           DefineStringProperty(cx, object, "filename", resource.GetFilename(), kFixed);
}

// A resource for a spriteset made or converted by a script: not cached, no
// file name.
SpritesetResource* NewUncachedResource(std::unique_ptr<CSpriteset> spriteset) {
    const VideoDriverTable& driver = GetVideoDriver();
    // Without both driver functions there is no resource, and the spriteset, taken by value, is
    // freed on return.
    if (driver.CreateImage == nullptr || driver.DestroyImage == nullptr) return nullptr;
    return SpritesetResource::Create(std::move(spriteset),
                                     DriverImageFunctions{driver.CreateImage, driver.DestroyImage}, std::string());
}

// --- Converting a script value back ----------------------------------------------

// What a failed step gives back, in the type of the step: false or no
// spriteset.
struct Rejected {
    operator bool() const { return false; }
    operator std::unique_ptr<CSpriteset>() const { return nullptr; }
};

// Reports the message (once; it ends the running script) and gives nothing
// back.
Rejected Reject(JSContext* cx, const char* format, ...) __attribute__((format(printf, 2, 3)));
Rejected Reject(JSContext* cx, const char* format, ...) {
    // A longer message is cut to 511 characters; vsnprintf still ends it with a zero.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ReportErrorText(cx, text);
    return Rejected();
}

// A property get that runs to its end (a throwing getter is unreadable; a
// missing property reads as undefined).
bool Read(JSContext* cx, JS::HandleObject object, const char* name, JS::MutableHandleValue out) {
    if (JS_GetProperty(cx, object, name, out)) return true;
    // The getter's own exception is dropped so that the caller can report its message about the
    // property instead.
    JS_ClearPendingException(cx);
    return false;
}

bool ReadElement(JSContext* cx, JS::HandleObject object, uint32_t index, JS::MutableHandleValue out) {
    if (JS_GetElement(cx, object, index, out)) return true;
    JS_ClearPendingException(cx);
    return false;
}

bool IsArray(JSContext* cx, JS::HandleObject object) {
    bool is_array = false;
    // When the question itself fails, is_array is still false, so the object counts as no array.
    if (!JS::IsArrayObject(cx, object, &is_array)) JS_ClearPendingException(cx);
    return is_array;
}

bool ReadLength(JSContext* cx, JS::HandleObject object, uint32_t* length) {
    if (JS::GetArrayLength(cx, object, length)) return true;
    JS_ClearPendingException(cx);
    return false;
}

// An integer stored as such: an int32, or a double without a fraction that
// fits one.
bool HoldsInteger(const JS::Value& value, int* out) {
    if (value.isInt32()) {
        *out = value.toInt32();
        return true;
    }
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    // 3.0 gives 3, while 3.5 differs from its truncated value and is refused. NaN is unequal even
    // to itself, so the first test catches it, and an infinity fails the range tests. The range
    // must be checked before the cast, which is undefined for a double outside int.
    if (number != std::trunc(number) || number < INT_MIN || number > INT_MAX) return false;
    *out = static_cast<int>(number);
    return true;
}

bool ReadBase(JSContext* cx, JS::HandleObject spriteset, SpriteBase* base) {
    JS::RootedValue value(cx);
    if (!Read(cx, spriteset, "base", &value))
        return Reject(cx, "spriteset.base object property doesn't appear to exist.");
    if (!value.isObject()) return Reject(cx, "spriteset.base object is not a valid object.");
    JS::RootedObject object(cx, &value.toObject());
    // All four are read before any is judged.
    const char* const names[4] = {"x1", "y1", "x2", "y2"};
    // In the same order as names, so one index serves for both the property and the field it
    // fills.
    int* const fields[4] = {&base->x1, &base->y1, &base->x2, &base->y2};
    int first_invalid = -1;
    for (int i = 0; i < 4; ++i) {
        if (!Read(cx, object, names[i], &value)) return Reject(cx, "spriteset.base object is invalid.");
        // A missing property reads as undefined and counts as invalid here. If y1 and x2 are both
        // bad, the loop still runs to its end and the message names y1. Strings are not converted,
        // so "5" is invalid too.
        if (!HoldsInteger(value, fields[i]) && first_invalid < 0) first_invalid = i;
    }
    if (first_invalid >= 0) return Reject(cx, "spriteset.base.%s is invalid", names[first_invalid]);
    return true;
}

// The pixels of every image, all of the size of the first.
bool ReadImages(JSContext* cx, JS::HandleObject array, uint32_t length, std::vector<CSurface>* images) {
    const VideoDriverTable& driver = GetVideoDriver();
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        const int index = static_cast<int>(i);
        // Fails only when the get throws. A hole in the array reads as undefined, gets through
        // here and is refused below because it is no image object.
        if (!ReadElement(cx, array, i, &element)) return Reject(cx, "Invalid image %d", index);
        DriverImage image = ImageOf(element);
        if (image == nullptr) return Reject(cx, "Invalid image: spriteset.images[%d]", index);
        const int width = driver.GetImageWidth(image);
        const int height = driver.GetImageHeight(image);
        if (width < 1 || height < 1) {
            return Reject(cx, "Invalid image dimensions: height=%d width=%d at index:%d", height, width, index);
        }
        const PixelRGBA* pixels = driver.LockImage(image);
        if (pixels == nullptr) return Reject(cx, "LockImage failed");
        CSurface copy(width, height, pixels);
        // Unlocked before the copy is judged, so a failed copy does not leave the image locked.
        driver.UnlockImage(image, false);
        if (!copy.IsValid()) return Reject(cx, "Temporary image allocation failed");
        // A spriteset has a single frame size, and the first image sets it. After a 16x32 image, a
        // 16x30 one at index 1 is refused with "Invalid frame height 1 32 30": the index, the
        // expected size and the size found.
        if (i > 0) {
            const CSurface& first = images->front();
            if (width != first.GetWidth()) {
                return Reject(cx, "Invalid frame width %d %d %d", index, first.GetWidth(), width);
            }
            if (height != first.GetHeight()) {
                return Reject(cx, "Invalid frame height %d %d %d", index, first.GetHeight(), height);
            }
        }
        images->push_back(std::move(copy));
    }
    return true;
}

// Appends the frames to direction d, which must exist and still be empty, because frame i is
// inserted at position i. The spriteset must already have its full number of images, since each
// index is checked against it.
bool ReadFrames(JSContext* cx, JS::HandleObject frames, uint32_t length, int d, CSpriteset* spriteset) {
    JS::RootedValue element(cx);
    JS::RootedObject frame(cx);
    JS::RootedValue value(cx);
    for (uint32_t i = 0; i < length; ++i) {
        const int f = static_cast<int>(i);
        if (!ReadElement(cx, frames, i, &element) || !element.isObject()) {
            return Reject(cx, "Invalid spriteset.directions[%d].frames[%d] object", d, f);
        }
        frame = &element.toObject();
        SpriteFrame entry;
        if (!Read(cx, frame, "index", &value)) {
            return Reject(cx, "spriteset.directions[%d].frames[%d].index property doesn't appear to exist.", d, f);
        }
        // Unlike the base corners, index and delay go through ConvertToInt, and its failure is
        // passed on with no further message from here.
        if (!ConvertToInt(cx, value, &entry.index)) return false;
        // With 4 images, 0 to 3 are accepted and 4 is refused.
        if (entry.index < 0 || entry.index >= spriteset->GetNumImages()) {
            return Reject(cx, "spriteset.directions[%d].frames[%d].index is an invalid image index of %d", d, f,
                          entry.index);
        }
        if (!Read(cx, frame, "delay", &value)) {
            return Reject(cx, "spriteset.directions[%d].frames[%d].delay property doesn't appear to exist.", d, f);
        }
        if (!ConvertToInt(cx, value, &entry.delay)) return false;
        // A delay of 0 is accepted; only negative ones are turned down.
        if (entry.delay < 0) return Reject(cx, "spriteset.directions[%d].frames[%d].delay has an invalid value", d, f);
        // Position f equals the number of frames inserted so far, so this appends. The image index
        // has already passed, which is why a refusal is reported as a lack of memory.
        if (!spriteset->InsertFrame(d, f, entry)) return Reject(cx, "Unable to allocate memory for spriteset");
    }
    return true;
}

// The spriteset must have been created with count directions, each without frames; this gives them
// their names and fills them in order.
bool ReadDirections(JSContext* cx, JS::HandleObject directions, uint32_t count, CSpriteset* spriteset) {
    JS::RootedValue element(cx);
    JS::RootedObject direction(cx);
    JS::RootedValue value(cx);
    JS::RootedObject frames(cx);
    for (uint32_t i = 0; i < count; ++i) {
        const int d = static_cast<int>(i);
        if (!ReadElement(cx, directions, i, &element) || !element.isObject()) {
            return Reject(cx, "Invalid spriteset.directions[%d] object", d);
        }
        direction = &element.toObject();
        if (!Read(cx, direction, "name", &value)) {
            return Reject(cx, "spriteset.directions[%d].name property doesn't appear to exist.", d);
        }
        spriteset->SetDirectionName(d, ArgToString(cx, value));
        if (!Read(cx, direction, "frames", &value) || !value.isObject()) {
            return Reject(cx, "spriteset.directions[%d].frames property doesn't appear to exist.", d);
        }
        frames = &value.toObject();
        uint32_t length = 0;
        if (!ReadLength(cx, frames, &length)) {
            return Reject(cx, "Invalid spriteset.directions[%d].frames array length.", d);
        }
        // A direction without frames is refused, which keeps the rule that loaded spritesets
        // follow: at least one frame in every direction.
        if (length == 0) return Reject(cx, "Invalid spriteset.directions[%d].frames length", d);
        if (length > static_cast<uint32_t>(kMaxSpritesetCount)) {
            return Reject(cx, "Invalid spriteset.directions[%d].frames length: a direction holds at most %d frames (%u)",
                          d, kMaxSpritesetCount, length);
        }
        // The failing step has already reported its error, so nothing is added here.
        if (!ReadFrames(cx, frames, length, d, spriteset)) return false;
    }
    return true;
}


// Checks base, images and directions in that order, and the script hears about the first fault
// met. Whatever was built up to a failure is freed by its owners on return. Allocation failures
// may leave as std::bad_alloc, so callers go through ArgToSpriteset, which catches them.
std::unique_ptr<CSpriteset> Convert(JSContext* cx, JS::HandleValue value) {
    if (!value.isObject()) return Reject(cx, "Invalid object.");
    JS::RootedObject object(cx, &value.toObject());

    JS::RootedValue images_value(cx);
    if (!Read(cx, object, "images", &images_value)) {
        return Reject(cx, "spriteset.images array property doesn't appear to exist.");
    }
    SpriteBase base;
    if (!ReadBase(cx, object, &base)) return nullptr;

    // The value was fetched before the base but is judged after it, so when both are bad the
    // message is about the base.
    if (!images_value.isObject()) return Reject(cx, "Invalid spriteset.images array.");
    JS::RootedObject images_array(cx, &images_value.toObject());
    if (!IsArray(cx, images_array)) return Reject(cx, "Invalid spriteset.images array.");
    uint32_t num_images = 0;
    if (!ReadLength(cx, images_array, &num_images)) return Reject(cx, "Invalid spriteset.images array length.");
    if (num_images == 0) return Reject(cx, "Invalid spriteset.images length");
    // More images than a spriteset file can hold are refused before
    // anything is allocated; below that the list grows with the images
    // actually read, so a huge length over a short array costs nothing.
    if (num_images > static_cast<uint32_t>(kMaxSpritesetCount)) {
        return Reject(cx, "Cannot allocate space for spriteset.images (%u)", num_images);
    }
    std::vector<CSurface> images;
    // A claimed length of 60000 reserves 1024 places; the vector grows past that only as real
    // images are read.
    images.reserve(std::min<uint32_t>(num_images, 1024));
    if (!ReadImages(cx, images_array, num_images, &images)) return nullptr;

    JS::RootedValue directions_value(cx);
    if (!Read(cx, object, "directions", &directions_value)) {
        return Reject(cx, "spriteset.directions array property doesn't appear to exist.");
    }
    if (!directions_value.isObject()) return Reject(cx, "Invalid spriteset.directions array.");
    JS::RootedObject directions(cx, &directions_value.toObject());
    if (!IsArray(cx, directions)) return Reject(cx, "Invalid spriteset.directions array.");
    uint32_t num_directions = 0;
    if (!ReadLength(cx, directions, &num_directions)) {
        return Reject(cx, "Invalid spriteset.directions array length.");
    }
    if (num_directions == 0) return Reject(cx, "Invalid spriteset.directions length");
    if (num_directions > static_cast<uint32_t>(kMaxSpritesetCount)) {
        return Reject(cx, "Invalid spriteset.directions length: a spriteset holds at most %d directions (%u)",
                      kMaxSpritesetCount, num_directions);
    }

    auto spriteset = std::make_unique<CSpriteset>();
    const CSurface& first = images.front();
    // Zero frames per direction leaves each one empty for ReadFrames to append to. The size is
    // taken from the first image, which exists because a length of 0 was refused, and must be read
    // before the loop below moves that image away.
    if (!spriteset->Create(first.GetWidth(), first.GetHeight(), static_cast<int>(images.size()),
                           static_cast<int>(num_directions), 0)) {
        return Reject(cx, "Unable to allocate memory for spriteset");
    }
    // Replaces the black images made by Create. ReadImages has already matched the sizes, so the
    // surfaces can be moved in without the copy that SetImage would make.
    for (size_t i = 0; i < images.size(); ++i) spriteset->GetImage(static_cast<int>(i)) = std::move(images[i]);
    spriteset->SetBase(base);
    // Save writes the unscaled base, so without this the script's rectangle would be missing from
    // the file.
    spriteset->CopyBaseToUnscaled();
    if (!ReadDirections(cx, directions, num_directions, spriteset.get())) return nullptr;
    return spriteset;
}

// --- Script functions and methods -------------------------------------------------

bool ReturnSpriteset(ScriptCall& call, SpritesetResource* resource, const char* failure) {
    // Hands over the caller's use of the resource whatever the outcome: NewSpritesetObject keeps
    // it with the object or gives it back, so callers have nothing to release when this fails.
    JSObject* object = NewSpritesetObject(call.cx, resource);
    if (object == nullptr) return call.FailText(failure);
    return call.ReturnObject(object);
}

bool SpritesetSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // Checked before the conversion, so a bad name fails without locking or copying a single
    // image.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    JS::RootedValue self(call.cx, JS::ObjectValue(call.This()));
    std::unique_ptr<CSpriteset> spriteset = ArgToSpriteset(call.cx, self);
    if (spriteset == nullptr) return false;
    // Faulty object data ends the script with an error, but a refused or failed write only returns
    // false. The name "a.rss" becomes "spritesets/a.rss".
    return call.ReturnBool(spriteset->Save(GetContainedHostFileSystem(), ("spritesets/" + filename).c_str()));
}

// Copies the object as it stands, with the script's changes, by converting it to a CSpriteset and
// making new driver images from that. The clone shares no resource with the original and has an
// empty filename.
bool SpritesetClone(ScriptCall& call) {
    JS::RootedValue self(call.cx, JS::ObjectValue(call.This()));
    std::unique_ptr<CSpriteset> spriteset = ArgToSpriteset(call.cx, self);
    if (spriteset == nullptr) return false;
    SpritesetResource* resource = NewUncachedResource(std::move(spriteset));
    if (resource == nullptr) return call.Fail("spriteset.clone() failed: could not create its images");
    return ReturnSpriteset(call, resource, "spriteset.clone() failed: out of memory");
}

// The description texts quote messages produced by the functions above, so a reworded message has
// to be changed here as well.
const ScriptMethod kSpritesetMethods[] = {
    {"save", "vqSpritesetSave", 1, SpritesetSave,
     "(filename: string): boolean - Writes the spriteset into the spritesets folder. Fails with \"Invalid "
     "path: '...'\", or the message naming what is wrong with the object's data."},
    {"clone", "vqSpritesetClone", 0, SpritesetClone,
     "(): Spriteset - A copy of the spriteset. Fails with the message naming what is wrong with the object's "
     "data, or \"spriteset.clone() failed: could not create its images\"."},
};

// Carries the same kind that SpritesetRecord passes to its base class.
const ScriptClass kSpritesetClass("spriteset", kKindSpriteset, kSpritesetMethods, "Spriteset",
                                  "Invalid spriteset object");

bool LoadSpriteset(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    SpritesetResource* resource = call.host.engine->AcquireSpriteset(filename);
    // Built once for both failures below: no resource from the engine, or no object around it. It
    // contains a name chosen by the script, so it is passed on as finished text and not as a
    // format.
    const std::string failure = "Could not load spriteset '" + filename + "'";
    if (resource == nullptr) return call.FailText(failure);
    return ReturnSpriteset(call, resource, failure.c_str());
}

bool CreateSpriteset(ScriptCall& call) {
    int width, height, num_images, num_directions, num_frames;
    if (!call.Int(0, &width) || !call.Int(1, &height) || !call.Int(2, &num_images) || !call.Int(3, &num_directions) ||
        !call.Int(4, &num_frames))
        return false;
    if (width < 1 || height < 1) {
        return call.Fail("Frame width and height must be greater than 1 (w=%d, h=%d)", width, height);
    }
    if (num_images < 1 || num_directions < 1 || num_frames < 1) {
        return call.Fail("Must be atleast one image/direction/frame in a spriteset");
    }
    // Only what a spriteset file can hold, and bounded pixels, before
    // anything is allocated.
    const std::string too_big = SpritesetSizeError(width, height, num_images, num_directions, num_frames);
    // One image of 4096x4096 holds exactly the 16777216 pixels allowed, and a second one is too
    // many. Likewise 16 directions of 65535 frames make 1048560, within the limit of 1048576,
    // while 17 exceed it.
    if (!too_big.empty()) return call.Fail("CreateSpriteset() failed: %s", too_big.c_str());
    auto spriteset = std::make_unique<CSpriteset>();
    if (!spriteset->Create(width, height, num_images, num_directions, num_frames)) {
        return call.Fail("Unable to allocate memory for spriteset");
    }
    // The base starts as the whole frame: 32 by 48 gives the corners 0,0 and 32,48. It is copied
    // to the unscaled base as well, because that is the one the script object shows.
    spriteset->SetBase(SpriteBase{0, 0, width, height});
    spriteset->CopyBaseToUnscaled();
    SpritesetResource* resource = NewUncachedResource(std::move(spriteset));
    if (resource == nullptr) return call.Fail("CreateSpriteset() failed: could not create its images");
    return ReturnSpriteset(call, resource, "CreateSpriteset() failed: out of memory");
}

const ScriptFunction kFunctions[] = {
    {"LoadSpriteset", 1, LoadSpriteset, kMinimumArity,
     "(filename: string): Spriteset - A spriteset from the game's spritesets folder. Fails with \"Invalid "
     "filename: '...'\" or \"Could not load spriteset '...'\"."},
    {"CreateSpriteset", 5, CreateSpriteset, kMinimumArity,
     "(frameWidth: number, frameHeight: number, images: number, directions: number, frames: number): "
     "Spriteset - An empty spriteset to fill. Fails with \"Frame width and height must be greater than 1 "
     "(w=..., h=...)\" or \"Must be atleast one image/direction/frame in a spriteset\" or \"Unable to "
     "allocate memory for spriteset\" or \"CreateSpriteset() failed: could not create its images\"."},
};

// Registered by address, so it needs to live as long as the program, as this constant does.
const ScriptModule kSpritesetModule(kFunctions);

}  // namespace

// Takes over one use of the resource in every case: the new object holds it, or it is given back
// before nullptr is returned. The caller must not release it afterwards, and needs a reference of
// its own to go on using the resource.
JSObject* NewSpritesetObject(JSContext* cx, SpritesetResource* resource) {
    if (resource == nullptr) return nullptr;
    IEngine* engine = GetHostState(cx).engine;
    // The non-throwing new lets a failed allocation reach the branch that gives the use back.
    auto* record = new (std::nothrow) SpritesetRecord(engine, resource);
    if (record == nullptr) {
        GiveBack(engine, resource);
        return nullptr;
    }
    // The record goes with the object, also when the object cannot be made.
    JS::RootedObject object(cx, kSpritesetClass.New(cx, record));
    if (object == nullptr) return nullptr;
    if (!FillSpritesetObject(cx, object, *resource)) {
        // The exception left by the failed step is dropped, and the caller reports its own text,
        // as ReturnSpriteset does.
        JS_ClearPendingException(cx);
        // Gives the use back now rather than at the next collection.
        ReleaseScriptRecord(object);
        return nullptr;
    }
    return object;
}

std::unique_ptr<CSpriteset> ArgToSpriteset(JSContext* cx, JS::HandleValue value) {
    try {
        // Vectors, strings and make_unique inside Convert may throw; catching here turns that into
        // a script error and keeps the exception from passing up into the script engine's calls.
        return Convert(cx, value);
    } catch (const std::bad_alloc&) {
        return Reject(cx, "Unable to allocate memory for spriteset");
    }
}

bool ArgToSpriteset(ScriptCall& call, unsigned index, std::unique_ptr<CSpriteset>* out) {
    *out = ArgToSpriteset(call.cx, call.Arg(index));
    // A failed conversion leaves *out null, and the result then comes from ArgumentError, which is
    // told which argument was at fault.
    return *out != nullptr || call.ArgumentError(index, "Spriteset");
}

void RegisterSpritesetScript() { RegisterScriptModule(&kSpritesetModule); }
