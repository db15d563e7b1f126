/*
 * Gives scripts colour and colour-matrix objects and the global functions that create and blend
 * them. Each script object wraps a record that holds its value directly, and the property getters
 * and setters work on that record. The blend functions copy their inputs out through ArgToColor
 * and wrap the result in a new object, so the colours passed in stay unchanged. Other bindings use
 * NewColorObject, ArgToColor and ArgToColorMatrix, which also pass values rather than references.
 * The functions reach scripts once RegisterColorScript has handed over kColorModule.
 */
#include "engine/graphics/color_script.h"

#include <cstdio>

namespace {

// Holds the colour by value, so no two objects share one: writing a channel changes this object
// and nothing that was copied from it earlier.
struct ColorRecord : ScriptRecord {
    explicit ColorRecord(PixelRGBA value) : ScriptRecord(kKindColor), color(value) {}
    PixelRGBA color;
};

struct ColorMatrixRecord : ScriptRecord {
    explicit ColorMatrixRecord(const ColorMatrix& value) : ScriptRecord(kKindColorMatrix), matrix(value) {}
    ColorMatrix matrix;
};

// --- Colour objects -----------------------------------------------------------

// The channel properties read 0-255 and store the low 8 bits of what is
// written, without clamping (256 stores 0, -1 stores 255).
template <uint8_t PixelRGBA::*kChannel>
bool GetChannel(ScriptCall& call) {
    return call.ReturnInt(call.Self<ColorRecord>().color.*kChannel);
}

// The argument is converted before the record is touched, so a failed conversion leaves the
// channel as it was. Wrapping differs from CreateColor, which clamps: writing 300 to red stores
// 300 - 256 = 44, while CreateColor(300, 0, 0) gives 255.
template <uint8_t PixelRGBA::*kChannel>
bool SetChannel(ScriptCall& call) {
    int value;
    if (!call.Int(0, &value)) return false;
    call.Self<ColorRecord>().color.*kChannel = static_cast<uint8_t>(value);
    return call.Done();
}

bool ColorToJSON(ScriptCall& call) {
    const PixelRGBA c = call.Self<ColorRecord>().color;
    // The longest text, CreateColor(255,255,255,255), has 28 characters, so it fits with its
    // terminator.
    char text[64];
    // An opaque colour leaves alpha out because CreateColor fills in 255 for a missing fourth
    // argument; both forms therefore evaluate to an equal colour.
    if (c.alpha == 255)
        std::snprintf(text, sizeof text, "CreateColor(%d,%d,%d)", c.red, c.green, c.blue);
    else
        std::snprintf(text, sizeof text, "CreateColor(%d,%d,%d,%d)", c.red, c.green, c.blue, c.alpha);
    return call.ReturnString(text);
}

const ScriptMethod kColorMethods[] = {
    {"toJSON", "vqColorToJSON", 0, ColorToJSON,
     "(): string - The CreateColor call that makes this colour."},
};

const ScriptProperty kColorProperties[] = {
    {"red", "vqColorRed", GetChannel<&PixelRGBA::red>, SetChannel<&PixelRGBA::red>,
     "number - The red channel, 0 to 255; writing keeps the low 8 bits of the integer (256 gives 0, -1 gives 255)."},
    {"green", "vqColorGreen", GetChannel<&PixelRGBA::green>, SetChannel<&PixelRGBA::green>,
     "number - The green channel, 0 to 255; writing keeps the low 8 bits of the integer (256 gives 0, -1 gives 255)."},
    {"blue", "vqColorBlue", GetChannel<&PixelRGBA::blue>, SetChannel<&PixelRGBA::blue>,
     "number - The blue channel, 0 to 255; writing keeps the low 8 bits of the integer (256 gives 0, -1 gives 255)."},
    {"alpha", "vqColorAlpha", GetChannel<&PixelRGBA::alpha>, SetChannel<&PixelRGBA::alpha>,
     "number - The alpha channel, 0 to 255; writing keeps the low 8 bits of the integer (256 gives 0, -1 gives 255)."},
};

const ScriptClass kColorClass("color", kKindColor, kColorMethods, kColorProperties, "Color", "Invalid color object");

// --- Colour-matrix objects ------------------------------------------------------

// Coefficient properties keep the whole 32-bit value written.
template <int kIndex>
bool GetCoefficient(ScriptCall& call) {
    return call.ReturnInt(call.Self<ColorMatrixRecord>().matrix[kIndex]);
}

template <int kIndex>
bool SetCoefficient(ScriptCall& call) {
    int value;
    if (!call.Int(0, &value)) return false;
    call.Self<ColorMatrixRecord>().matrix[kIndex] = value;
    return call.Done();
}

bool ColorMatrixToJSON(ScriptCall& call) {
    // The coefficients must be printed in the order of indices 0 to 11 in the property table,
    // since CreateColorMatrix fills the matrix by argument position; another order would make text
    // that builds a different matrix.
    const ColorMatrix& m = call.Self<ColorMatrixRecord>().matrix;
    // Room for the worst case: 18 characters up to the bracket, twelve numbers of at most 11
    // characters (-2147483648), 11 commas and the closing bracket make 162, plus the terminator.
    char text[256];
    std::snprintf(text, sizeof text, "CreateColorMatrix(%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d)", m.rn, m.rr, m.rg, m.rb,
                  m.gn, m.gr, m.gg, m.gb, m.bn, m.br, m.bg, m.bb);
    return call.ReturnString(text);
}

const ScriptMethod kColorMatrixMethods[] = {
    {"toJSON", "vqColorMatrixToJSON", 0, ColorMatrixToJSON,
     "(): string - The CreateColorMatrix call that makes this matrix."},
};

// The name arguments must be string literals, because they are joined to their neighbours at
// compile time: "Rn" gives "vqColorMatrixRn". The index is a template argument, so every row gets
// its own getter and setter.
#define TALVEK_COEFFICIENT(index, name, capitalised)                                \
    {                                                                               \
        name, "vqColorMatrix" capitalised, GetCoefficient<index>, SetCoefficient<index>, \
            "number - The coefficient " name " (any 32-bit integer)."                 \
    }
// The index is 4 × row + column, with rows r, g, b and columns n, r, g, b: gb is 4 × 1 + 3 = 7. A
// wrong index would silently bind a name to another coefficient.
const ScriptProperty kColorMatrixProperties[] = {
    TALVEK_COEFFICIENT(0, "rn", "Rn"), TALVEK_COEFFICIENT(1, "rr", "Rr"),  TALVEK_COEFFICIENT(2, "rg", "Rg"),
    TALVEK_COEFFICIENT(3, "rb", "Rb"), TALVEK_COEFFICIENT(4, "gn", "Gn"),  TALVEK_COEFFICIENT(5, "gr", "Gr"),
    TALVEK_COEFFICIENT(6, "gg", "Gg"), TALVEK_COEFFICIENT(7, "gb", "Gb"),  TALVEK_COEFFICIENT(8, "bn", "Bn"),
    TALVEK_COEFFICIENT(9, "br", "Br"), TALVEK_COEFFICIENT(10, "bg", "Bg"), TALVEK_COEFFICIENT(11, "bb", "Bb"),
};
#undef TALVEK_COEFFICIENT

const ScriptClass kColorMatrixClass("colormatrix", kKindColorMatrix, kColorMatrixMethods, kColorMatrixProperties,
                                    "ColorMatrix", "Invalid colormatrix object");

// A null object ends the call with false before ReturnObject can see it.
bool ReturnColor(ScriptCall& call, PixelRGBA color) {
    JSObject* object = NewColorObject(call.cx, color);
    return object != nullptr && call.ReturnObject(object);
}

// --- Global functions -------------------------------------------------------------

bool CreateColor(ScriptCall& call) {
    int red, green, blue, alpha = 255;
    if (!call.Int(0, &red) || !call.Int(1, &green) || !call.Int(2, &blue)) return false;
    // Alpha is converted only when a fourth argument was passed; otherwise the 255 set above
    // stands.
    if (call.Count() > 3 && !call.Int(3, &alpha)) return false;
    return ReturnColor(call, ClampedColor(red, green, blue, alpha));
}

bool BlendColorsFunction(ScriptCall& call) {
    PixelRGBA c1, c2;
    if (!ArgToColor(call, 0, &c1) || !ArgToColor(call, 1, &c2)) return false;
    return ReturnColor(call, BlendColors(c1, c2));
}

bool BlendColorsWeightedFunction(ScriptCall& call) {
    PixelRGBA c1, c2;
    double w1, w2;
    // The arguments are converted left to right and the first failure stops the chain, so just one
    // bad argument is reported per call.
    if (!ArgToColor(call, 0, &c1) || !ArgToColor(call, 1, &c2) || !call.Double(2, &w1) || !call.Double(3, &w2))
        return false;
    return ReturnColor(call, BlendColorsWeighted(c1, c2, w1, w2));
}

bool CreateColorMatrix(ScriptCall& call) {
    // Filled completely before a record is allocated, so a failure at any of the twelve arguments
    // leaves nothing to release.
    ColorMatrix matrix;
    for (int i = 0; i < ColorMatrix::kCount; ++i) {
        int value;
        if (!call.Int(static_cast<unsigned>(i), &value)) return false;
        matrix[i] = value;
    }
    JSObject* object = kColorMatrixClass.New(call.cx, new ColorMatrixRecord(matrix));
    return object != nullptr && call.ReturnObject(object);
}

const ScriptFunction kFunctions[] = {
    {"CreateColor", 3, CreateColor, kMinimumArity,
     "(red: number, green: number, blue: number, alpha?: number): Color - A new colour; alpha 255 (opaque) "
     "by default. Each channel is clamped to 0 to 255."},
    {"BlendColors", 2, BlendColorsFunction, kMinimumArity,
     "(color1: Color, color2: Color): Color - A new colour halfway between two colours: each of the four "
     "channels (c1 + c2) / 2, rounded down."},
    {"BlendColorsWeighted", 4, BlendColorsWeightedFunction, kMinimumArity,
     "(color1: Color, color2: Color, weight1: number, weight2: number): Color - A new colour of two colours "
     "mixed by their weights (real numbers; a negative weight counts as 0): each channel (c1 * w1 + c2 * w2) "
     "/ (w1 + w2), truncated; opaque black when both weights are 0. Fails with \"Invalid double.\" for a "
     "weight that is not a number."},
    {"CreateColorMatrix", 12, CreateColorMatrix, kMinimumArity,
     "(rn: number, rr: number, rg: number, rb: number, gn: number, gr: number, gg: number, gb: number, bn: "
     "number, br: number, bg: number, bb: number): ColorMatrix - A colour transform for applyColorFX."},
};

const ScriptModule kColorModule(kFunctions);

}  // namespace

