// CMapEngine: running scripts, the map's own and default scripts, triggers,
// zones, delay scripts, key and joystick-button bindings, and the update,
// render and default person scripts.
//
// Every script may change anything (ChangeMap, SetDelayScript, BindKey ...):
// code that runs one copies what it needs first and looks the state up again
// afterwards. A script that could run inside itself through the engine
// (ExecuteTrigger in a trigger, CallMapScript in the same map script ...) is
// refused with a clear message instead of nesting without end.

#include <climits>

#include "engine/map/map_engine.h"
#include "engine/services/engine_interface.h"

namespace {

// Compiles, runs and releases the script handles that CMapEngine owns. Nearly every run goes
// through RunScript, which notes a requested exit and keeps the clock in step; the callers around
// it refuse a script that is already running and add the context to the error text. Handles come
// from Compile and end in Release, whether they belong to the map, to a default, to a delay or to
// a binding. CompileMapScripts builds the triggers and zones from the loaded map, and the step
// functions then test persons against them. Since a script can swap the map, loops compare
// map_generation_ before and after each run and stop when it differs.
const char* const kMapScriptNames[kNumMapScripts] = {"enter", "exit", "north", "east", "south", "west"};
const char* const kEdgeNames[4] = {"north", "east", "south", "west"};
// The capitalised forms open a message, as in "North script already running!", while kEdgeNames
// serves the middle of a sentence. Both share one order, so an edge number indexes either.
const char* const kEdgeTitles[4] = {"North", "East", "South", "West"};

// Guards the public calls. RunDefaultMapScript and RunMapScript index arrays with the number and
// do not check it themselves.
bool IsMapScript(int which) { return which >= 0 && which < kNumMapScripts; }

}  // namespace

// --- Running scripts ----------------------------------------------------------------

ScriptHandle* CMapEngine::Compile(const std::string& text, std::string* error) {
    // Cleared first because callers such as CompileMapScripts use one string for many compiles,
    // and an old message must not be taken for a new one.
    error->clear();
    return engine_->CompileScript(text, error);
}

// Takes the pointer by reference and nulls it, so releasing the same variable twice does nothing
// the second time. Copies of the handle elsewhere are not nulled, so only one holder may release
// it.
void CMapEngine::Release(ScriptHandle*& handle) {
    if (handle != nullptr) engine_->ReleaseScript(handle);
    handle = nullptr;
}

bool CMapEngine::RunScript(ScriptHandle* handle, std::string* error) {
    bool ended = false;
    error->clear();
    const bool ok = engine_->ExecuteScript(handle, &ended, error);
    // An ended script always asks the engine to exit, but only one that also succeeded marks the
    // run as ended by a script. MapEngine reads that mark to end the whole game run, so a failure
    // is still reported as one.
    if (ended) {
        exit_requested_ = true;
        if (ok) ended_by_script_ = true;
    }
    // Only after success, since a failure is on its way out as an error anyway.
    if (ok) ResyncIfLate();
    return ok;
}

bool CMapEngine::RunScriptText(const std::string& text, std::string* error) {
    error->clear();
    // An empty text has nothing to run.
    if (text.empty()) return true;
    // The handle lives for this one run and is released whether the run worked or not. The error
    // text was filled by then, so the release comes before the return.
    ScriptHandle* handle = Compile(text, error);
    if (handle == nullptr) return false;
    const bool ok = RunScript(handle, error);
    Release(handle);
    return ok;
}

// --- Update, render and default scripts ------------------------------------------------

bool CMapEngine::SetUpdateScript(const std::string& text) {
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile update script");
    // Released only once the new text has compiled, so a script with a syntax error leaves the old
    // update script working.
    Release(update_script_);
    update_script_ = handle;
    return true;
}

bool CMapEngine::SetRenderScript(const std::string& text) {
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile render script");
    // The same order as for the update script: compile, then release the old one, then store.
    Release(render_script_);
    render_script_ = handle;
    return true;
}

