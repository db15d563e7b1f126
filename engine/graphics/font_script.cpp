/*
 * Gives scripts font objects that measure, wrap, draw, copy, edit and save bitmap fonts. Each
 * object wraps a FontRecord, which points to a CFont and adds an ownership flag and a colour mask;
 * the methods convert their arguments and then pass the work to that CFont. LoadFont and clone
 * produce owned fonts, while GetSystemFont wraps one that the engine keeps. The mask lives in the
 * record, not in the CFont, so objects that share a font can still draw in different colours.
 * ArgToFont lets other bindings take a font together with its mask.
 */
#include "engine/graphics/font_script.h"

#include <new>

#include "engine/graphics/color_script.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/image_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// An owned font goes back to the engine services with the object; the
// per-run system font stays theirs.
struct FontRecord : ScriptRecord {
    // The engine pointer is kept because the destructor needs it, so the engine must outlive every
    // record that owns a font.
    FontRecord(IEngine* owner, CFont* held, bool owned)
        : ScriptRecord(kKindFont), engine(owner), font(held), owns(owned) {}
    ~FontRecord() override {
        // Fonts from LoadFont and from clone both end here, so DestroyFontObject has to accept a
        // CFont made with plain new. A borrowed font must not be released, as the engine still
        // uses it.
        if (owns) engine->DestroyFontObject(font);
    }
    // The characters' pixels and their driver images; a font the engine
    // keeps (the system font) is not the object's.
    size_t NativeBytes() const override {
        if (!owns || font == nullptr) return 0;
        size_t bytes = 0;
        for (int i = 0; i < font->GetNumCharacters(); ++i) {
            const CSurface& character = font->GetCharacter(i);
            // The cast comes first so that the whole product is computed in size_t. A 16 × 16
            // character counts 16 × 16 × 4 = 1024 bytes here, and its driver image is added below
            // when the font has images.
            bytes += static_cast<size_t>(character.GetWidth()) * character.GetHeight() * sizeof(PixelRGBA);
            if (font->HasImages()) bytes += DriverImageBytes(character.GetWidth(), character.GetHeight());
        }
        return bytes;
    }

    IEngine* engine;
    CFont* font;
    bool owns;
    // The mask multiplies each pixel, so full white leaves the characters' own colours unchanged.
    PixelRGBA mask = {255, 255, 255, 255};
};

// Declared ahead as a function to break a cycle: the class needs the method table, the table needs
// FontClone, and FontClone needs the class through ReturnFont.
const ScriptClass& FontClass();

// Every call makes a new record, so the returned object starts with a white mask even when the
// CFont is already wrapped by another object.
bool ReturnFont(ScriptCall& call, CFont* font, bool owns) {
    JSObject* object = FontClass().New(call.cx, new FontRecord(call.host.engine, font, owns));
    return object != nullptr && call.ReturnObject(object);
}


bool FontDrawText(ScriptCall& call) {
    // On a skipped frame the call succeeds before its arguments are looked at, so wrong arguments
    // go unreported then. The zoomed and boxed variants do the same.
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    std::string text;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.String(2, &text)) return false;
    const FontRecord& self = call.Self<FontRecord>();
    // The null target selects the screen instead of a surface.
    self.font->DrawText(x, y, text, self.mask, nullptr);
    return call.Done();
}

bool FontDrawZoomedText(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    double scale;
    std::string text;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Double(2, &scale) || !call.String(3, &text)) return false;
    const FontRecord& self = call.Self<FontRecord>();
    self.font->DrawZoomedText(x, y, scale, text, self.mask, nullptr);
    return call.Done();
}

bool FontDrawTextBox(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y, w, h, offset;
    std::string text;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &w) || !call.Int(3, &h) || !call.Int(4, &offset) ||
        !call.String(5, &text))
        return false;
    const FontRecord& self = call.Self<FontRecord>();
    // Line i is placed at y + offset + i × height: with y 10, offset -5 and height 12, the second
    // line starts at 10 - 5 + 12 = 17.
    self.font->DrawTextBox(x, y, w, h, offset, text, self.mask, nullptr);
    return call.Done();
}

