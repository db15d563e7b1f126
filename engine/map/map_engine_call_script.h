// What the map engine's script functions share: the map engine of the game
// run a call belongs to, and the failure report that appends the map
// engine's own error text to the function's ("GetLayerWidth() failed\n" +
// "Invalid layer index: 7").
//
// The map engine lives as long as the game run, so a function may keep it
// across conversions; what it points into (layers, tiles, persons) is looked
// up only after the last conversion.
#pragma once

#include <string>

#include "engine/map/map_engine.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"

inline CMapEngine* MapEngineOf(ScriptCall& call) {
    return call.host.engine != nullptr ? call.host.engine->GetMapEngineInstance() : nullptr;
}

// what, a line feed and the map engine's last error text.
inline bool MapFailedWith(ScriptCall& call, const std::string& what) {
    CMapEngine* map_engine = MapEngineOf(call);
    std::string reason = map_engine != nullptr ? map_engine->GetLastError() : "The map engine is not available";
    // An empty reason still gets a text, so the report keeps its heading.
    if (reason.empty()) reason = "Unknown error";
    return call.FailText(what + "\n" + reason);
}

// The common failure: the function's name followed by "() failed".
inline bool MapFailed(ScriptCall& call) { return MapFailedWith(call, std::string(call.name) + "() failed"); }

// The map engine, or a report of its absence (only a host without engine
// services has none).
inline CMapEngine* RequireMapEngine(ScriptCall& call) {
    CMapEngine* map_engine = MapEngineOf(call);
    if (map_engine == nullptr) MapFailed(call);
    return map_engine;
}

// The registration of each group of functions (map_*_script.cpp).
void RegisterMapEngineFunctions();
void RegisterMapLayerFunctions();
void RegisterMapTriggerFunctions();
void RegisterMapCameraFunctions();
void RegisterMapPersonFunctions();