bool CMapEngine::SetDefaultMapScript(int which, const std::string& text) {
    if (!IsMapScript(which)) return Fail("SetDefaultMapScript() - script does not exist");
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile script\n" + error);
    // Reached only with a checked number and a compiled script, so the slot never ends up empty
    // because of a bad text.
    Release(default_map_scripts_[static_cast<size_t>(which)]);
    default_map_scripts_[static_cast<size_t>(which)] = handle;
    return true;
}

bool CMapEngine::CallDefaultMapScript(int which) {
    if (!IsMapScript(which)) return Fail("CallDefaultMapScript() - script does not exist");
    return RunDefaultMapScript(which);
}

bool CMapEngine::RunDefaultMapScript(int which) {
    ScriptHandle* handle = default_map_scripts_[static_cast<size_t>(which)];
    // No default set for this event counts as success, so callers need not look first.
    if (handle == nullptr) return true;
    const std::string name = kMapScriptNames[which];
    // A default script that calls CallDefaultMapScript for its own event would otherwise nest
    // without end.
    if (engine_->IsScriptRunning(handle)) return Fail("Default " + name + " map script already running!");
    std::string error;
    if (!RunScript(handle, &error)) return Fail("Could not execute default " + name + " map script\n" + error);
    return true;
}

bool CMapEngine::CallMapScript(int which) {
    if (!running_) return NotRunning("CallMapScript()");
    if (!IsMapScript(which)) return Fail("CallMapScript() - script does not exist");
    return RunMapScript(which);
}

bool CMapEngine::RunMapScript(int which) {
    std::string error;
    if (which == SCRIPT_ON_ENTER_MAP || which == SCRIPT_ON_LEAVE_MAP) {
        // Compiled from the map's text each time; a run of the same map's
        // script may not start it again.
        const bool entry = which == SCRIPT_ON_ENTER_MAP;
        // Entry and exit scripts have no lasting handle to ask about, so the map generation each
        // one runs for stands in for it. The reference picks the matching member, and the code
        // below serves both.
        uint64_t& running_for = entry ? entry_script_generation_ : exit_script_generation_;
        if (running_for == map_generation_)
            return Fail(entry ? "Entry script already running!" : "Exit script already running!");
        // Saved because runs can nest across maps. If the entry script of generation 5 is still
        // running when generation 6 starts its own, the inner run stores 6 and then puts 5 back,
        // so the outer script stays guarded.
        const uint64_t previous = running_for;
        running_for = map_generation_;
        const bool ok = RunScriptText(entry ? map_.entry_script : map_.exit_script, &error);
        // Restored before the result is tested. Otherwise one failing script would block every
        // later run for this map as already running.
        running_for = previous;
        if (!ok) return Fail(std::string(entry ? "Could not execute entry script\n" : "Could not execute exit script\n") +
                             error);
        return true;
    }
    // Turns the script number into an edge number: north gives 0, and the others follow in the
    // order of kEdgeNames.
    const int edge = which - SCRIPT_ON_LEAVE_MAP_NORTH;
    ScriptHandle* handle = edge_scripts_[static_cast<size_t>(edge)];
    // CompileMapScripts leaves the handle null for an edge without text, and crossing such an edge
    // is no error.
    if (handle == nullptr) return true;
    if (engine_->IsScriptRunning(handle)) return Fail(std::string(kEdgeTitles[edge]) + " script already running!");
    if (!RunScript(handle, &error))
        return Fail(std::string("Could not execute ") + kEdgeNames[edge] + " script\n" + error);
    return true;
}

bool CMapEngine::SetDefaultPersonScript(int which, const std::string& text) {
    if (which < 0 || which >= kNumPersonScripts) return Fail("SetDefaultPersonScript() - script does not exist");
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile script\n" + error);
    // As with the map defaults, the old script goes only after the new one compiled.
    Release(default_person_scripts_[static_cast<size_t>(which)]);
    default_person_scripts_[static_cast<size_t>(which)] = handle;
    return true;
}

// --- Scripts built from the map --------------------------------------------------------

