// The system objects themselves: their records, the parent and child
// classes with their methods and properties, and the creation functions.
#include "engine/particles/particle_script.h"

#include <js/TracingAPI.h>

namespace {

// --- Methods of both kinds -----------------------------------------------------------

ParticleSystemBase& System(ScriptCall& call) { return *call.Self<ParticleSystemRecord>().system; }

// A callback run inside Update can drop the last use of the script object, and its record with it;
// this extra reference keeps the native system until the result has been reported. Render, Kill
// and Revive hold theirs for the same reason.
bool Update(ScriptCall& call) {
    Ref<ParticleSystemBase> system(&System(call));
    return ReportParticleResult(call, system->Update(), "update() failed");
}

bool Render(ScriptCall& call) {
    Ref<ParticleSystemBase> system(&System(call));
    // On a skipped frame ShouldRender gives false: the walk and its on_render callbacks still run,
    // but nothing is drawn.
    return ReportParticleResult(call, system->Render(call.host.frame.ShouldRender()), "render() failed");
}

// Reads dying, not finished, so this turns true as soon as the system is killed, while particles
// may still be alive.
bool IsDead(ScriptCall& call) { return call.ReturnBool(System(call).dying); }

bool Kill(ScriptCall& call) {
    Ref<ParticleSystemBase> system(&System(call));
    return ReportParticleResult(call, system->Kill(), "kill() failed");
}

bool Revive(ScriptCall& call) {
    Ref<ParticleSystemBase> system(&System(call));
    return ReportParticleResult(call, system->Revive(), "revive() failed");
}

// adopt and host: the argument is converted first; nothing of this object is
// held across the conversion but the counted reference.
template <ParticleResult (ParticleSystemParent::*kAppend)(ParticleSystemBase*)>
bool Append(ScriptCall& call, const char* what) {
    // Taken before the argument is converted, so the parent outlives whatever the conversion does
    // to its script object.
    Ref<ParticleSystemBase> parent(&System(call));
    ParticleSystemScriptRecord* argument = nullptr;
    if (!ArgToParticleSystem(call, 0, &argument)) return false;
    // A reference of its own for the argument: adopt runs on_birth, and a callback may let go of
    // the system before Append is done with it.
    Ref<ParticleSystemBase> system = static_cast<ParticleSystemRecord*>(argument)->system;
    // The downcast to a parent holds because adopt and host are listed in kParentMethods and not
    // in kChildMethods.
    return ReportParticleResult(call, (static_cast<ParticleSystemParent&>(*parent).*kAppend)(system.get()), what);
}

// The member function is chosen at compile time; the text becomes the start of the error, as in
// "adopt() failed: out of memory".
bool Adopt(ScriptCall& call) { return Append<&ParticleSystemParent::Adopt>(call, "adopt() failed"); }
bool Host(ScriptCall& call) { return Append<&ParticleSystemParent::Host>(call, "host() failed"); }

// Copies in two steps: the native Clone copies flags, particles and renderers but starts without
// an observer, then a new script object is made and the script-side references are copied from
// record to record. The cast to a child holds because clone is listed in kChildMethods alone.
bool Clone(ScriptCall& call) {
    ParticleSystemRecord& self = call.Self<ParticleSystemRecord>();
    // A fresh copy has no references, so this one owns it; if making the script object fails
    // below, the copy goes with its last reference.
    Ref<ParticleSystemBase> clone(static_cast<ParticleSystemChild&>(*self.system).Clone());
    if (!clone) return call.Fail("clone() failed: not enough memory for %u particles",
                                 static_cast<ParticleSystemChild&>(*self.system).capacity());
    JS::RootedObject object(call.cx, NewParticleSystemObject(call.cx, clone.get()));
    if (!object) return false;
    // Found through the observer that NewParticleSystemObject has just set, so this cannot come
    // before that call.
    ParticleSystemRecord* copy = RecordOfSystem(clone.get());
    // The clone shares the function objects with the original; replacing a callback on one later
    // leaves the other's slot as it was.
    for (int i = 0; i < kParticleEventCount; ++i) copy->callbacks[i] = self.callbacks[i];
    // The native renderers already carry the copied image pointers. These slots are what Trace
    // follows, so without them the images could be collected while the clone still draws them.
    for (int i = 0; i < 2; ++i) copy->textures[i] = self.textures[i];
    return call.ReturnObject(object);
}

// --- Properties of both kinds --------------------------------------------------------------

bool GetType(ScriptCall& call) { return call.ReturnInt(System(call).type()); }
bool GetId(ScriptCall& call) { return call.ReturnInt(System(call).id()); }
bool GetGroup(ScriptCall& call) { return call.ReturnInt(System(call).group); }

bool SetGroup(ScriptCall& call) {
    int group;
    // A failed conversion returns before the field is written, so the old group stays.
    if (!ConvertToInt(call.cx, call.Arg(0), &group)) return false;
    System(call).group = group;
    return call.Done();
}

// The flag is a member pointer fixed at compile time, so one getter and one setter template serve
// halted, hidden and cursed.
template <bool ParticleSystemBase::*kFlag>
bool GetFlag(ScriptCall& call) {
    return call.ReturnBool(System(call).*kFlag);
}

template <bool ParticleSystemBase::*kFlag>
bool SetFlag(ScriptCall& call) {
    bool value;
    if (!ConvertToBool(call.cx, call.Arg(0), &value)) return false;
    System(call).*kFlag = value;
    return call.Done();
}

// Expands to the entries shared by both property tables. The prefix must be a string literal, as
// it is joined to the one after it: "vqParticleSystemChild" and "Type" become
// "vqParticleSystemChildType". The type and id entries have no setter.
#define TALVEK_SYSTEM_PROPERTIES(prefix)                                                              \
    {"type", prefix "Type", GetType, nullptr, "number - PS_PARENT or PS_CHILD."},                      \
        {"id", prefix "Id", GetId, nullptr, "number - A number no other system of the game run has."}, \
        {"group", prefix "Group", GetGroup, SetGroup, "number - A number of the game's choosing (0)."}, \
        {"halted", prefix "Halted", GetFlag<&ParticleSystemBase::halted>,                             \
         SetFlag<&ParticleSystemBase::halted>, "boolean - While true, update does nothing."},         \
        {"hidden", prefix "Hidden", GetFlag<&ParticleSystemBase::hidden>,                             \
         SetFlag<&ParticleSystemBase::hidden>, "boolean - While true, render does nothing."},         \
    {                                                                                                 \
        "cursed", prefix "Cursed", GetFlag<&ParticleSystemBase::cursed>, SetFlag<&ParticleSystemBase::cursed>, \
            "boolean - While true, dead particles are removed instead of born again."                    \
    }

// Update, Render, IsDead, Kill and Revive work through the base class and are listed for both
// kinds. Adopt and Host cast to a parent without a check, so they must stay out of the child
// table.
const ScriptMethod kParentMethods[] = {
    {"update", "vqParticleSystemParentUpdate", 0, Update,
     "(): void - Moves every descendant on by one update, and the parent's body; dead descendants are born "
     "again at the body unless the parent is cursed or dying. A callback (callback.on_update ...) that fails "
     "stops the script with its own error."},
    {"render", "vqParticleSystemParentRender", 0, Render,
     "(): void - Draws every descendant, then the body (unless dying), then calls on_render. A callback "
     "(callback.on_update ...) that fails stops the script with its own error."},
    {"adopt", "vqParticleSystemParentAdopt", 1, Adopt,
     "(system: ParticleSystemParent | ParticleSystemChild): void - Adds a system, born at this one's body "
     "and moved by its updater. Fails with \"adopt() failed: a particle system cannot become its own "
     "descendant\", \"adopt() failed: particle systems nested more than ... deep\" or \"adopt() failed: out "
     "of memory\". A callback (callback.on_update ...) that fails stops the script with its own error."},
    {"host", "vqParticleSystemParentHost", 1, Host,
     "(system: ParticleSystemParent | ParticleSystemChild): void - Adds a system that keeps its own place "
     "(its body is not moved by this one). Fails with \"host() failed: a particle system cannot become its "
     "own descendant\", \"host() failed: particle systems nested more than ... deep\" or \"host() failed: "
     "out of memory\"."},
    {"isDead", "vqParticleSystemParentIsDead", 0, IsDead,
     "(): boolean - Whether the system was killed."},
    {"kill", "vqParticleSystemParentKill", 0, Kill,
     "(): void - Lets the system die out: its descendants are no longer born again. A callback "
     "(callback.on_update ...) that fails stops the script with its own error."},
    {"revive", "vqParticleSystemParentRevive", 0, Revive,
     "(): void - Brings a killed system back. A callback (callback.on_update ...) that fails stops the "
     "script with its own error."},
};
const ScriptProperty kParentProperties[] = {TALVEK_SYSTEM_PROPERTIES("vqParticleSystemParent")};

// Clone casts to a child without a check, so it must not be added to the parent table.
const ScriptMethod kChildMethods[] = {
    {"update", "vqParticleSystemChildUpdate", 0, Update,
     "(): void - Moves, ages and re-spawns the particles by one update (dead ones are born again at the body "
     "unless cursed or dying). A callback (callback.on_update ...) that fails stops the script with its own "
     "error."},
    {"render", "vqParticleSystemChildRender", 0, Render,
     "(): void - Draws the particles, then the body (unless dying), then calls on_render. A callback "
     "(callback.on_update ...) that fails stops the script with its own error."},
    {"clone", "vqParticleSystemChildClone", 0, Clone,
     "(): ParticleSystemChild - A copy of the system and its particles. Fails with \"clone() failed: not "
     "enough memory for ... particles\"."},
    {"isDead", "vqParticleSystemChildIsDead", 0, IsDead,
     "(): boolean - Whether the system was killed."},
    {"kill", "vqParticleSystemChildKill", 0, Kill,
     "(): void - Lets the particles die out without being born again. A callback (callback.on_update ...) "
     "that fails stops the script with its own error."},
    {"revive", "vqParticleSystemChildRevive", 0, Revive,
     "(): void - Lets particles be born again. A callback (callback.on_update ...) that fails stops the "
     "script with its own error."},
};
const ScriptProperty kChildProperties[] = {TALVEK_SYSTEM_PROPERTIES("vqParticleSystemChild")};
#undef TALVEK_SYSTEM_PROPERTIES

// The kind has to match the one that ParticleSystemRecord's constructor picks from the native
// type.
const ScriptClass kParentClass("particle system parent", kKindParticleParent, kParentMethods, kParentProperties,
                               "ParticleSystem", "Invalid particle system object");
const ScriptClass kChildClass("particle system child", kKindParticleChild, kChildMethods, kChildProperties,
                              "ParticleSystem", "Invalid particle system object");

// --- Global functions -----------------------------------------------------------------------

bool ReturnNewSystem(ScriptCall& call, ParticleSystemBase* system) {
    // A new system starts with no references. This one keeps it while the script object is made
    // and frees it if that fails; on success the record's own reference carries it on.
    Ref<ParticleSystemBase> keep(system);
    JSObject* object = NewParticleSystemObject(call.cx, system);
    return object != nullptr && call.ReturnObject(object);
}

bool CreateParticleSystemParent(ScriptCall& call) { return ReturnNewSystem(call, new ParticleSystemParent()); }

bool CreateParticleSystemChild(ScriptCall& call) {
    int capacity;
    if (!call.Int(0, &capacity)) return false;
    // Clamped before the cast to unsigned, where -1 would turn into 4294967295 particles.
    if (capacity < 0) capacity = 0;
    ParticleSystemChild* child = ParticleSystemChild::Create(static_cast<uint32_t>(capacity));
    if (child == nullptr)
        return call.Fail("CreateParticleSystemChild() failed: not enough memory for %d particles", capacity);
    return ReturnNewSystem(call, child);
}

const ScriptFunction kFunctions[] = {
    {"CreateParticleSystemParent", 0, CreateParticleSystemParent, kMinimumArity,
     "(): ParticleSystemParent - A particle system that moves other systems as its particles."},
    {"CreateParticleSystemChild", 1, CreateParticleSystemChild, kMinimumArity,
     "(capacity: number): ParticleSystemChild - A particle system with room for that many particles. Fails "
     "with \"CreateParticleSystemChild() failed: not enough memory for ... particles\"."},
};

const ScriptModule kParticleModule(kFunctions);

}  // namespace

