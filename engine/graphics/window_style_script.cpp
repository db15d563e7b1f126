/*
 * Gives scripts window style objects: each one pairs a CWindowStyle with a colour mask of its own.
 * GetSystemWindowStyle wraps the style the engine keeps, while LoadWindowStyle and clone wrap
 * styles the object owns. All three end in ReturnWindowStyle, whose owns flag decides whether the
 * destructor hands the style back to the engine. The methods reach the style through Self and
 * leave drawing, copying and saving to it.
 */
#include "engine/graphics/window_style_script.h"

#include <new>

#include "engine/graphics/color_script.h"
#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/image_script.h"
#include "engine/graphics/window_style.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// An owned style goes back to the engine services with the object; the
// per-run system style stays theirs.
struct WindowStyleRecord : ScriptRecord {
    WindowStyleRecord(IEngine* owner, CWindowStyle* held, bool owned)
        : ScriptRecord(kKindWindowStyle), engine(owner), style(held), owns(owned) {}
    ~WindowStyleRecord() override {
        // Clones allocated in WindowStyleClone come through here too, not only styles the engine
        // loaded.
        if (owns) engine->DestroyWindowStyleObject(style);
    }
    // The bitmaps' pixels and their driver images; a style the engine keeps
    // (the system's) is not the object's.
    size_t NativeBytes() const override {
        // The system style counts as 0 bytes, so several objects wrapping it don't count its
        // pixels repeatedly.
        if (!owns || style == nullptr) return 0;
        size_t bytes = 0;
        for (int i = 0; i < CWindowStyle::BITMAP_COUNT; ++i) {
            const CSurface& bitmap = style->GetBitmap(i);
            // The cast comes first so that the whole product is computed in size_t, not int.
            bytes += static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * sizeof(PixelRGBA);
            // CreateImages keeps either nine images or none, so this one test holds for each
            // bitmap in the loop.
            if (style->HasImages()) bytes += DriverImageBytes(bitmap.GetWidth(), bitmap.GetHeight());
        }
        return bytes;
    }

    IEngine* engine;
    CWindowStyle* style;
    bool owns;
    // The tint belongs to the script object, not the style: two objects over the system style can
    // differ in tint, and save doesn't write it.
    PixelRGBA mask = {255, 255, 255, 255};
};

// Declared early because ReturnWindowStyle needs the class, while the class's method table needs
// WindowStyleClone, which calls ReturnWindowStyle.
const ScriptClass& WindowStyleClass();

bool ReturnWindowStyle(ScriptCall& call, CWindowStyle* style, bool owns) {
    JSObject* object = WindowStyleClass().New(call.cx, new WindowStyleRecord(call.host.engine, style, owns));
    return object != nullptr && call.ReturnObject(object);
}

bool WindowStyleDrawWindow(ScriptCall& call) {
    // Tested before the arguments are read, so a skipped frame doesn't report bad ones.
    if (FrameSkipped(call)) return call.Done();
    int x, y, w, h;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h)) return false;
    const WindowStyleRecord& self = call.Self<WindowStyleRecord>();
    // Opaque white leaves every pixel as it is: drawn unmasked.
    const bool masked = PackPixel(self.mask) != 0xFFFFFFFFu;
    // White with alpha 254 still counts as a mask; only all four channels at 255 give nullptr and
    // the plain blits.
    self.style->DrawWindow(x, y, w, h, masked ? &self.mask : nullptr);
    return call.Done();
}

bool WindowStyleGetBorder(ScriptCall& call) {
    int edge;
    if (!call.Int(0, &edge)) return false;
    return call.ReturnInt(call.Self<WindowStyleRecord>().style->GetBorder(edge));
}

bool WindowStyleClone(ScriptCall& call) {
    CWindowStyle* copy = new (std::nothrow) CWindowStyle;
    // No script object holds the copy yet, so a failed CopyFrom must delete it here; deleting
    // nullptr does nothing.
    if (copy == nullptr || !copy->CopyFrom(*call.Self<WindowStyleRecord>().style)) {
        delete copy;
        return call.ReturnNull();
    }
    // The clone's tint starts at opaque white, whatever the source object's mask is.
    return ReturnWindowStyle(call, copy, true);
}