bool CMapEngine::CompileMapScripts() {
    // Whatever an earlier map left is released first, so the lists built below match the current
    // map alone. Delay scripts and layer renderers are not touched here but in ReleaseMapScripts.
    for (ScriptHandle*& handle : edge_scripts_) Release(handle);
    for (Trigger& trigger : triggers_) Release(trigger.script);
    triggers_.clear();
    for (ZoneRuntime& zone : zones_) Release(zone.script);
    zones_.clear();

    std::string error;
    for (int edge = 0; edge < 4; ++edge) {
        const std::string& text = map_.GetEdgeScript(edge);
        // An edge without text keeps a null handle, which RunMapScript takes as nothing to do.
        // Triggers and zones have no such shortcut: each gets a handle, even for an empty text.
        if (text.empty()) continue;
        edge_scripts_[static_cast<size_t>(edge)] = Compile(text, &error);
        if (edge_scripts_[static_cast<size_t>(edge)] == nullptr) {
            // Edges compiled before the failing one are given up too, so no half set of edge
            // scripts remains.
            for (ScriptHandle*& handle : edge_scripts_) Release(handle);
            return Fail(std::string("Could not compile ") + kEdgeNames[edge] + " script\n" + error);
        }
    }

    // Used only for the message below, to turn pixels into tiles: a trigger at x 40 with tiles 16
    // wide is named as column 2.
    const int tw = map_.tileset.GetTileWidth();
    const int th = map_.tileset.GetTileHeight();
    for (const std::unique_ptr<Entity>& entity : map_.entities) {
        if (entity->kind != EntityKind::Trigger) continue;
        Trigger trigger;
        trigger.x = entity->x;
        trigger.y = entity->y;
        trigger.layer = entity->layer;
        trigger.script = Compile(static_cast<const TriggerEntity&>(*entity).script, &error);
        if (trigger.script == nullptr) {
            // The failing trigger is not in the list yet, so only those before it hold handles to
            // release. The edge scripts stay until the next compile or ReleaseMapScripts.
            for (Trigger& t : triggers_) Release(t.script);
            triggers_.clear();
            return Fail("Could not compile trigger (" + std::to_string(trigger.x / tw) + ", " +
                        std::to_string(trigger.y / th) + ")\n" + error);
        }
        // The list's copy now owns the handle; the local one simply goes out of scope.
        triggers_.push_back(trigger);
    }

    for (const Zone& zone : map_.zones) {
        ZoneRuntime z;
        z.x1 = zone.x1, z.y1 = zone.y1, z.x2 = zone.x2, z.y2 = zone.y2;
        z.layer = zone.layer;
        z.reactivation_steps = zone.reactivation_steps;
        z.script = Compile(zone.script, &error);
        if (z.script == nullptr) {
            for (ZoneRuntime& compiled : zones_) Release(compiled.script);
            zones_.clear();
            return Fail("Could not compile zone (" + std::to_string(z.x1) + ", " + std::to_string(z.y1) + ") -> (" +
                        std::to_string(z.x2) + ", " + std::to_string(z.y2) + ")\n" + error);
        }
        // Added in the order of map_.zones, so a zone number means the same zone in both lists.
        zones_.push_back(z);
    }
    return true;
}

void CMapEngine::ReleaseMapScripts() {
    for (Trigger& trigger : triggers_) Release(trigger.script);
    triggers_.clear();
    for (ZoneRuntime& zone : zones_) Release(zone.script);
    zones_.clear();
    // Delay scripts that have not run yet are dropped with the map and never run.
    for (DelayScript& delay : delay_scripts_) Release(delay.script);
    delay_scripts_.clear();
    // These two arrays keep their size and only their handles become null, unlike the lists above,
    // which are emptied.
    for (ScriptHandle*& handle : layer_renderers_) Release(handle);
    for (ScriptHandle*& handle : edge_scripts_) Release(handle);
}

// --- Triggers -------------------------------------------------------------------------------