bool FontWordWrapString(ScriptCall& call) {
    std::string text;
    int width;
    if (!call.String(0, &text) || !call.Int(1, &width)) return false;
    const std::vector<std::string> lines = call.Self<FontRecord>().font->WordWrap(text, width);
    // Rooted because creating the strings and storing the elements below can run the garbage
    // collector, which would otherwise be free to take the unfinished array.
    JS::RootedObject array(call.cx, JS::NewArrayObject(call.cx, lines.size()));
    if (!array) return false;
    JS::RootedValue line(call.cx);
    for (size_t i = 0; i < lines.size(); ++i) {
        JSString* string = NewScriptString(call.cx, lines[i]);
        if (string == nullptr) return false;
        // The string goes into the rooted value at once, before JS_SetElement can trigger a
        // collection; the raw pointer alone would not keep it alive.
        line.setString(string);
        if (!JS_SetElement(call.cx, array, static_cast<uint32_t>(i), line)) return false;
    }
    return call.ReturnObject(array);
}

bool FontGetHeight(ScriptCall& call) { return call.ReturnInt(call.Self<FontRecord>().font->GetHeight()); }

// Bytes at or beyond the font's character count add no width, just as they are not drawn.
bool FontGetStringWidth(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    return call.ReturnInt(call.Self<FontRecord>().font->GetStringWidth(text));
}

bool FontGetStringHeight(ScriptCall& call) {
    std::string text;
    int width;
    if (!call.String(0, &text) || !call.Int(1, &width)) return false;
    return call.ReturnInt(call.Self<FontRecord>().font->GetStringHeight(text, width));
}

bool FontClone(ScriptCall& call) {
    // The nothrow form turns a failed allocation into a null pointer, so it ends in the same null
    // result as a failed copy. Deleting that null pointer is harmless.
    CFont* copy = new (std::nothrow) CFont;
    if (copy == nullptr || !copy->CopyFrom(*call.Self<FontRecord>().font)) {
        delete copy;
        return call.ReturnNull();
    }
    // Only the CFont is copied. The new record has its own white mask, whatever mask this object
    // has.
    return ReturnFont(call, copy, true);
}

