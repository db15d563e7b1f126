/*
 * Gives scripts an animation object that holds a reader and one decoded RGBA frame. LoadAnimation
 * checks the path, opens the reader through the engine services, sizes the buffer and decodes the
 * first frame. After that, readNextFrame overwrites the buffer and the draw methods send it to the
 * video driver as it stands, so drawing never advances the animation. The tables at the end tie
 * script names to these functions, and RegisterAnimationScript hands them to the script layer.
 */
#include "engine/graphics/animation_script.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/animation.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

// Takes ownership of the reader and the pixel buffer. The size is read once here, and drawing
// relies on it matching the buffer, which must hold width x height pixels because the reader
// writes whole frames into it.
struct AnimationRecord : ScriptRecord {
    AnimationRecord(IAnimation* reader, std::vector<PixelRGBA> frame_buffer)
        : ScriptRecord(kKindAnimation),
          animation(reader),
          frame(std::move(frame_buffer)),
          width(reader->GetWidth()),
          height(reader->GetHeight()) {}

    // Counts the pixel buffer only, not the reader's own memory: a 320 x 200 frame reports 256000
    // bytes at 4 bytes a pixel.
    size_t NativeBytes() const override { return frame.size() * sizeof(PixelRGBA); }

    std::unique_ptr<IAnimation> animation;
    std::vector<PixelRGBA> frame;
    int width;
    int height;
    // The reader's done flag when the object was made; not updated later.
    bool done_at_creation = false;
};

AnimationRecord& Self(ScriptCall& call) { return call.Self<AnimationRecord>(); }

bool GetNumFrames(ScriptCall& call) { return call.ReturnInt(Self(call).animation->GetNumFrames()); }
bool GetTicks(ScriptCall& call) { return call.ReturnInt(Self(call).animation->GetTicks()); }
bool GetPlaytime(ScriptCall& call) { return call.ReturnInt(Self(call).animation->GetPlaytime()); }
bool GetDelay(ScriptCall& call) { return call.ReturnInt(Self(call).animation->GetDelay()); }

// False when the frame could not be read; the buffer then keeps the last
// frame that was.
bool ReadNextFrame(ScriptCall& call) {
    AnimationRecord& self = Self(call);
    // Decodes straight into the buffer that the draw methods use. As LoadAnimation has already
    // read a frame, the first call from a script asks for the second one.
    return call.ReturnBool(self.animation->ReadNextFrameRGBA(self.frame.data()));
}

bool DrawFrame(ScriptCall& call) {
    int x, y;
    // Arguments are checked before the skip test, so a wrong one fails in skipped frames too and a
    // script behaves the same on slow and fast machines.
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    // In a skipped frame the call succeeds without drawing.
    if (!call.host.frame.ShouldRender()) return call.Done();
    const AnimationRecord& self = Self(call);
    GetVideoDriver().DirectBlit(x, y, self.width, self.height, self.frame.data());
    return call.Done();
}

// A coordinate the driver can take: far beyond any screen, but no overflow.
bool ToCoordinate(double value, int* out) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with infinity and huge values. Converting those to int would be undefined.
    if (!(std::fabs(value) < 1e9)) return false;
    *out = static_cast<int>(value);
    return true;
}

// Scales by moving the right and bottom edges while (x, y) stays put. The scaled size is truncated
// before it is added: a frame 25 wide at factor 1.5 gives 37, so with x = 10 the right edge is 47.
// The sum is formed in double, which keeps it from overflowing before ToCoordinate checks it.
bool DrawZoomedFrame(ScriptCall& call) {
    int x, y;
    double factor;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Double(2, &factor)) return false;
    if (!call.host.frame.ShouldRender()) return call.Done();
    const AnimationRecord& self = Self(call);
    int right, bottom;
    // A factor that puts the frame beyond every screen draws nothing.
    if (!ToCoordinate(x + std::trunc(self.width * factor), &right) ||
        !ToCoordinate(y + std::trunc(self.height * factor), &bottom))
        return call.Done();
    // Corners run from the top left to the top right, bottom right and bottom left; cx and cy must
    // keep the same order. A negative factor puts right and bottom before x and y, which mirrors
    // the frame.
    const int cx[4] = {x, right, right, x};
    const int cy[4] = {y, y, bottom, bottom};
    GetVideoDriver().DirectTransformBlit(cx, cy, self.width, self.height, self.frame.data());
    return call.Done();
}