int CMapEngine::FindTrigger(int x, int y) const {
    // Kept in 64 bits, so that the differences below cannot overflow for coordinates at opposite
    // ends of the int range.
    const int64_t half_w = map_.tileset.GetTileWidth() / 2;
    const int64_t half_h = map_.tileset.GetTileHeight() / 2;
    for (size_t i = 0; i < triggers_.size(); ++i) {
        const int64_t dx = static_cast<int64_t>(triggers_[i].x) - x;
        const int64_t dy = static_cast<int64_t>(triggers_[i].y) - y;
        // The lower bound is included and the upper one is not. With tiles 16 wide and a trigger
        // at x 24, dx runs from -8 to 7, so x from 17 to 32 matches. When several triggers match,
        // the first in map order wins.
        if (-half_w <= dx && dx < half_w && -half_h <= dy && dy < half_h) return static_cast<int>(i);
    }
    return -1;
}

bool CMapEngine::RunTrigger(int index) {
    // A copy, because the script may change the map and with it empty or rebuild triggers_, which
    // would leave a reference dangling.
    const Trigger trigger = triggers_[static_cast<size_t>(index)];
    // Built before the run for the same reason: afterwards the tile size may be that of another
    // map.
    const std::string what = "Could not execute trigger (" + std::to_string(trigger.x / map_.tileset.GetTileWidth()) +
                             ", " + std::to_string(trigger.y / map_.tileset.GetTileHeight()) + ")\n";
    if (engine_->IsScriptRunning(trigger.script)) return Fail(what + "Trigger script already running!");
    std::string error;
    const bool ok = RunScript(trigger.script, &error);
    // Done after a failure as well as a success, so the time the script took is not counted
    // against the map's pace.
    ResyncClock();
    if (!ok) return Fail(what + error);
    return true;
}

bool CMapEngine::CheckTriggers(int index) {
    // The person may have been removed by an earlier script in the same step, so an index that no
    // longer fits is quietly accepted.
    if (index < 0 || index >= GetNumPersons()) return true;
    CPerson& person = GetPerson(index);
    // Positions are doubles. They are limited to the int range before the cast, because converting
    // a value outside it is undefined.
    const int x = static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, person.x)));
    const int y = static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, person.y)));
    const int trigger = FindTrigger(x, y);
    if (person.on_trigger) {
        // Standing still on a trigger does not fire it again. Stepping straight from trigger 2
        // onto trigger 3 does fire the new one, without a step on free ground between.
        if (trigger == person.last_trigger) return true;
        if (trigger < 0) {
            person.on_trigger = false;
            return true;
        }
    } else if (trigger < 0) {
        return true;
    }
    // Stored before the run: the script may destroy the person, after which the reference could
    // not be used, and an update inside the script must already see the trigger as entered.
    person.on_trigger = true;
    person.last_trigger = trigger;
    return RunTrigger(trigger);
}

bool CMapEngine::IsTriggerAt(int x, int y, int layer, bool* found) {
    *found = false;
    if (!CheckLayer("IsTriggerAt()", layer)) return false;
    *found = FindTrigger(x, y) >= 0;
    return true;
}

bool CMapEngine::ExecuteTrigger(int x, int y, int layer) {
    if (!CheckLayer("ExecuteTrigger()", layer)) return false;
    const int trigger = FindTrigger(x, y);
    // Unlike IsTriggerAt, which answers false, asking to run a trigger where there is none is an
    // error.
    if (trigger < 0) return Fail("Invalid trigger index");
    return RunTrigger(trigger);
}

// --- Zones ------------------------------------------------------------------------------------

namespace {

// The left and top edges belong to the zone, the right and bottom ones do not. A zone from 0 to 16
// holds 15 but not 16, so zones side by side never both claim the border, and a zone of width 0
// holds nothing.
template <class Z>
bool Contains(const Z& zone, int x, int y, int layer) {
    return zone.layer == layer && zone.x1 <= x && x < zone.x2 && zone.y1 <= y && y < zone.y2;
}

}  // namespace

bool CMapEngine::RunZone(int index) {
    // A copy for the same reason as in RunTrigger: the script may replace the zone list while it
    // runs.
    const ZoneRuntime zone = zones_[static_cast<size_t>(index)];
    const std::string what = "Could not execute zone (" + std::to_string(zone.x1) + ", " + std::to_string(zone.y1) +
                             ") -> (" + std::to_string(zone.x2) + ", " + std::to_string(zone.y2) + ")\n";
    if (engine_->IsScriptRunning(zone.script)) return Fail(what + "Zone script already running!");
    // Zone scripts can run other zones through ExecuteZones. Saving the number makes
    // GetCurrentZone answer for the inner zone during that call and for the outer one again
    // afterwards.
    const int previous = current_zone_;
    current_zone_ = index;
    std::string error;
    const bool ok = RunScript(zone.script, &error);
    current_zone_ = previous;
    if (!ok) return Fail(what + error);
    return true;
}