// --- Records ------------------------------------------------------------------------------------

ParticleSystemRecord::ParticleSystemRecord(JSContext* context, ParticleSystemBase* native)
    : ParticleSystemScriptRecord(native->type() == PS_PARENT ? kKindParticleParent : kKindParticleChild),
      cx(context),
      system(native) {
    // Null stands for no callback; OnParticleEvent skips any value that is not an object.
    for (JS::Heap<JS::Value>& callback : callbacks) callback = JS::NullValue();
}

ParticleSystemRecord::~ParticleSystemRecord() {
    // A record that never became the observer, or was replaced as such, must leave the system's
    // observer and textures alone.
    if (system->observer != this) return;
    // The system may live on for a moment (held by an update in progress);
    // it must not call into scripts or draw images whose objects are gone.
    system->observer = nullptr;
    system->renderer.texture = nullptr;
    // A child has a second renderer for its particles, with a texture pointer of its own to clear.
    if (system->type() == PS_CHILD) static_cast<ParticleSystemChild&>(*system).particle_renderer.texture = nullptr;
}

// Reports to the garbage collector each script object this record relies on, and lets it update
// the pointers when objects move. The counted references of a parent keep native systems alive but
// not their script objects, so those are traced here too; otherwise a descendant held just by its
// parent would lose its callbacks and textures.
void ParticleSystemRecord::Trace(JSTracer* tracer) {
    JS::TraceEdge(tracer, &object, "particle system");
    for (JS::Heap<JS::Value>& callback : callbacks) JS::TraceEdge(tracer, &callback, "particle callback");
    for (JS::Heap<JSObject*>& texture : textures) JS::TraceEdge(tracer, &texture, "particle texture");
    if (system->type() != PS_PARENT) return;
    const auto& parent = static_cast<const ParticleSystemParent&>(*system);
    for (const ParticleSystemParent::Entry& entry : parent.entries()) {
        if (ParticleSystemRecord* record = RecordOfSystem(entry.system.get()))
            JS::TraceEdge(tracer, &record->object, "particle descendant");
    }
    // A callback may remove a system from the list in the middle of that system's own update. It
    // is then missing from entries(), and this list keeps its script object until its turn is
    // over.
    for (ParticleSystemBase* working : parent.working()) {
        if (ParticleSystemRecord* record = RecordOfSystem(working))
            JS::TraceEdge(tracer, &record->object, "particle system at work");
    }
}

