// The initializer sub-object: aging, position and velocity ranges read and
// written as plain objects ({min, max} per range).
#include <initializer_list>
#include <utility>

#include "engine/particles/particle_parts_script.h"

namespace {

// Gives a reference into the particle system itself, not a copy, so an assignment through it
// changes the live initializer. The record's system pointer is followed without a check, so it has
// to be set before a method runs.
ParticleInitializer& Initializer(ScriptCall& call) { return call.Self<ParticlePartRecord>().system->initializer; }

// --- Building result objects --------------------------------------------------------

bool DefineNumber(JSContext* cx, JS::HandleObject object, const char* name, double value) {
    // The ranges hold floats, widened to double here, so a stored 0.1 reads back in a script as
    // about 0.10000000149.
    JS::RootedValue number(cx, JS::NumberValue(value));
    return JS_DefineProperty(cx, object, name, number, JSPROP_ENUMERATE);
}

// Stores the value tagged as an int32. The setters test shape and mode with isInt32, so an object
// from getPosParams or getVelParams can be passed straight back to its setter.
bool DefineInt(JSContext* cx, JS::HandleObject object, const char* name, int value) {
    JS::RootedValue number(cx, JS::Int32Value(value));
    return JS_DefineProperty(cx, object, name, number, JSPROP_ENUMERATE);
}

// Builds a fresh {min, max} object and attaches it only once both ends are defined. The pair is
// rooted because defining properties can allocate and so trigger a garbage collection. A failure
// returns false and leaves any engine exception pending for ReturnBuilt to clear.
bool DefineRange(JSContext* cx, JS::HandleObject object, const char* name, const ParticleRange& range) {
    JS::RootedObject pair(cx, JS_NewPlainObject(cx));
    return pair && DefineNumber(cx, pair, "min", range.min) && DefineNumber(cx, pair, "max", range.max) &&
           JS_DefineProperty(cx, object, name, pair, JSPROP_ENUMERATE);
}

// Common ending of the get methods. A null object arrives here with built false, because each
// caller starts its chain with the object test, so it is never returned to the script.
bool ReturnBuilt(ScriptCall& call, JS::HandleObject object, bool built, const char* message) {
    if (!built) {
        // The engine's own exception, such as out of memory, is dropped first so that the script
        // sees the method's message instead.
        JS_ClearPendingException(call.cx);
        return call.Fail("%s", message);
    }
    return call.ReturnObject(object);
}

// --- Reading parameter objects ------------------------------------------------------
// Reading a property may run a getter; one that throws fails the method.

bool GetMember(ScriptCall& call, JS::HandleObject object, const char* name, JS::MutableHandleValue out) {
    // A null object counts as one with no members: out stays undefined, the read succeeds, and the
    // readers below then keep their current values.
    out.setUndefined();
    if (!object) return true;
    if (JS_GetProperty(call.cx, object, name, out)) return true;
    // False means the error has already been reported, so callers just return false and add no
    // message of their own.
    ReportPendingException(call.cx);
    return false;
}

// A number member replaces *out; any other value leaves it.
bool ReadNumber(ScriptCall& call, JS::HandleObject object, const char* name, float* out) {
    JS::RootedValue value(call.cx);
    if (!GetMember(call, object, name, &value)) return false;
    // No conversion takes place: the string "5" or null leaves *out alone, while 5 is stored as
    // 5.0f.
    if (value.isNumber()) *out = static_cast<float>(value.toNumber());
    return true;
}

// Reads min before max and writes each straight into *range. If the getter for max throws, min may
// already be replaced, which is why callers pass a range from a local copy.
bool ReadRangeMembers(ScriptCall& call, JS::HandleObject object, ParticleRange* range) {
    return ReadNumber(call, object, "min", &range->min) && ReadNumber(call, object, "max", &range->max);
}

// The member name as an object with min and max; anything else changes nothing.
bool ReadRange(ScriptCall& call, JS::HandleObject object, const char* name, ParticleRange* range) {
    JS::RootedValue value(call.cx);
    if (!GetMember(call, object, name, &value)) return false;
    // A missing member or a plain number such as x: 5 is skipped without an error, and both ends
    // keep their values.
    if (!value.isObject()) return true;
    JS::RootedObject pair(call.cx, &value.toObject());
    return ReadRangeMembers(call, pair, range);
}

// Each named member into its range, in order.
bool ReadRanges(ScriptCall& call, JS::HandleObject object,
                std::initializer_list<std::pair<const char*, ParticleRange*>> ranges) {
    for (const auto& range : ranges) {
        // Stops at the first getter that throws; ranges read before it stay changed in the
        // caller's copy.
        if (!ReadRange(call, object, range.first, range.second)) return false;
    }
    return true;
}

// --- Methods ------------------------------------------------------------------------

bool GetAgingParams(ScriptCall& call) {
    const ParticleRange range = Initializer(call).aging;
    JS::RootedObject object(call.cx, JS_NewPlainObject(call.cx));
    const bool built = object && DefineNumber(call.cx, object, "min", range.min) &&
                       DefineNumber(call.cx, object, "max", range.max);
    return ReturnBuilt(call, object, built, "Could not create object.");
}

bool SetAgingParams(ScriptCall& call) {
    JS::RootedObject params(call.cx);
    if (!call.Object(0, &params)) return false;
    ParticleRange range = Initializer(call).aging;
    if (!ReadRangeMembers(call, params, &range)) return false;
    // Stored only after both reads succeeded. With aging {1, 2}, the parameter {max: 5} gives {1,
    // 5}; if a getter throws, aging is not assigned.
    Initializer(call).aging = range;
    return call.Done();
}

// Used by both position methods, since the number may come from a script. PS_SHAPE_NULL is valid
// but has no ranges.
bool IsShape(int shape) { return shape == PS_SHAPE_NULL || shape == PS_SHAPE_RECTANGLE || shape == PS_SHAPE_ELLIPSE; }

bool GetPosParams(ScriptCall& call) {
    int shape;
    // With no argument the current shape is described. Asking for PS_SHAPE_ELLIPSE while the shape
    // is a rectangle returns the stored ellipse ranges, because each shape keeps its own fields.
    if (!call.OptionalInt(0, Initializer(call).shape, &shape)) return false;
    if (!IsShape(shape)) return call.Fail("Invalid shape specified!");
    const ParticleInitializer init = Initializer(call);
    JS::RootedObject object(call.cx, JS_NewPlainObject(call.cx));
    bool built = object && DefineInt(call.cx, object, "shape", shape);
    // At most one of the two blocks runs; for PS_SHAPE_NULL neither does, and the object carries
    // shape alone.
    if (built && shape == PS_SHAPE_RECTANGLE)
        built = DefineRange(call.cx, object, "x", init.rect_x) && DefineRange(call.cx, object, "y", init.rect_y);
    if (built && shape == PS_SHAPE_ELLIPSE)
        built = DefineRange(call.cx, object, "angle", init.ellipse_angle) &&
                DefineRange(call.cx, object, "a", init.ellipse_a) && DefineRange(call.cx, object, "b", init.ellipse_b);
    return ReturnBuilt(call, object, built, "Could not create object!");
}

// The set methods read into a copy, which goes into the initializer at the
// end: a getter of the parameters may itself change the initializer.
bool SetPosParams(ScriptCall& call) {
    JS::RootedObject params(call.cx);
    if (!call.Object(0, &params)) return false;
    JS::RootedValue shape_value(call.cx);
    if (!GetMember(call, params, "shape", &shape_value)) return false;
    // Copied after the shape member is read, so a change made by that getter is included. Changes
    // that later getters make to the position fields are overwritten by the copy.
    ParticleInitializer init = Initializer(call);
    const int shape = shape_value.isInt32() ? shape_value.toInt32() : init.shape;
    // Checked before any range is read, so a bad shape fails with nothing stored.
    if (!IsShape(shape)) return call.Fail("Invalid shape specified!");
    if (shape == PS_SHAPE_RECTANGLE && !ReadRanges(call, params, {{"x", &init.rect_x}, {"y", &init.rect_y}}))
        return false;
    if (shape == PS_SHAPE_ELLIPSE &&
        !ReadRanges(call, params, {{"angle", &init.ellipse_angle}, {"a", &init.ellipse_a}, {"b", &init.ellipse_b}}))
        return false;
    // Only the position fields are written back, not the whole copy, so aging or velocity values
    // that a getter changed meanwhile survive. Ranges of the shape not chosen return with the
    // values they had when copied.
    ParticleInitializer& target = Initializer(call);
    target.rect_x = init.rect_x;
    target.rect_y = init.rect_y;
    target.ellipse_angle = init.ellipse_angle;
    target.ellipse_a = init.ellipse_a;
    target.ellipse_b = init.ellipse_b;
    target.shape = shape;
    return call.Done();
}

bool GetVelParams(ScriptCall& call) {
    const ParticleInitializer init = Initializer(call);
    JS::RootedObject object(call.cx, JS_NewPlainObject(call.cx));
    const bool built = object && DefineInt(call.cx, object, "mode", init.velocity_mode) &&
                       DefineRange(call.cx, object, "angle", init.velocity_angle) &&
                       DefineRange(call.cx, object, "a", init.velocity_a) &&
                       DefineRange(call.cx, object, "b", init.velocity_b);
    return ReturnBuilt(call, object, built, "Could not create object.");
}

bool SetVelParams(ScriptCall& call) {
    JS::RootedObject params(call.cx);
    if (!call.Object(0, &params)) return false;
    JS::RootedValue mode_value(call.cx);
    if (!GetMember(call, params, "mode", &mode_value)) return false;
    ParticleInitializer init = Initializer(call);
    // Unlike an unknown shape, an unknown mode is no error: the current mode stays and the ranges
    // are still read.
    if (mode_value.isInt32() && (mode_value.toInt32() == PS_ORIENTATION_EXPLICIT ||
                                 mode_value.toInt32() == PS_ORIENTATION_IMPLICIT))
        init.velocity_mode = mode_value.toInt32();
    if (!ReadRanges(call, params, {{"angle", &init.velocity_angle}, {"a", &init.velocity_a}, {"b", &init.velocity_b}}))
        return false;
    // As in SetPosParams, just this method's own fields are stored, and only after every read
    // succeeded.
    ParticleInitializer& target = Initializer(call);
    target.velocity_mode = init.velocity_mode;
    target.velocity_angle = init.velocity_angle;
    target.velocity_a = init.velocity_a;
    target.velocity_b = init.velocity_b;
    return call.Done();
}

// The help texts repeat the failure message and the member rules of the functions above, so a
// change there needs the same change here.
const ScriptMethod kInitializerMethods[] = {
    {"getAgingParams", "vqParticleInitializerGetAgingParams", 0, GetAgingParams,
     "(): ParticleRange - The range of life a particle loses per update, as a new object {min, max}."},
    {"setAgingParams", "vqParticleInitializerSetAgingParams", 1, SetAgingParams,
     "(params: { min?: number; max?: number }): void - The range of life a particle loses per update: takes "
     "min and max when they are numbers, other values leave that end as it is."},
    {"getPosParams", "vqParticleInitializerGetPosParams", 0, GetPosParams,
     "(shape?: number): ParticlePositionParams - Where particles are born, as a new object: shape (the "
     "current one by default) and, for PS_SHAPE_RECTANGLE, x and y, for PS_SHAPE_ELLIPSE angle, a and b, "
     "each {min, max}. The current shape does not change. Fails with \"Invalid shape specified!\" for "
     "another shape."},
    {"setPosParams", "vqParticleInitializerSetPosParams", 1, SetPosParams,
     "(params: ParticlePositionParams): void - Where particles are born around the body: shape when it is an "
     "integer (else the current one), then x and y (rectangle) or angle, a and b (ellipse), each {min, max}; "
     "missing members keep their values. Fails with \"Invalid shape specified!\" for another shape."},
    {"getVelParams", "vqParticleInitializerGetVelParams", 0, GetVelParams,
     "(): ParticleVelocityParams - How fast and which way particles start, as a new object {mode, angle, a, "
     "b}; angle, a and b are {min, max}."},
    {"setVelParams", "vqParticleInitializerSetVelParams", 1, SetVelParams,
     "(params: ParticleVelocityParams): void - How fast and which way particles start: mode when it is "
     "PS_ORIENTATION_EXPLICIT or PS_ORIENTATION_IMPLICIT, and the ranges angle, a and b ({min, max}; missing "
     "members keep their values)."},
};

const ScriptClass kInitializerClass("particle initializer", kKindParticleInitializer, kInitializerMethods);

}  // namespace

// The class object has internal linkage, so other files reach it through this function. It lives
// until the program ends, so the reference can be kept.
const ScriptClass& InitializerClass() { return kInitializerClass; }