bool CMapEngine::StepZones(int person) {
    // With no person under input control, no zone fires and no counter moves.
    if (input_list_.empty()) return true;
    const uint64_t generation = map_generation_;
    for (size_t i = 0; i < zones_.size(); ++i) {
        // Tested again for every zone, since the script of the zone before may have destroyed
        // persons. The position is also read afresh, so a person moved by a script is tested where
        // they now stand.
        if (person < 0 || person >= GetNumPersons()) return true;
        const CPerson& p = GetPerson(person);
        ZoneRuntime& zone = zones_[i];
        if (!Contains(zone, static_cast<int>(p.x), static_cast<int>(p.y), p.layer)) continue;
        // The counter only moves while the person is inside, so time spent outside the zone does
        // not count towards the next run.
        if (--zone.counter >= 0) continue;
        // Set before the run, while the reference is still good. With 3 reactivation steps the
        // counter becomes 2, the next two steps take it to 1 and 0 without a run, and the third
        // takes it to -1 and runs the script again.
        zone.counter = zone.reactivation_steps - 1;
        if (!RunZone(static_cast<int>(i))) return false;
        // The script changed the map, so zones_ now belongs to another one and the walk ends
        // without an error.
        if (generation != map_generation_) return true;
    }
    return true;
}

bool CMapEngine::AreZonesAt(int x, int y, int layer, bool* found) {
    *found = false;
    if (!CheckLayer("AreZonesAt()", layer)) return false;
    for (const ZoneRuntime& zone : zones_)
        if (Contains(zone, x, y, layer)) *found = true;
    return true;
}

bool CMapEngine::ExecuteZones(int x, int y, int layer) {
    if (!CheckLayer("ExecuteZones()", layer)) return false;
    const uint64_t generation = map_generation_;
    bool found = false;
    for (size_t i = 0; i < zones_.size(); ++i) {
        if (!Contains(zones_[i], x, y, layer)) continue;
        found = true;
        // Run directly, without reading or resetting the counter that StepZones uses. The first
        // failure stops the walk, and later zones at the same place do not run.
        if (!RunZone(static_cast<int>(i))) return false;
        if (generation != map_generation_) return true;
    }
    // Running zones where there are none is an error, while AreZonesAt merely answers false.
    if (!found)
        return Fail("There are no zones at (" + std::to_string(x) + ", " + std::to_string(y) + ") on layer " +
                    std::to_string(layer));
    return true;
}

bool CMapEngine::ExecuteZoneScript(int zone) {
    if (!running_) return Fail("ExecuteZoneScript called while map engine isn't running.");
    // Checked against the compiled zones, because RunZone indexes that list without a check of its
    // own.
    if (zone < 0 || zone >= static_cast<int>(zones_.size())) return Fail("Invalid zone index: " + std::to_string(zone));
    return RunZone(zone);
}

bool CMapEngine::GetCurrentZone(int* zone) {
    *zone = current_zone_;
    // The value is negative whenever no zone script is on the stack, and the caller then receives
    // it along with the failure.
    if (current_zone_ < 0) return Fail("GetCurrentZone() called outside of a zone script");
    return true;
}

bool CMapEngine::GetNumZones(int* count) {
    *count = 0;
    if (!running_) return NotRunning("GetNumZones()");
    *count = static_cast<int>(map_.zones.size());
    return true;
}