// Writes the version 2 layout under windowstyles/.
bool WindowStyleSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // The bare name is checked before the folder is prepended. A bad name raises a script error,
    // whereas a failed resolve or write returns false.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    std::string path;
    if (!ResolveGamePath("windowstyles/" + filename, &path)) return call.ReturnBool(false);
    return call.ReturnBool(call.Self<WindowStyleRecord>().style->Save(GetHostFileSystem(), path));
}

bool WindowStyleSetColorMask(ScriptCall& call) {
    PixelRGBA mask;
    // Converted into a local first, so a bad argument leaves the old tint in place.
    if (!ArgToColor(call, 0, &mask)) return false;
    call.Self<WindowStyleRecord>().mask = mask;
    return call.Done();
}

bool WindowStyleGetColorMask(ScriptCall& call) {
    JSObject* color = NewColorObject(call.cx, call.Self<WindowStyleRecord>().mask);
    return color != nullptr && call.ReturnObject(color);
}

const ScriptMethod kWindowStyleMethods[] = {
    {"drawWindow", "vqWindowStyleDrawWindow", 4, WindowStyleDrawWindow,
     "(x: number, y: number, w: number, h: number): void - Draws a window around the rectangle; the frame "
     "lies outside it."},
    {"setColorMask", "vqWindowStyleSetColorMask", 1, WindowStyleSetColorMask,
     "(color: Color): void - Tints the window (white, untinted, by default)."},
    {"getColorMask", "vqWindowStyleGetColorMask", 0, WindowStyleGetColorMask,
     "(): Color - The window's tint."},
    {"getBorder", "vqWindowStyleGetBorder", 1, WindowStyleGetBorder,
     "(edge: number): number - How wide the frame is, in pixels, at EDGE_TOP, EDGE_RIGHT, EDGE_BOTTOM or "
     "EDGE_LEFT; -1 for another number."},
    {"clone", "vqWindowStyleClone", 0, WindowStyleClone,
     "(): WindowStyle | null - A copy of the window style; null when the copy fails."},
    {"save", "vqWindowStyleSave", 1, WindowStyleSave,
     "(filename: string): boolean - Writes the window style into the windowstyles folder; false when it "
     "cannot be written. Fails with \"Invalid path: '...'\"."},
};

const ScriptClass kWindowStyleClass("windowstyle", kKindWindowStyle, kWindowStyleMethods, "WindowStyle",
                                    "Invalid windowstyle object");
const ScriptClass& WindowStyleClass() { return kWindowStyleClass; }

bool GetSystemWindowStyle(ScriptCall& call) {
    CWindowStyle* style = call.host.engine->GetSystemWindowStyleObject();
    // Passing false keeps the destructor from destroying the engine's style when the script object
    // goes.
    return style != nullptr ? ReturnWindowStyle(call, style, false) : call.ReturnNull();
}

bool LoadWindowStyle(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    // The engine gets the name without the folder, unlike save, which prepends windowstyles/
    // itself.
    CWindowStyle* style = call.host.engine->LoadWindowStyleFile(filename);
    if (style == nullptr) return call.Fail("Could not load windowstyle '%s'", filename.c_str());
    return ReturnWindowStyle(call, style, true);
}

const ScriptFunction kFunctions[] = {
    {"GetSystemWindowStyle", 0, GetSystemWindowStyle, kMinimumArity,
     "(): WindowStyle - The system window style."},
    {"LoadWindowStyle", 1, LoadWindowStyle, kMinimumArity,
     "(filename: string): WindowStyle - A window style from the game's windowstyles folder. Fails with "
     "\"Invalid filename: '...'\" or \"Could not load windowstyle '...'\"."},
};

const ScriptModule kWindowStyleModule(kFunctions);

}  // namespace

// The module has static storage, so the registered pointer stays valid after this call returns.
void RegisterWindowStyleScript() { RegisterScriptModule(&kWindowStyleModule); }
