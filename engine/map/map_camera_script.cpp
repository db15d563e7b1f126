// The camera functions of the script interface: its position, map and
// screen coordinates, and whether a person carries the camera or the input.

#include "engine/map/map_engine_call_script.h"

namespace {

bool SetCamera(ScriptCall& call, bool vertical) {
    int value = 0;
    if (!call.Int(0, &value)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    if (engine == nullptr || !engine->SetCamera(function.c_str(), vertical, value)) return MapFailed(call);
    return call.Done();
}
bool SetCameraX(ScriptCall& call) { return SetCamera(call, false); }
bool SetCameraY(ScriptCall& call) { return SetCamera(call, true); }

bool GetCamera(ScriptCall& call, bool vertical) {
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    int value = 0;
    if (engine == nullptr || !engine->GetCamera(function.c_str(), vertical, &value)) return MapFailed(call);
    return call.ReturnInt(value);
}
bool GetCameraX(ScriptCall& call) { return GetCamera(call, false); }
bool GetCameraY(ScriptCall& call) { return GetCamera(call, true); }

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

bool IsCameraAttached(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnBool(engine != nullptr && engine->IsCameraAttached());
}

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

const ScriptFunction kFunctions[] = {
    {"SetCameraX", 1, SetCameraX},
    {"SetCameraY", 1, SetCameraY},
    {"GetCameraX", 0, GetCameraX},
    {"GetCameraY", 0, GetCameraY},
    {"MapToScreenX", 2, MapToScreenX},
    {"MapToScreenY", 2, MapToScreenY},
    {"ScreenToMapX", 2, ScreenToMapX},
    {"ScreenToMapY", 2, ScreenToMapY},
    {"IsCameraAttached", 0, IsCameraAttached},
    {"DetachCamera", 0, DetachCamera},
    {"IsInputAttached", 0, IsInputAttached},
};

const ScriptModule kModule(kFunctions);

}  // namespace

void RegisterMapCameraFunctions() { RegisterScriptModule(&kModule); }
