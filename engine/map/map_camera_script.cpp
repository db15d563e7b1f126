// The camera functions of the script interface: its position, map and
// screen coordinates, and whether a person carries the camera or the input.

#include "engine/map/map_engine_call_script.h"

namespace {

// Serves both axes: vertical false means x, true means y. The argument is read before the engine
// is looked up, so a bad argument ends the call without touching the camera.
bool SetCamera(ScriptCall& call, bool vertical) {
    int value = 0;
    if (!call.Int(0, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Built from the name the script called, for example "SetCameraX()", so a failure names that
    // function and not this shared helper. The string must be a local that outlives the engine
    // call, which gets only its c_str().
    const std::string function = std::string(call.name) + "()";
    // The null test has to come first, since || then skips the member call. Both failures leave
    // through MapFailed.
    if (engine == nullptr || !engine->SetCamera(function.c_str(), vertical, value)) return MapFailed(call);
    return call.Done();
}
bool SetCameraX(ScriptCall& call) { return SetCamera(call, false); }
bool SetCameraY(ScriptCall& call) { return SetCamera(call, true); }

// The value reaches the script only when the engine reports success; the initial 0 is never
// returned in place of an error.
bool GetCamera(ScriptCall& call, bool vertical) {
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    int value = 0;
    if (engine == nullptr || !engine->GetCamera(function.c_str(), vertical, &value)) return MapFailed(call);
    return call.ReturnInt(value);
}
bool GetCameraX(ScriptCall& call) { return GetCamera(call, false); }
bool GetCameraY(ScriptCall& call) { return GetCamera(call, true); }

// Two flags cover four script functions: ScreenToMapY, for instance, passes vertical true and
// to_screen false. Argument 0 is the layer and argument 1 the coordinate; the layer goes to the
// engine as given, with no range check here.
bool Convert(ScriptCall& call, bool vertical, bool to_screen) {
    int layer = 0, value = 0;
    if (!call.Int(0, &layer) || !call.Int(1, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    int result = 0;
    if (engine == nullptr || !engine->ConvertCoordinate(function.c_str(), layer, vertical, to_screen, value, &result))
        return MapFailed(call);
    return call.ReturnInt(result);
}
bool MapToScreenX(ScriptCall& call) { return Convert(call, false, true); }
bool MapToScreenY(ScriptCall& call) { return Convert(call, true, true); }
bool ScreenToMapX(ScriptCall& call) { return Convert(call, false, false); }
bool ScreenToMapY(ScriptCall& call) { return Convert(call, true, false); }

// A query, so a null engine answers false where the setters would fail.
bool IsCameraAttached(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnBool(engine != nullptr && engine->IsCameraAttached());
}

// The engine call only clears its attached flag and cannot fail, so the camera keeps its position
// and no MapFailed path follows it.
bool DetachCamera(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    engine->DetachCamera();
    return call.Done();
}

bool IsInputAttached(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnBool(engine != nullptr && engine->IsInputAttached());
}

// The number in each entry must match the arguments its function reads: 2 for the conversions,
// which read indices 0 and 1.
const ScriptFunction kFunctions[] = {
    {"SetCameraX", 1, SetCameraX, kMinimumArity,
     "(x: number): void - Moves the view's centre to a map x."},
    {"SetCameraY", 1, SetCameraY, kMinimumArity,
     "(y: number): void - Moves the view's centre to a map y."},
    {"GetCameraX", 0, GetCameraX, kMinimumArity,
     "(): number - The map x of the view's centre."},
    {"GetCameraY", 0, GetCameraY, kMinimumArity,
     "(): number - The map y of the view's centre."},
    {"MapToScreenX", 2, MapToScreenX, kMinimumArity,
     "(layer: number, x: number): number - The screen x of a map x."},
    {"MapToScreenY", 2, MapToScreenY, kMinimumArity,
     "(layer: number, y: number): number - The screen y of a map y."},
    {"ScreenToMapX", 2, ScreenToMapX, kMinimumArity,
     "(layer: number, x: number): number - The map x of a screen x."},
    {"ScreenToMapY", 2, ScreenToMapY, kMinimumArity,
     "(layer: number, y: number): number - The map y of a screen y."},
    {"IsCameraAttached", 0, IsCameraAttached, kMinimumArity,
     "(): boolean - Whether the view follows a person."},
    {"DetachCamera", 0, DetachCamera, kMinimumArity,
     "(): void - The view stays where it is."},
    {"IsInputAttached", 0, IsInputAttached, kMinimumArity,
     "(): boolean - Whether the first player moves a person."},
};

const ScriptModule kModule(kFunctions);

}  // namespace

// Registration passes the module's address, which stays valid because kModule has static storage.
void RegisterMapCameraFunctions() { RegisterScriptModule(&kModule); }
