// The trigger, zone and binding functions of the script interface, and the
// talk activation settings.

#include "engine/map/map_engine_call_script.h"

namespace {

// Reads arguments 0, 1 and 2 in that order and stops at the first that cannot be read, so later
// outputs may keep the zeros their callers set. A false result must end the call: the callers
// return false at once, before they ask for the engine, so a bad argument never changes the map.
bool ReadPoint(ScriptCall& call, int* x, int* y, int* layer) {
    return call.Int(0, x) && call.Int(1, y) && call.Int(2, layer);
}

// Two answers come back from the engine: its return value tells whether the question could be
// answered, and found holds the answer itself. A position without a trigger is thus a normal false
// for the script, while a failed lookup goes through MapFailed.
bool IsTriggerAt(ScriptCall& call) {
    int x = 0, y = 0, layer = 0;
    if (!ReadPoint(call, &x, &y, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    bool found = false;
    // The null test must stay on the left of the ||, since it keeps the method from being called
    // without an engine. Both cases end in MapFailed, and the functions below that can fail follow
    // the same pattern.
    if (engine == nullptr || !engine->IsTriggerAt(x, y, layer, &found)) return MapFailed(call);
    return call.ReturnBool(found);
}

// Unlike IsTriggerAt, it has no separate output for whether a trigger was there: the engine's
// result alone decides between Done and MapFailed.
bool ExecuteTrigger(ScriptCall& call) {
    int x = 0, y = 0, layer = 0;
    if (!ReadPoint(call, &x, &y, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->ExecuteTrigger(x, y, layer)) return MapFailed(call);
    return call.Done();
}

// As in IsTriggerAt, found is read only after the engine reports success, so its starting value
// never reaches the script.
bool AreZonesAt(ScriptCall& call) {
    int x = 0, y = 0, layer = 0;
    if (!ReadPoint(call, &x, &y, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    bool found = false;
    if (engine == nullptr || !engine->AreZonesAt(x, y, layer, &found)) return MapFailed(call);
    return call.ReturnBool(found);
}

bool ExecuteZones(ScriptCall& call) {
    int x = 0, y = 0, layer = 0;
    if (!ReadPoint(call, &x, &y, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->ExecuteZones(x, y, layer)) return MapFailed(call);
    return call.Done();
}

// Takes the zone by number instead of by position. The number is passed on unchecked, so an engine
// that refuses it must return false for the script to see a failure.
bool ExecuteZoneScript(ScriptCall& call) {
    int zone = 0;
    if (!call.Int(0, &zone)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->ExecuteZoneScript(zone)) return MapFailed(call);
    return call.Done();
}

// The count comes through the pointer because the return value is taken by success or failure; a
// count of 0 is therefore a valid answer, not an error.
bool GetNumZones(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    int count = 0;
    if (engine == nullptr || !engine->GetNumZones(&count)) return MapFailed(call);
    return call.ReturnInt(count);
}

bool GetCurrentZone(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    int zone = 0;
    if (engine == nullptr || !engine->GetCurrentZone(&zone)) return MapFailed(call);
    return call.ReturnInt(zone);
}

// Shared by the five zone getters below; what is the letter that tells the engine which value to
// fetch. A failed call for any of them takes the same path through MapFailed.
bool GetZoneValue(ScriptCall& call, char what) {
    int zone = 0;
    if (!call.Int(0, &zone)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The engine is given the name of the script function that was called, since this one helper
    // serves several: a call named GetZoneX passes "GetZoneX()". The string is a local so that the
    // pointer from c_str() stays valid until the engine returns.
    const std::string function = std::string(call.name) + "()";
    int value = 0;
    if (engine == nullptr || !engine->GetZoneValue(function.c_str(), zone, what, &value)) return MapFailed(call);
    return call.ReturnInt(value);
}
// These letters are a contract with the engine's GetZoneValue: x and y for the position, w and h
// for the size, l for the layer. A letter changed here has to change there too.
bool GetZoneX(ScriptCall& call) { return GetZoneValue(call, 'x'); }
bool GetZoneY(ScriptCall& call) { return GetZoneValue(call, 'y'); }
bool GetZoneWidth(ScriptCall& call) { return GetZoneValue(call, 'w'); }
bool GetZoneHeight(ScriptCall& call) { return GetZoneValue(call, 'h'); }
bool GetZoneLayer(ScriptCall& call) { return GetZoneValue(call, 'l'); }

bool SetZoneLayer(ScriptCall& call) {
    int zone = 0, layer = 0;
    if (!call.Int(0, &zone) || !call.Int(1, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetZoneLayer(zone, layer)) return MapFailed(call);
    return call.Done();
}

// All five arguments are read before the engine is touched, so a call with a bad height, say,
// leaves the zone's position alone as well.
bool SetZoneDimensions(ScriptCall& call) {
    int zone = 0, x = 0, y = 0, width = 0, height = 0;
    if (!call.Int(0, &zone) || !call.Int(1, &x) || !call.Int(2, &y) || !call.Int(3, &width) || !call.Int(4, &height))
        return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetZoneDimensions(zone, x, y, width, height)) return MapFailed(call);
    return call.Done();
}

// The script for key down comes before the one for key up, here and in the engine call. Both are
// strings, so swapping them would compile and silently reverse the binding.
bool BindKey(ScriptCall& call) {
    int key = 0;
    std::string down, up;
    if (!call.Int(0, &key) || !call.String(1, &down) || !call.String(2, &up)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->BindKey(key, down, up)) return MapFailed(call);
    return call.Done();
}

bool UnbindKey(ScriptCall& call) {
    int key = 0;
    if (!call.Int(0, &key)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->UnbindKey(key)) return MapFailed(call);
    return call.Done();
}

// Two numbers identify the button, so the scripts sit at arguments 2 and 3, one place later than
// in BindKey.
bool BindJoystickButton(ScriptCall& call) {
    int joystick = 0, button = 0;
    std::string down, up;
    if (!call.Int(0, &joystick) || !call.Int(1, &button) || !call.String(2, &down) || !call.String(3, &up))
        return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->BindJoystickButton(joystick, button, down, up)) return MapFailed(call);
    return call.Done();
}

bool UnbindJoystickButton(ScriptCall& call) {
    int joystick = 0, button = 0;
    if (!call.Int(0, &joystick) || !call.Int(1, &button)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->UnbindJoystickButton(joystick, button)) return MapFailed(call);
    return call.Done();
}

// The talk settings are stored as given and never fail.
bool SetTalkActivationKey(ScriptCall& call) {
    int key = 0;
    if (!call.Int(0, &key)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The setter returns nothing to test, so a missing engine is the only failure after the
    // argument is read, and it ends the call with false directly instead of through MapFailed.
    if (engine == nullptr) return false;
    engine->SetTalkActivationKey(key);
    return call.Done();
}

// Uses MapEngineOf instead of RequireMapEngine, so that reading the setting without an engine
// still returns a number. That number is 0, not the default named in the table, and a script
// cannot tell it from a stored 0.
bool GetTalkActivationKey(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnInt(engine != nullptr ? engine->GetTalkActivationKey() : 0);
}

bool SetTalkActivationButton(ScriptCall& call) {
    int button = 0;
    if (!call.Int(0, &button)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    engine->SetTalkActivationButton(button);
    return call.Done();
}

bool GetTalkActivationButton(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnInt(engine != nullptr ? engine->GetTalkActivationButton() : 0);
}

bool SetTalkDistance(ScriptCall& call) {
    int pixels = 0;
    if (!call.Int(0, &pixels)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    engine->SetTalkDistance(pixels);
    return call.Done();
}

// Answers 0 without an engine, like the other two talk getters.
bool GetTalkDistance(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnInt(engine != nullptr ? engine->GetTalkDistance() : 0);
}

// Each row ties a script name to its function, with the argument count and the help text. The
// count has to match the indexes the function reads: SetZoneDimensions reads 0 to 4 and states 5.
// The functions are local to this file, so a new one needs a row here to be reached by scripts.
const ScriptFunction kFunctions[] = {
    {"IsTriggerAt", 3, IsTriggerAt, kMinimumArity,
     "(x: number, y: number, layer: number): boolean - Whether a trigger lies at a map position."},
    {"ExecuteTrigger", 3, ExecuteTrigger, kMinimumArity,
     "(x: number, y: number, layer: number): void - Runs the trigger at a map position."},
    {"AreZonesAt", 3, AreZonesAt, kMinimumArity,
     "(x: number, y: number, layer: number): boolean - Whether zones cover a map position."},
    {"ExecuteZones", 3, ExecuteZones, kMinimumArity,
     "(x: number, y: number, layer: number): void - Runs the zones covering a map position."},
    {"ExecuteZoneScript", 1, ExecuteZoneScript, kMinimumArity,
     "(zone: number): void - Runs a zone's script."},
    {"GetNumZones", 0, GetNumZones, kMinimumArity,
     "(): number - How many zones the map has."},
    {"GetCurrentZone", 0, GetCurrentZone, kMinimumArity,
     "(): number - The zone whose script runs now."},
    {"GetZoneX", 1, GetZoneX, kMinimumArity,
     "(zone: number): number - A zone's left edge in map pixels."},
    {"GetZoneY", 1, GetZoneY, kMinimumArity,
     "(zone: number): number - A zone's top edge in map pixels."},
    {"GetZoneWidth", 1, GetZoneWidth, kMinimumArity,
     "(zone: number): number - A zone's width in pixels."},
    {"GetZoneHeight", 1, GetZoneHeight, kMinimumArity,
     "(zone: number): number - A zone's height in pixels."},
    {"GetZoneLayer", 1, GetZoneLayer, kMinimumArity,
     "(zone: number): number - A zone's layer."},
    {"SetZoneLayer", 2, SetZoneLayer, kMinimumArity,
     "(zone: number, layer: number): void - Moves a zone's record to another layer."},
    {"SetZoneDimensions", 5, SetZoneDimensions, kMinimumArity,
     "(zone: number, x: number, y: number, width: number, height: number): void - Moves and resizes a zone's "
     "record."},
    {"BindKey", 3, BindKey, kMinimumArity,
     "(key: Key, downScript: string, upScript: string): void - Scripts run when a key goes down and up while "
     "the map runs; a bound key does nothing else for the map engine (a bound Escape no longer ends it)."},
    {"UnbindKey", 1, UnbindKey, kMinimumArity,
     "(key: Key): void - Removes a key's scripts."},
    {"BindJoystickButton", 4, BindJoystickButton, kMinimumArity,
     "(joystick: number, button: number, downScript: string, upScript: string): void - Scripts run when a "
     "gamepad button goes down and up."},
    {"UnbindJoystickButton", 2, UnbindJoystickButton, kMinimumArity,
     "(joystick: number, button: number): void - Removes a gamepad button's scripts."},
    {"SetTalkActivationKey", 1, SetTalkActivationKey, kMinimumArity,
     "(key: Key): void - The key that talks to the person in front (Space by default)."},
    {"GetTalkActivationKey", 0, GetTalkActivationKey, kMinimumArity,
     "(): Key - The key that talks."},
    {"SetTalkActivationButton", 1, SetTalkActivationButton, kMinimumArity,
     "(button: number): void - The button of the first gamepad that talks (2 by default)."},
    {"GetTalkActivationButton", 0, GetTalkActivationButton, kMinimumArity,
     "(): number - The gamepad button that talks."},
    {"SetTalkDistance", 1, SetTalkDistance, kMinimumArity,
     "(pixels: number): void - How far in front, in pixels, a person can be talked to (8 by default)."},
    {"GetTalkDistance", 0, GetTalkDistance, kMinimumArity,
     "(): number - How far in front a person can be talked to."},
};

// Must stay below kFunctions: objects at file level are initialised in the order they are defined.
const ScriptModule kModule(kFunctions);

}  // namespace

// The one function here visible to other files. It hands over a pointer, which stays valid because
// kModule has static storage.
void RegisterMapTriggerFunctions() { RegisterScriptModule(&kModule); }