bool CMapEngine::GetZoneValue(const char* function, int index, char what, int* value) {
    *value = 0;
    if (!running_) return NotRunning(function);
    if (index < 0 || index >= static_cast<int>(map_.zones.size()))
        return Fail("Invalid zone index: " + std::to_string(index));
    const Zone& zone = map_.zones[static_cast<size_t>(index)];
    switch (what) {
        case 'x': *value = zone.x1; break;
        case 'y': *value = zone.y1; break;
        // Zones are stored as edges, so sizes are differences: edges 10 and 30 give a width of 20.
        case 'w': *value = zone.x2 - zone.x1; break;
        case 'h': *value = zone.y2 - zone.y1; break;
        // Any other letter yields the layer, so a mistyped letter is not reported.
        default: *value = zone.layer; break;
    }
    return true;
}

bool CMapEngine::SetZoneLayer(int index, int layer) {
    if (!running_) return NotRunning("SetZoneLayer()");
    if (index < 0 || index >= static_cast<int>(map_.zones.size()))
        return Fail("Invalid zone index: " + std::to_string(index));
    if (!map_.IsValidLayer(layer)) return Fail("Invalid layer index: " + std::to_string(layer));
    map_.zones[static_cast<size_t>(index)].layer = layer;
    return true;
}

bool CMapEngine::SetZoneDimensions(int index, int x, int y, int width, int height) {
    if (!running_) return NotRunning("SetZoneDimensions()");
    if (index < 0 || index >= static_cast<int>(map_.zones.size()))
        return Fail("Invalid zone index: " + std::to_string(index));
    // The far edges are summed in 64 bits and then limited. An x of 2147483000 with a width of
    // 1000 would pass the largest int, so the edge stops at 2147483647 instead of wrapping to a
    // negative value.
    auto clamp = [](int64_t v) { return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, v))); };
    map_.SetZoneDimensions(index, x, y, clamp(static_cast<int64_t>(x) + width), clamp(static_cast<int64_t>(y) + height));
    return true;
}

// --- Delay scripts ----------------------------------------------------------------------------

bool CMapEngine::SetDelayScript(int frames, const std::string& text) {
    if (!running_) return NotRunning("SetDelayScript()");
    std::string error;
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile delay script\n" + error);
    // Numbers only grow and entries are only appended, so the list stays sorted by id, which the
    // search in RunDelayScripts depends on.
    delay_scripts_.push_back(DelayScript{next_delay_id_++, frames, handle});
    return true;
}

// One pass over the delay scripts that existed when it began, in the order
// they were set. A script may set more (they wait for the next pass), change
// the map (which drops the list) or update the world again (which runs a
// pass of its own): each entry is found again by its number.
bool CMapEngine::RunDelayScripts() {
    // Entries with this number or a higher one were set during the pass and are left for the next.
    // With ids 4 to 6 present the limit is 7, so a script added by number 5 gets 7 and waits.
    const uint64_t end = next_delay_id_;
    uint64_t cursor = 0;
    for (;;) {
        // Searched anew on each round, because a script may have added or dropped entries and made
        // any iterator invalid. If the wanted number is gone, the search lands on the next higher
        // one.
        auto it = std::lower_bound(delay_scripts_.begin(), delay_scripts_.end(), cursor,
                                   [](const DelayScript& d, uint64_t id) { return d.id < id; });
        if (it == delay_scripts_.end() || it->id >= end) return true;
        cursor = it->id + 1;
        // Guarded so that the smallest int is not decremented, which would overflow.
        if (it->frames > INT_MIN) --it->frames;
        // A delay of 2 goes to 1, then 0, and runs on the third pass. A delay of 0 or less runs on
        // the first pass that reaches it.
        if (it->frames >= 0) continue;
        ScriptHandle* handle = it->script;
        // Taken out before it runs, so a pass started from inside the script cannot run it a
        // second time. From here the local handle is the only owner and is released below, also
        // after a failure.
        delay_scripts_.erase(it);
        std::string error;
        const bool ok = RunScript(handle, &error);
        Release(handle);
        if (!ok) return Fail("Could not execute delay script\n" + error);
    }
}

// --- Key and joystick bindings ----------------------------------------------------------------

