// The descendants object of a parent and the swarm object of a child.
#include <vector>

#include "engine/particles/particle_parts_script.h"

namespace {

// --- Descendants --------------------------------------------------------------------------

ParticleSystemParent& Parent(ScriptCall& call) {
    // The cast is unchecked. It holds because DefineParticleSubObjects defines the descendants
    // object only on a system whose type() is PS_PARENT. The reference is borrowed from the Ref in
    // the part's record, so code that runs scripts while using it should hold its own Ref, as Sort
    // does.
    return static_cast<ParticleSystemParent&>(*call.Self<ParticlePartRecord>().system);
}

// Hands out the system's one existing script object instead of wrapping it anew, so the same
// system compares equal in scripts however it was reached.
bool ReturnSystem(ScriptCall& call, ParticleSystemBase* system) { return call.ReturnObject(ObjectOfSystem(system)); }

// The objects of systems as a new array; what names the method in the
// messages ("getGroup()").
bool ReturnSystems(ScriptCall& call, const std::vector<Ref<ParticleSystemBase>>& systems, const char* what) {
    // Rooted because defining the elements below can allocate, and a collection may then free or
    // move an array that nothing else refers to.
    JS::RootedObject array(call.cx, JS::NewArrayObject(call.cx, 0));
    if (!array) {
        // The engine's own exception is dropped first, so that the message given to Fail takes its
        // place.
        JS_ClearPendingException(call.cx);
        return call.Fail("Could not set up array, %s failed.", what);
    }
    JS::RootedValue element(call.cx);
    for (size_t i = 0; i < systems.size(); ++i) {
        // A system without a script object becomes a null element instead of being skipped, so
        // array index i still stands for systems[i].
        element.setObjectOrNull(ObjectOfSystem(systems[i].get()));
        if (!JS_DefineElement(call.cx, array, static_cast<uint32_t>(i), element, JSPROP_ENUMERATE)) {
            JS_ClearPendingException(call.cx);
            return call.Fail("Could not set element, %s failed.", what);
        }
    }
    return call.ReturnObject(array);
}

// Counts entries, not distinct systems: one that is listed twice counts twice until Unique is
// called.
bool Size(ScriptCall& call) { return call.ReturnInt(static_cast<int>(Parent(call).entries().size())); }

bool Unique(ScriptCall& call) {
    Parent(call).Unique();
    return call.Done();
}

// The objects of the descendants now, in order, rooted for as long as the
// vector lives (which keeps their systems alive too).
bool DescendantObjects(ScriptCall& call, JS::MutableHandleValueVector objects) {
    // Only native code runs in this loop, so it can walk the live list. Apply and Sort call script
    // functions only once the copy is complete.
    for (const ParticleSystemParent::Entry& entry : Parent(call).entries()) {
        JSObject* object = ObjectOfSystem(entry.system.get());
        // The null placeholder keeps objects[i] in step with entries()[i]. Sort depends on that,
        // since it uses one index for both.
        if (!objects.append(object != nullptr ? JS::ObjectValue(*object) : JS::NullValue())) {
            JS_ClearPendingException(call.cx);
            return call.Fail("Out of memory");
        }
    }
    return true;
}

bool Apply(ScriptCall& call) {
    JS::RootedObject function_object(call.cx);
    if (!call.Function(0, &function_object)) return false;
    JS::RootedValue function(call.cx, JS::ObjectValue(*function_object));
    JS::RootedValueVector objects(call.cx);
    // The calls work from this snapshot, so a callback may change the list freely. With systems A,
    // B and C, a callback that removes C while running for A still gets called for C afterwards,
    // and a system added meanwhile is not visited.
    if (!DescendantObjects(call, &objects)) return false;
    JS::RootedValue self(call.cx), result(call.cx);
    for (size_t i = 0; i < objects.length(); ++i) {
        self = objects[i];
        // The system is passed as this, with no arguments, and the result is ignored. The first
        // call that throws ends the loop, leaving the remaining systems unvisited.
        if (!JS::Call(call.cx, self, function, JS::HandleValueArray::empty(), &result)) {
            ReportPendingException(call.cx);
            return false;
        }
    }
    return call.Done();
}

// A stable merge sort of indices by a script comparison: compare(a, b)
// returning false puts b first, anything else a. False when a call failed.
class ScriptMergeSort {
public:
    // Keeps only references and handles, so the call, the rooted function and the rooted objects
    // must outlive the sorter. Sort below meets this by using it as a temporary within one
    // expression.
    ScriptMergeSort(ScriptCall& call, JS::HandleValue compare, JS::HandleValueVector objects)
        : call_(call), compare_(compare), objects_(objects) {}