JSObject* NewColorObject(JSContext* cx, PixelRGBA color) { return kColorClass.New(cx, new ColorRecord(color)); }

bool ConvertToColor(JSContext* cx, JS::HandleValue value, PixelRGBA* color) {
    // The cast below relies on this kind list: only a record of kKindColor may come back, and that
    // is a ColorRecord. Adding a kind here would break it.
    ScriptRecord* record = ArgToRecord(cx, value, {kKindColor}, kColorClass.invalid_message());
    *color = record != nullptr ? static_cast<ColorRecord*>(record)->color : PixelRGBA{0, 0, 0, 0};
    return record != nullptr;
}

bool ArgToColor(ScriptCall& call, unsigned index, PixelRGBA* color) {
    // The argument error is added only when the conversion has failed, so it follows the
    // converter's own message.
    return ConvertToColor(call.cx, call.Arg(index), color) || call.ArgumentError(index, kColorClass.type_word());
}

// On failure the output is left untouched, unlike ArgToColor, which writes transparent black. On
// success the caller gets a copy and need not keep the script object alive.
bool ArgToColorMatrix(ScriptCall& call, unsigned index, ColorMatrix* matrix) {
    ColorMatrixRecord* record = nullptr;
    if (!call.Record(index, kColorMatrixClass, &record)) return false;
    *matrix = record->matrix;
    return true;
}

// Passes the module's address, so kColorModule has to keep static storage.
void RegisterColorScript() { RegisterScriptModule(&kColorModule); }