bool Width(ScriptCall& call) { return call.ReturnInt(Self(call).width); }
bool Height(ScriptCall& call) { return call.ReturnInt(Self(call).height); }
// Reports the stored flag, so the answer stays the same however many frames the script reads.
bool Done(ScriptCall& call) { return call.ReturnBool(Self(call).done_at_creation); }

// The number in each row equals the count of arguments its function reads: drawZoomedFrame reads
// indexes 0 to 2, hence 3. Change both together.
const ScriptMethod kMethods[] = {
    {"getNumFrames", "vqAnimationGetNumFrames", 0, GetNumFrames,
     "(): number - How many frames the animation has."},
    {"getTicks", "vqAnimationGetTicks", 0, GetTicks,
     "(): number - How far an MNG animation has played; 0 for FLIC."},
    {"getPlaytime", "vqAnimationGetPlaytime", 0, GetPlaytime,
     "(): number - An MNG animation's play time; 0 for FLIC."},
    {"getDelay", "vqAnimationGetDelay", 0, GetDelay,
     "(): number - The time until the next frame as the file states it: FLIC its speed value, MNG "
     "milliseconds."},
    {"readNextFrame", "vqAnimationReadNextFrame", 0, ReadNextFrame,
     "(): boolean - Decodes the next frame into the object, for drawFrame; false when it could not be read."},
    {"drawFrame", "vqAnimationDrawFrame", 2, DrawFrame,
     "(x: number, y: number): void - Draws the current frame."},
    {"drawZoomedFrame", "vqAnimationDrawZoomedFrame", 3, DrawZoomedFrame,
     "(x: number, y: number, factor: number): void - Draws the current frame enlarged or shrunk by factor (a "
     "real number). Fails with \"Invalid double.\" for a factor that is not a number."},
};

const ScriptProperty kProperties[] = {
    {"width", "vqAnimationWidth", Width, nullptr, "number - The width of a frame in pixels."},
    {"height", "vqAnimationHeight", Height, nullptr, "number - The height of a frame in pixels."},
    {"done", "vqAnimationDone", Done, nullptr,
     "boolean - Whether the animation had already ended when it was loaded."},
};

const ScriptClass kAnimationClass("animation", kKindAnimation, kMethods, kProperties);

bool LoadAnimation(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // The path is checked before the engine is asked to open anything.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    std::unique_ptr<IAnimation> animation(call.host.engine->LoadAnimationFile(filename));
    if (!animation) return call.Fail("Could not load animation '%s'", filename.c_str());
    std::vector<PixelRGBA> frame;
    try {
        // The cast comes before the multiplication so that the product is formed in size_t rather
        // than int. The pixels start fully transparent, which is what remains if the first decode
        // fails.
        frame.assign(static_cast<size_t>(animation->GetWidth()) * animation->GetHeight(), PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary script error; the unique_ptr still owns the
        // reader at this point and frees it.
        return call.Fail("Could not load animation '%s'", filename.c_str());
    }
    // From here on the record owns the reader, and the local pointer is empty.
    auto* record = new AnimationRecord(animation.release(), std::move(frame));
    // The first frame is there as soon as the object is.
    record->animation->ReadNextFrameRGBA(record->frame.data());
    // Taken after the first decode, so an animation that this one read brought to its end already
    // counts as done.
    record->done_at_creation = record->animation->IsDone();
    JSObject* object = kAnimationClass.New(call.cx, record);
    // A null object makes the call return false without setting a message here.
    return object != nullptr && call.ReturnObject(object);
}

const ScriptFunction kFunctions[] = {
    {"LoadAnimation", 1, LoadAnimation, kMinimumArity,
     "(filename: string): Animation - A FLIC or MNG animation from the game's animations folder. Fails with "
     "\"Invalid path: '...'\" or \"Could not load animation '...'\"."},
};

const ScriptModule kAnimationModule(kFunctions);

}  // namespace

// Passes the address of a static object, which stays valid for the rest of the program.
void RegisterAnimationScript() { RegisterScriptModule(&kAnimationModule); }