    // Orders indices into objects_ and leaves the objects where they are. One scratch buffer
    // serves every level of the recursion, because a level writes only to its own range. After a
    // false result the order may be half sorted and must be thrown away.
    bool Sort(std::vector<size_t>& order) {
        std::vector<size_t> scratch(order.size());
        return SortRange(order, scratch, 0, order.size());
    }

private:
    // Sorts the half-open range from begin up to, but not including, end. Three elements split at
    // 0 + 3 / 2 = 1 into [0, 1) and [1, 3), and the second half splits again at 2.
    bool SortRange(std::vector<size_t>& order, std::vector<size_t>& scratch, size_t begin, size_t end) {
        // Covers the empty range too, so a list of no or one system never calls the script
        // function.
        if (end - begin < 2) return true;
        const size_t middle = begin + (end - begin) / 2;
        if (!SortRange(order, scratch, begin, middle) || !SortRange(order, scratch, middle, end)) return false;
        // The merge moves one element per step and stops at the range ends whatever the comparison
        // answers. std::sort demands a consistent ordering, which a script function cannot be
        // relied on to give.
        size_t left = begin, right = middle, out = begin;
        while (left < middle && right < end) {
            bool a_first;
            if (!Compare(order[left], order[right], &a_first)) return false;
            scratch[out++] = a_first ? order[left++] : order[right++];
        }
        while (left < middle) scratch[out++] = order[left++];
        while (right < end) scratch[out++] = order[right++];
        // The level above merges from order, not from scratch, so the merged range has to be
        // copied back before returning.
        for (size_t i = begin; i < end; ++i) order[i] = scratch[i];
        return true;
    }

    // Looks the indices up in the objects captured before sorting, so the pair stays right even if
    // an earlier comparison changed the list. Only the boolean false puts b first: 0, -1 and
    // undefined are not booleans and leave a in front.
    bool Compare(size_t a, size_t b, bool* a_first) {
        JS::RootedValueArray<2> pair(call_.cx);
        pair[0].set(objects_[a]);
        pair[1].set(objects_[b]);
        JS::RootedValue result(call_.cx);
        // Unlike in Apply, this is undefined here; the two systems arrive as arguments.
        if (!JS::Call(call_.cx, JS::UndefinedHandleValue, compare_, pair, &result)) {
            ReportPendingException(call_.cx);
            return false;
        }
        *a_first = !(result.isBoolean() && !result.toBoolean());
        return true;
    }