// Returns true to carry on and false to stop. A missing callback counts as success.
bool ParticleSystemRecord::OnParticleEvent(ParticleEvent event, ParticleSystemBase* argument) {
    if (!callbacks[event].get().isObject()) return true;
    // Once the run has ended no further script is started; the false reaches the caller as a
    // failed callback, with nothing reported here.
    if (GetHostState(cx).ended) return false;
    // Rooted copies, because the callback may overwrite its own slot or set off a collection while
    // it runs.
    JS::RootedValue function(cx, callbacks[event]);
    JS::RootedValue self(cx, JS::ObjectValue(*object));
    JS::RootedValue passed(cx, JS::NullValue());
    if (argument != nullptr) {
        // An argument whose script object is already gone is passed as null.
        if (JSObject* other = ObjectOfSystem(argument)) passed.setObject(*other);
    }
    JS::RootedValue result(cx);
    if (JS::Call(cx, self, function, JS::HandleValueArray(passed), &result)) return true;
    // The error is reported here, at its source, which is why ReportParticleResult adds no message
    // for kCallbackFailed.
    ReportPendingException(cx);
    return false;
}

ParticleSystemRecord* RecordOfSystem(ParticleSystemBase* system) {
    // The downcast relies on observer being null or a ParticleSystemRecord; installing another
    // kind of observer would break it.
    return system != nullptr ? static_cast<ParticleSystemRecord*>(system->observer) : nullptr;
}