bool CMapEngine::BindKey(int key, const std::string& down, const std::string& up) {
    std::string error;
    ScriptHandle* down_script = Compile(down, &error);
    if (down_script == nullptr) return Fail("OnKeyDown script compile failed in BindKey()\n" + error);
    ScriptHandle* up_script = Compile(up, &error);
    if (up_script == nullptr) {
        // The first script is already compiled and owned only by this function, so it has to be
        // released before giving up.
        Release(down_script);
        return Fail("OnKeyUp script compile failed in BindKey()\n" + error);
    }
    // Only a binding whose scripts both compiled replaces the old one.
    auto it = key_bindings_.find(key);
    if (it != key_bindings_.end()) {
        Release(it->second.down);
        Release(it->second.up);
    }
    key_bindings_[key] = Binding{down_script, up_script};
    return true;
}

bool CMapEngine::UnbindKey(int key) {
    auto it = key_bindings_.find(key);
    if (it == key_bindings_.end()) return Fail("UnbindKey() called on an unbound key");
    Binding binding = it->second;
    // The entry leaves the map before its handles are released, so the map never holds a handle
    // that is gone.
    key_bindings_.erase(it);
    Release(binding.down);
    Release(binding.up);
    return true;
}

bool CMapEngine::IsKeyBound(int key) const { return key_bindings_.count(key) != 0; }

bool CMapEngine::BindJoystickButton(int joystick, int button, const std::string& down, const std::string& up) {
    std::string error;
    ScriptHandle* down_script = Compile(down, &error);
    if (down_script == nullptr) return Fail("OnKeyDown script compile failed in BindJoystickButton()\n" + error);
    ScriptHandle* up_script = Compile(up, &error);
    if (up_script == nullptr) {
        Release(down_script);
        return Fail("OnKeyUp script compile failed in BindJoystickButton()\n" + error);
    }
    // The joystick's entry is created here if it is new, and only after both scripts compiled, so
    // a failed bind leaves no empty entry behind.
    std::map<int, Binding>& buttons = joystick_bindings_[joystick].buttons;
    auto it = buttons.find(button);
    if (it != buttons.end()) {
        Release(it->second.down);
        Release(it->second.up);
    }
    buttons[button] = Binding{down_script, up_script};
    return true;
}

bool CMapEngine::UnbindJoystickButton(int joystick, int button) {
    auto joy = joystick_bindings_.find(joystick);
    if (joy == joystick_bindings_.end()) return Fail("UnbindJoystickButton() called on an unbound joystick");
    auto it = joy->second.buttons.find(button);
    if (it == joy->second.buttons.end()) return Fail("UnbindJoystickButton() called on an unbound button");
    Binding binding = it->second;
    // Only the button goes; the joystick's entry stays even when it has no buttons left. Unbinding
    // the same button again therefore reports an unbound button, not an unbound joystick.
    joy->second.buttons.erase(it);
    Release(binding.down);
    Release(binding.up);
    return true;
}

bool CMapEngine::IsJoystickButtonBound(int joystick, int button) const {
    auto joy = joystick_bindings_.find(joystick);
    return joy != joystick_bindings_.end() && joy->second.buttons.count(button) != 0;
}

void CMapEngine::ReleaseBindings() {
    for (auto& entry : key_bindings_) {
        Release(entry.second.down);
        Release(entry.second.up);
    }
    key_bindings_.clear();
    for (auto& joystick : joystick_bindings_) {
        for (auto& entry : joystick.second.buttons) {
            Release(entry.second.down);
            Release(entry.second.up);
        }
    }
    joystick_bindings_.clear();
}

bool CMapEngine::RunKeyBinding(int key, bool down) {
    auto it = key_bindings_.find(key);
    // Callers may pass any key: one without a binding counts as success.
    if (it == key_bindings_.end()) return true;
    // Copied out of the entry, since the script may unbind or rebind this very key and the
    // iterator must not be used after the run.
    ScriptHandle* handle = down ? it->second.down : it->second.up;
    if (engine_->IsScriptRunning(handle))
        return Fail(down ? "Key down script already running!" : "Key up script already running!");
    std::string error;
    const bool ok = RunScript(handle, &error);
    // As in RunTrigger, the clock is set right even when the script failed.
    ResyncClock();
    if (!ok) return Fail(std::string(down ? "Could not execute key down script\n" : "Could not execute key up script\n") +
                         error);
    return true;
}