    ScriptCall& call_;
    JS::HandleValue compare_;
    JS::HandleValueVector objects_;
};

bool Sort(ScriptCall& call) {
    JS::RootedObject function_object(call.cx);
    if (!call.Function(0, &function_object)) return false;
    JS::RootedValue compare(call.cx, JS::ObjectValue(*function_object));
    // The comparisons run script code while parent is a plain reference, so this Ref keeps the
    // system alive until the method returns.
    Ref<ParticleSystemBase> held(call.Self<ParticlePartRecord>().system);
    auto& parent = static_cast<ParticleSystemParent&>(*held);
    // The entries as they are now; the comparisons may change the list.
    const std::vector<ParticleSystemParent::Entry> entries = parent.entries();
    // Taken before any script function runs, so it belongs to the same state as the copied entries
    // and the objects below. The check after sorting relies on the version changing with every
    // change to the list.
    const uint64_t version = parent.version();
    JS::RootedValueVector objects(call.cx);
    if (!DescendantObjects(call, &objects)) return false;
    std::vector<size_t> order(entries.size());
    // Starts as the identity, so position i names entries[i] until the sort rearranges it.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The list itself has not been touched yet, so a failing comparison leaves it in its old
    // order.
    if (!ScriptMergeSort(call, compare, objects).Sort(order)) return false;
    // A comparison that changed the list wins over the sort.
    if (parent.version() != version) return call.Done();
    std::vector<ParticleSystemParent::Entry> sorted;
    sorted.reserve(order.size());
    // Each index names an old position: entries A, B, C with the order 2, 0, 1 become C, A, B.
    for (size_t index : order) sorted.push_back(entries[index]);
    // The version check above means these are exactly the entries the list still holds, only
    // rearranged; nothing is lost or brought back.
    parent.Reorder(std::move(sorted));
    return call.Done();
}

bool Contains(ScriptCall& call) {
    int id;
    if (!call.Int(0, &id)) return false;
    return call.ReturnBool(Parent(call).Contains(id));
}

bool ContainsGroup(ScriptCall& call) {
    int group;
    if (!call.Int(0, &group)) return false;
    return call.ReturnBool(Parent(call).ContainsGroup(group));
}

bool Get(ScriptCall& call) {
    int id;
    if (!call.Int(0, &id)) return false;
    return ReturnSystem(call, Parent(call).Get(id));
}

bool GetGroup(ScriptCall& call) {
    int group;
    if (!call.Int(0, &group)) return false;
    return ReturnSystems(call, Parent(call).GetGroup(group), "getGroup()");
}

bool Extract(ScriptCall& call) {
    int id;
    if (!call.Int(0, &id)) return false;
    // The list gives up its reference here, so this Ref keeps the system alive until its object
    // has been handed to the script.
    Ref<ParticleSystemBase> system = Parent(call).Extract(id);
    return ReturnSystem(call, system.get());
}

bool ExtractGroup(ScriptCall& call) {
    int group;
    if (!call.Int(0, &group)) return false;
    // The systems leave the list before the array is built. The returned references keep them
    // alive meanwhile, and a failure in ReturnSystems does not put them back.
    return ReturnSystems(call, Parent(call).ExtractGroup(group), "extractGroup()");
}

bool Remove(ScriptCall& call) {
    int id;
    if (!call.Int(0, &id)) return false;
    Parent(call).Remove(id);
    return call.Done();
}

bool RemoveGroup(ScriptCall& call) {
    int group;
    if (!call.Int(0, &group)) return false;
    Parent(call).RemoveGroup(group);
    return call.Done();
}

bool ClearDescendants(ScriptCall& call) {
    Parent(call).Clear();
    return call.Done();
}

// The number in a row matches the arguments its handler reads: 0 for size, unique and clear, 1 for
// the rest. The descriptions quote the error texts of the handlers, so change both together.
const ScriptMethod kDescendantsMethods[] = {
    {"size", "vqParticleDescendantsSize", 0, Size,
     "(): number - How many systems the list holds."},
    {"unique", "vqParticleDescendantsUnique", 0, Unique,
     "(): void - Removes later copies of the same system."},
    {"apply", "vqParticleDescendantsApply", 1, Apply,
     "(callback: (this: ParticleSystemParent | ParticleSystemChild) => void): void - Calls a function once "
     "for each system, with the system as this. A callback that fails stops the script with its own error. "
     "Fails with \"Out of memory\"."},
    {"sort", "vqParticleDescendantsSort", 1, Sort,
     "(compare: (a: ParticleSystemParent | ParticleSystemChild, b: ParticleSystemParent | "
     "ParticleSystemChild) => boolean): void - Sorts the list; compare(a, b) returns true when a comes "
     "first. A callback that fails stops the script with its own error. Fails with \"Out of memory\"."},
    {"contains", "vqParticleDescendantsContains", 1, Contains,
     "(id: number): boolean - Whether a system of that id is in the list."},
    {"containsGroup", "vqParticleDescendantsContainsGroup", 1, ContainsGroup,
     "(group: number): boolean - Whether a system of that group is in the list."},
    {"get", "vqParticleDescendantsGet", 1, Get,
     "(id: number): ParticleSystemParent | ParticleSystemChild | null - The system of that id, or null."},
    {"getGroup", "vqParticleDescendantsGetGroup", 1, GetGroup,
     "(group: number): (ParticleSystemParent | ParticleSystemChild)[] - The systems of a group. Fails with "
     "\"Could not set up array, ... failed.\" or \"Could not set element, ... failed.\"."},
    {"extract", "vqParticleDescendantsExtract", 1, Extract,
     "(id: number): ParticleSystemParent | ParticleSystemChild | null - Takes the first system of that id "
     "out of the list and returns it, or null."},
    {"extractGroup", "vqParticleDescendantsExtractGroup", 1, ExtractGroup,
     "(group: number): (ParticleSystemParent | ParticleSystemChild)[] - Takes the systems of a group out of "
     "the list and returns them in list order. Fails with \"Could not set up array, ... failed.\" or \"Could "
     "not set element, ... failed.\"."},
    {"remove", "vqParticleDescendantsRemove", 1, Remove,
     "(id: number): void - Removes the systems of that id."},
    {"removeGroup", "vqParticleDescendantsRemoveGroup", 1, RemoveGroup,
     "(group: number): void - Removes the systems of a group."},
    {"clear", "vqParticleDescendantsClear", 0, ClearDescendants,
     "(): void - Empties the list."},
};

const ScriptClass kDescendantsClass("particle system parent descendants", kKindParticleDescendants,
                                    kDescendantsMethods);

// --- Swarm --------------------------------------------------------------------------------

ParticleSystemChild& Child(ScriptCall& call) {
    // The counterpart of Parent, equally unchecked: DefineParticleSubObjects defines the swarm
    // object only on a system that is not PS_PARENT.
    return static_cast<ParticleSystemChild&>(*call.Self<ParticlePartRecord>().system);
}

bool SwarmSize(ScriptCall& call) { return call.ReturnNumber(Child(call).size()); }
bool SwarmCapacity(ScriptCall& call) { return call.ReturnNumber(Child(call).capacity()); }

bool Grow(ScriptCall& call) {
    Child(call).Grow();
    return call.Done();
}

bool Shrink(ScriptCall& call) {
    Child(call).Shrink();
    return call.Done();
}

// A negative count, taken as unsigned, fills the swarm.
bool Resize(ScriptCall& call) {
    int count;
    if (!call.Int(0, &count)) return false;
    // The cast turns -1 into 4294967295, so the limit at the capacity has to come from the child's
    // Resize.
    Child(call).Resize(static_cast<uint32_t>(count));
    return call.Done();
}

bool Reserve(ScriptCall& call) {
    int capacity;
    if (!call.Int(0, &capacity)) return false;
    // The sign is tested before the cast, since -1 would otherwise ask for room for 4294967295
    // particles. Zero and negative numbers succeed without reaching the child.
    if (capacity > 0 && !Child(call).Reserve(static_cast<uint32_t>(capacity)))
        return call.Fail("reserve() failed: not enough memory for %d particles", capacity);
    return call.Done();
}

bool ClearSwarm(ScriptCall& call) {
    Child(call).Clear();
    return call.Done();
}

const ScriptMethod kSwarmMethods[] = {
    {"size", "vqParticleSwarmSize", 0, SwarmSize,
     "(): number - How many particles live."},
    {"capacity", "vqParticleSwarmCapacity", 0, SwarmCapacity,
     "(): number - How many particles fit."},
    {"grow", "vqParticleSwarmGrow", 0, Grow,
     "(): void - Adds one particle, born at the body; nothing at full capacity."},
    {"shrink", "vqParticleSwarmShrink", 0, Shrink,
     "(): void - Removes the last particle; nothing when empty."},
    {"resize", "vqParticleSwarmResize", 1, Resize,
     "(count: number): void - Makes that many particles live, at most the capacity (a negative count fills "
     "the swarm); new ones are born at the body."},
    {"reserve", "vqParticleSwarmReserve", 1, Reserve,
     "(capacity: number): void - Makes room for that many particles (a smaller number does nothing). Fails "
     "with \"reserve() failed: not enough memory for ... particles\"."},
    {"clear", "vqParticleSwarmClear", 0, ClearSwarm,
     "(): void - Removes every particle."},
};

const ScriptClass kSwarmClass("particle system child swarm", kKindParticleSwarm, kSwarmMethods);

}  // namespace

// The class objects are local to this file; DefineParticleSubObjects reaches them through these
// two functions to create the objects.
const ScriptClass& DescendantsClass() { return kDescendantsClass; }
const ScriptClass& SwarmClass() { return kSwarmClass; }