JSObject* ObjectOfSystem(ParticleSystemBase* system) {
    ParticleSystemRecord* record = RecordOfSystem(system);
    return record != nullptr ? record->object.get() : nullptr;
}

// Ties a native system to a new script object: the record holds the system by a counted reference,
// and the system points back through its plain observer pointer, which the record's destructor
// clears. Call it once per system, since a second call would replace the observer and cut the
// first object off from its events.
JSObject* NewParticleSystemObject(JSContext* cx, ParticleSystemBase* system) {
    auto* record = new ParticleSystemRecord(cx, system);
    const ScriptClass& cls = system->type() == PS_PARENT ? kParentClass : kChildClass;
    JS::RootedObject object(cx, cls.New(cx, record));
    if (!object) return nullptr;
    // Set before the observer, because OnParticleEvent dereferences object to build the callback's
    // this value.
    record->object = object;
    system->observer = record;
    if (!DefineParticleSubObjects(cx, object, *record)) return nullptr;
    return object;
}

// Turns a native result into the script call's outcome. With what as "host() failed", kTooDeep
// gives "host() failed: particle systems nested more than 1000 deep".
bool ReportParticleResult(ScriptCall& call, ParticleResult result, const char* what) {
    switch (result) {
        case ParticleResult::kOk:
            return call.Done();
        case ParticleResult::kCallbackFailed:
            return false;
        case ParticleResult::kCycle:
            return call.Fail("%s: a particle system cannot become its own descendant", what);
        case ParticleResult::kNoMemory:
            return call.Fail("%s: out of memory", what);
        case ParticleResult::kTooDeep:
            return call.Fail("%s: particle systems nested more than %d deep", what, kMaxParticleNesting);
    }
    // Reached just for a value outside the enumeration, as each listed case returns.
    return false;
}

void RegisterParticleScript() { RegisterScriptModule(&kParticleModule); }