bool FontSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // A malformed name raises a script error, whereas a path that cannot be resolved or a failed
    // write only returns false, so scripts must check the result as well.
    if (!IsValidPath(filename, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    std::string path;
    if (!ResolveGamePath("fonts/" + filename, &path)) return call.ReturnBool(false);
    return call.ReturnBool(call.Self<FontRecord>().font->Save(GetHostFileSystem(), path));
}

bool FontSetColorMask(ScriptCall& call) {
    PixelRGBA mask;
    if (!ArgToColor(call, 0, &mask)) return false;
    // Stores a copy: changing the colour object afterwards does not affect the font.
    call.Self<FontRecord>().mask = mask;
    return call.Done();
}

bool FontGetColorMask(ScriptCall& call) {
    // The script receives a new colour object, so writing to its channels leaves the mask alone; a
    // change has to go back through setColorMask.
    JSObject* color = NewColorObject(call.cx, call.Self<FontRecord>().mask);
    return color != nullptr && call.ReturnObject(color);
}

// A new owned image of the character.
bool FontGetCharacterImage(ScriptCall& call) {
    int index;
    if (!call.Int(0, &index)) return false;
    DriverImage image = call.Self<FontRecord>().font->CreateCharacterImage(index);
    if (image == nullptr) return call.Fail("font.getCharacter() failed");
    // CreateCharacterImage makes a new driver image, so the image object is created as its owner
    // and edits to it do not reach the font.
    JSObject* object = NewImageObject(call.cx, image, true);
    return object != nullptr && call.ReturnObject(object);
}

// The font takes over the image's pixels, not the image itself, so the script's object stays
// usable. The change is made in the CFont, so it shows in every object that wraps the same font,
// while a clone keeps its own characters.
bool FontSetCharacterImage(ScriptCall& call) {
    int index;
    DriverImage image;
    if (!call.Int(0, &index) || !ArgToImage(call, 1, &image)) return false;
    if (!call.Self<FontRecord>().font->SetCharacterImage(index, image)) return call.Fail("font.setCharacter() failed");
    return call.Done();
}

const ScriptMethod kFontMethods[] = {
    {"setColorMask", "vqFontSetColorMask", 1, FontSetColorMask,
     "(color: Color): void - The colour text is drawn in (white, the picture's own colours, by default)."},
    {"getColorMask", "vqFontGetColorMask", 0, FontGetColorMask,
     "(): Color - The colour text is drawn in."},
    {"drawText", "vqFontDrawText", 3, FontDrawText,
     "(x: number, y: number, text: string): void - Draws text on the screen."},
    {"drawZoomedText", "vqFontDrawZoomedText", 4, FontDrawZoomedText,
     "(x: number, y: number, scale: number, text: string): void - Draws text enlarged or shrunk by scale (a "
     "real number). Fails with \"Invalid double.\" for a scale that is not a number."},
    {"drawTextBox", "vqFontDrawTextBox", 6, FontDrawTextBox,
     "(x: number, y: number, w: number, h: number, offset: number, text: string): void - Draws text wrapped "
     "at word boundaries to width w, clipped to the box; offset moves the lines down by that many pixels "
     "(negative: up, to scroll). A line feed starts a new line."},
    {"wordWrapString", "vqFontWordWrapString", 2, FontWordWrapString,
     "(text: string, width: number): string[] - The lines the text wraps into at a width in pixels (a line "
     "feed starts a new line; spaces stay at the ends of lines)."},
    {"getHeight", "vqFontGetHeight", 0, FontGetHeight,
     "(): number - The height of a line."},
    {"getStringWidth", "vqFontGetStringWidth", 1, FontGetStringWidth,
     "(text: string): number - The width of a text in pixels."},
    {"getStringHeight", "vqFontGetStringHeight", 2, FontGetStringHeight,
     "(text: string, width: number): number - The height of a text wrapped at a width: the line height times "
     "the lines (one line for a width of 0)."},
    {"clone", "vqFontClone", 0, FontClone,
     "(): Font - A copy of the font, its colour mask white; null when the copy fails."},
    {"save", "vqFontSave", 1, FontSave,
     "(filename: string): boolean - Writes the font into the fonts folder; false when it cannot be written. "
     "Fails with \"Invalid path: '...'\"."},
    {"getCharacterImage", "vqFontGetCharacterImage", 1, FontGetCharacterImage,
     "(code: number): Image - An image of one character. Fails with \"font.getCharacter() failed\" for a "
     "code outside the font's characters."},
    {"setCharacterImage", "vqFontSetCharacterImage", 2, FontSetCharacterImage,
     "(code: number, image: Image): void - Replaces one character's picture with the image. Fails with "
     "\"font.setCharacter() failed\" for a code outside the font's characters."},
};

const ScriptClass kFontClass("font", kKindFont, kFontMethods, "Font", "Invalid font object");
const ScriptClass& FontClass() { return kFontClass; }

// Passes false for ownership, so dropping the object leaves the engine's font in place. A mask set
// on one returned object does not carry over to the object from the next call.
bool GetSystemFont(ScriptCall& call) {
    CFont* font = call.host.engine->GetSystemFontObject();
    return font != nullptr ? ReturnFont(call, font, false) : call.ReturnNull();
}

bool LoadFont(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    if (!IsValidPath(filename, false)) return call.Fail("Invalid filename: '%s'", filename.c_str());
    // The engine is given the bare file name, unlike FontSave, which adds the fonts folder itself.
    CFont* font = call.host.engine->LoadFontFile(filename);
    if (font == nullptr) return call.Fail("Could not load font '%s'", filename.c_str());
    // From here the record owns the font and returns it to the engine in its destructor.
    return ReturnFont(call, font, true);
}

const ScriptFunction kFunctions[] = {
    {"GetSystemFont", 0, GetSystemFont, kMinimumArity,
     "(): Font - The system font."},
    {"LoadFont", 1, LoadFont, kMinimumArity,
     "(filename: string): Font - A font from the game's fonts folder. Fails with \"Invalid filename: '...'\" "
     "or \"Could not load font '...'\"."},
};

const ScriptModule kFontModule(kFunctions);

}  // namespace

// The font stays the property of its record, so the caller must not delete it, nor use it after an
// owning object is gone. The mask may be null when the caller has no use for it; on failure
// neither output is written.
bool ArgToFont(ScriptCall& call, unsigned index, CFont** font, PixelRGBA* mask) {
    ScriptRecord* record =
        ArgToRecord(call.cx, call.Arg(index), {kKindFont}, "Invalid font object", "Invalid font object magic");
    if (record == nullptr) return call.ArgumentError(index, "Font");
    auto* self = static_cast<FontRecord*>(record);
    *font = self->font;
    if (mask != nullptr) *mask = self->mask;
    return true;
}

// As with the colour module, the address is handed over, so kFontModule must remain static.
void RegisterFontScript() { RegisterScriptModule(&kFontModule); }
