// The sub-objects of a system object: body, updater, renderers and callback
// (properties only), and the initializer with its parameter methods.
#include <js/TracingAPI.h>

#include "engine/graphics/image_script.h"
#include "engine/particles/particle_parts_script.h"

// --- Sub-object records -------------------------------------------------------------

ParticlePartRecord::ParticlePartRecord(uint32_t kind_tag, ParticleSystemRecord& owner_record, int renderer_index)
    : ScriptRecord(kind_tag), system(owner_record.system), owner(owner_record.object), which(renderer_index) {}

// A script may keep only the part, say a body, and drop the system object. Tracing the edge keeps
// that object alive and updates the pointer when the collector moves it. The system member needs
// no tracing, being held by its Ref.
void ParticlePartRecord::Trace(JSTracer* tracer) { JS::TraceEdge(tracer, &owner, "particle system of a part"); }

namespace {

ParticlePartRecord& Part(ScriptCall& call) { return call.Self<ParticlePartRecord>(); }
// Borrowed from the record's Ref, so the reference is good for as long as the part's record
// exists.
ParticleSystemBase& System(ScriptCall& call) { return *Part(call).system; }

// --- Body and updater: numbers written through ArgToDouble, kept as floats --------------

template <float Particle::*kField>
bool GetBody(ScriptCall& call) {
    // The field is a template argument, so each property gets its own plain function for the
    // tables below and no lookup by name happens at run time.
    return call.ReturnDouble(System(call).body.*kField);
}

// Converts first and writes afterwards, so a value that cannot be converted leaves the field as it
// was.
template <float Particle::*kField>
bool SetBody(ScriptCall& call) {
    double value;
    if (!ConvertToDouble(call.cx, call.Arg(0), &value)) return false;
    // Narrowing to float loses digits: a script that writes 0.1 reads back about 0.100000001.
    System(call).body.*kField = static_cast<float>(value);
    return call.Done();
}

template <float ParticleUpdater::*kField>
bool GetUpdater(ScriptCall& call) {
    return call.ReturnDouble(System(call).updater.*kField);
}

// Works as SetBody does, on the updater's fields; a failed conversion again leaves the old value.
template <float ParticleUpdater::*kField>
bool SetUpdater(ScriptCall& call) {
    double value;
    if (!ConvertToDouble(call.cx, call.Arg(0), &value)) return false;
    System(call).updater.*kField = static_cast<float>(value);
    return call.Done();
}

// The name is used both as the script property and as the C++ field, so renaming a field of
// Particle also renames what scripts see. The capitalised part is joined to the prefix as a
// string: vel_x with "VelX" gives "vqParticleBodyVelX".
#define TALVEK_BODY(name, capitalised, description) \
    { #name, "vqParticleBody" capitalised, GetBody<&Particle::name>, SetBody<&Particle::name>, description }
const ScriptProperty kBodyProperties[] = {
    TALVEK_BODY(x, "X", "number - Where the system's particles are born (a real number)."),
    TALVEK_BODY(y, "Y", "number - Where the system's particles are born (a real number)."),
    TALVEK_BODY(vel_x, "VelX", "number - How far the body moves each update, across."),
    TALVEK_BODY(vel_y, "VelY", "number - How far the body moves each update, down."),
    TALVEK_BODY(life, "Life", "number - The body's life, 1 at birth; a parent kills a system whose body's life falls to 0."),
    TALVEK_BODY(aging, "Aging", "number - How much life the body loses each update."),
};
#undef TALVEK_BODY

// The same scheme for ParticleUpdater: force_x with "ForceX" gives "vqParticleUpdaterForceX".
#define TALVEK_UPDATER(name, capitalised, description)                                                  \
    {                                                                                                 \
        #name, "vqParticleUpdater" capitalised, GetUpdater<&ParticleUpdater::name>,                   \
            SetUpdater<&ParticleUpdater::name>, description                                           \
    }
const ScriptProperty kUpdaterProperties[] = {
    TALVEK_UPDATER(force_x, "ForceX", "number - Added to every particle's speed across each update."),
    TALVEK_UPDATER(force_y, "ForceY", "number - Added to every particle's speed down each update (gravity)."),
    TALVEK_UPDATER(damping, "Damping", "number - The share of its speed a particle loses each update (1 stops it)."),
};
#undef TALVEK_UPDATER

// --- Renderers ------------------------------------------------------------------------------

ParticleRenderer& Renderer(ScriptCall& call) {
    // One set of accessors serves both renderer objects, and the record's index picks the native
    // renderer. The cast to a child is unchecked; it holds because DefineParticleSubObjects passes
    // 1 only for the renderer inside a swarm object.
    ParticlePartRecord& part = Part(call);
    if (part.which == 0) return part.system->renderer;
    return static_cast<ParticleSystemChild&>(*part.system).particle_renderer;
}

bool GetTexture(ScriptCall& call) {
    // The renderer stores just the driver image, so the image object a script assigned is read
    // from the system's record, under the same index.
    ParticleSystemRecord* record = RecordOfSystem(Part(call).system.get());
    return call.ReturnObject(record != nullptr ? record->textures[Part(call).which].get() : nullptr);
}

// Anything but an image object clears the texture and fails.
bool SetTexture(ScriptCall& call) {
    const int which = Part(call).which;
    ParticleSystemRecord* record = RecordOfSystem(Part(call).system.get());
    ParticleRenderer& renderer = Renderer(call);
    // Both halves are cleared before the new value is looked at, so a rejected value leaves no
    // texture at all, and DrawAll then returns without drawing.
    renderer.texture = nullptr;
    if (record != nullptr) record->textures[which] = nullptr;
    JSObject* object = call.Arg(0).isObject() ? &call.Arg(0).toObject() : nullptr;
    DriverImage image = ImageOfObject(object);
    if (image == nullptr) {
        ReportError(call.cx, "Invalid image object");
        return false;
    }
    // The image object and its driver image are set as a pair: GetTexture reads the one, DrawAll
    // the other. Without a record there is nowhere to keep the object, so the texture stays null
    // although the call succeeds.
    if (record != nullptr) {
        record->textures[which] = object;
        renderer.texture = image;
    }
    return call.Done();
}

bool GetBlendMode(ScriptCall& call) { return call.ReturnInt(Renderer(call).blend_mode); }

// Only the blend modes (0 to 8) are taken; other values leave it as it is.
bool SetBlendMode(ScriptCall& call) {
    int mode;
    if (!ConvertToInt(call.cx, call.Arg(0), &mode)) return false;
    // A mode such as -1 or 9 raises no error; a script notices only by reading the old mode back.
    if (mode >= 0 && mode <= 8) Renderer(call).blend_mode = mode;
    return call.Done();
}

template <int ParticleRenderer::*kOffset>
bool GetOffset(ScriptCall& call) {
    return call.ReturnInt(Renderer(call).*kOffset);
}

template <int ParticleRenderer::*kOffset>
bool SetOffset(ScriptCall& call) {
    int value;
    if (!ConvertToInt(call.cx, call.Arg(0), &value)) return false;
    Renderer(call).*kOffset = value;
    return call.Done();
}

// Reads as a number although the setter takes a boolean, so a script that tests the property with
// === true gets false even when drawing is disabled.
bool GetDisabled(ScriptCall& call) { return call.ReturnInt(Renderer(call).disabled ? 1 : 0); }

bool SetDisabled(ScriptCall& call) {
    bool value;
    if (!ConvertToBool(call.cx, call.Arg(0), &value)) return false;
    Renderer(call).disabled = value;
    return call.Done();
}

// Both renderer objects share these rows, and only the prefix of the second name differs. The
// accessors do not depend on the prefix, since Renderer finds its target through the record.
#define TALVEK_RENDERER_PROPERTIES(prefix)                                                                 \
    {"texture", prefix "Texture", GetTexture, SetTexture,                                                  \
     "Image - The image drawn for each particle (null until set). Setting anything but an image clears "   \
     "it and fails with \"Invalid image object\"."},                                                       \
        {"blend_mode", prefix "BlendMode", GetBlendMode, SetBlendMode,                                     \
         "BlendMode - How the particles are drawn; a number outside 0 to 8 leaves it as it is."},          \
        {"offset_x", prefix "OffsetX", GetOffset<&ParticleRenderer::offset_x>,                             \
         SetOffset<&ParticleRenderer::offset_x>, "number - Screen pixels added to every x drawn (integer)."}, \
        {"offset_y", prefix "OffsetY", GetOffset<&ParticleRenderer::offset_y>,                             \
         SetOffset<&ParticleRenderer::offset_y>, "number - Screen pixels added to every y drawn (integer)."}, \
    {                                                                                                      \
        "disabled", prefix "Disabled", GetDisabled, SetDisabled,                                           \
            "boolean | number - Whether nothing is drawn; reads 1 or 0, takes a boolean."                 \
    }
const ScriptProperty kRendererProperties[] = {TALVEK_RENDERER_PROPERTIES("vqParticleRenderer")};
const ScriptProperty kSwarmRendererProperties[] = {TALVEK_RENDERER_PROPERTIES("vqParticleSwarmRenderer")};
#undef TALVEK_RENDERER_PROPERTIES

// --- Callbacks: a function, or null for anything else ------------------------------------------

template <ParticleEvent kEvent>
bool GetCallback(ScriptCall& call) {
    // The event is both the template argument and the index into the record's callbacks. A system
    // without a record reads as null.
    ParticleSystemRecord* record = RecordOfSystem(Part(call).system.get());
    if (record == nullptr) return call.ReturnNull();
    JS::RootedValue value(call.cx, record->callbacks[kEvent]);
    return call.ReturnValue(value);
}

template <ParticleEvent kEvent>
bool SetCallback(ScriptCall& call) {
    ParticleSystemRecord* record = RecordOfSystem(Part(call).system.get());
    const JS::HandleValue value = call.Arg(0);
    // Anything that is not a function is stored as null without an error, unlike in SetTexture:
    // assigning 5 simply removes the callback.
    const bool function = value.isObject() && JS_ObjectIsFunction(&value.toObject());
    if (record != nullptr) record->callbacks[kEvent] = function ? value.get() : JS::NullValue();
    return call.Done();
}

// Getter and setter of a row must name the same event. A mismatch would still compile, but the
// property would then write one callback and read another.
const ScriptProperty kCallbackProperties[] = {
    {"on_update", "vqParticleCallbackOnUpdate", GetCallback<kParticleOnUpdate>, SetCallback<kParticleOnUpdate>,
     "Function | null - Called after each update of the system; null (or anything but a function) for none."},
    {"on_render", "vqParticleCallbackOnRender", GetCallback<kParticleOnRender>, SetCallback<kParticleOnRender>,
     "Function | null - Called after each drawing of the system; null (or anything but a function) for none."},
    {"on_birth", "vqParticleCallbackOnBirth", GetCallback<kParticleOnBirth>, SetCallback<kParticleOnBirth>,
     "Function | null - Called when a particle is born; null (or anything but a function) for none."},
    {"on_death", "vqParticleCallbackOnDeath", GetCallback<kParticleOnDeath>, SetCallback<kParticleOnDeath>,
     "Function | null - Called when a particle dies; null (or anything but a function) for none."},
};

// The part classes here have no methods, hence the nullptr and 0. The property count is computed
// from the array, so a new row needs no other change.
const ScriptClass kBodyClass("particle body", kKindParticleBody, nullptr, 0, kBodyProperties,
                             sizeof kBodyProperties / sizeof kBodyProperties[0]);
const ScriptClass kUpdaterClass("particle updater", kKindParticleUpdater, nullptr, 0, kUpdaterProperties,
                                sizeof kUpdaterProperties / sizeof kUpdaterProperties[0]);
const ScriptClass kRendererClass("particle renderer", kKindParticleRenderer, nullptr, 0, kRendererProperties,
                                 sizeof kRendererProperties / sizeof kRendererProperties[0]);
const ScriptClass kSwarmRendererClass("particle swarm renderer", kKindParticleSwarmRenderer, nullptr, 0,
                                      kSwarmRendererProperties,
                                      sizeof kSwarmRendererProperties / sizeof kSwarmRendererProperties[0]);
const ScriptClass kCallbackClass("particle callback", kKindParticleCallback, nullptr, 0, kCallbackProperties,
                                 sizeof kCallbackProperties / sizeof kCallbackProperties[0]);

// A sub-object of cls defined on the system object as name: read-only,
// permanent, enumerable.
JSObject* DefinePart(JSContext* cx, JS::HandleObject on, const char* name, const ScriptClass& cls,
                     ParticleSystemRecord& owner, int which = 0) {
    // Rooted because defining the property can allocate and so trigger a collection before the
    // system object refers to the part.
    JS::RootedObject part(cx, cls.New(cx, new ParticlePartRecord(cls.tag(), owner, which)));
    if (!part) return nullptr;
    if (!JS_DefineProperty(cx, on, name, part, JSPROP_READONLY | JSPROP_PERMANENT | JSPROP_ENUMERATE)) {
        // A null result is the only sign of failure; the exception is cleared so that none is left
        // pending for the caller.
        JS_ClearPendingException(cx);
        return nullptr;
    }
    // Returned as a raw pointer, so a caller that allocates again before using it must root it
    // first, as is done for the swarm below.
    return part;
}

}  // namespace

bool DefineParticleSubObjects(JSContext* cx, JS::HandleObject object, ParticleSystemRecord& record) {
    // The chain stops at the first part that fails. Parts defined before it stay on the object, so
    // after a false result the object is incomplete.
    if (DefinePart(cx, object, "body", kBodyClass, record) == nullptr ||
        DefinePart(cx, object, "initializer", InitializerClass(), record) == nullptr ||
        DefinePart(cx, object, "updater", kUpdaterClass, record) == nullptr ||
        DefinePart(cx, object, "renderer", kRendererClass, record) == nullptr ||
        DefinePart(cx, object, "callback", kCallbackClass, record) == nullptr)
        return false;
    // This choice is what the unchecked casts rest on: descendants methods take the system for a
    // parent, swarm methods and the swarm's renderer take it for a child.
    if (record.system->type() == PS_PARENT)
        return DefinePart(cx, object, "descendants", DescendantsClass(), record) != nullptr;
    JS::RootedObject swarm(cx, DefinePart(cx, object, "swarm", SwarmClass(), record));
    // Defined on the swarm object, not on the system object, with index 1. So renderer on a child
    // draws its body, while swarm.renderer draws its particles.
    return swarm && DefinePart(cx, swarm, "renderer", kSwarmRendererClass, record, 1) != nullptr;
}
