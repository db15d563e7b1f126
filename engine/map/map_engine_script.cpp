// The map engine and maps functions of the script interface (MapEngine,
// ChangeMap, the update and render scripts, map scripts, the colour mask,
// map music, GetMapEngine and its "map" object), and the registration of the
// whole map engine: its script functions and the hooks through which the
// engine services create it and the tileset object reaches it.

#include "engine/graphics/color_script.h"
#include "engine/map/map_engine_call_script.h"
#include "engine/map/map_engine_module.h"
#include "engine/map/tileset_script.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/resource_path.h"

namespace {

// Turns script calls into calls on the one CMapEngine and plugs that engine into the rest of the
// program. A typical handler reads its arguments first and gives up if one can't be read, then
// fetches the engine, calls one method and hands back the result or a failure. RequireMapEngine
// serves the functions that can't work without an engine, while MapEngineOf serves those that have
// an answer, or an error text of their own, when there is none. The "map" object holds no map
// data, so its methods look the engine up again on each call. RegisterMapEngineScript ties it
// together by filling two hook tables and registering the script functions.
bool MapEngine(ScriptCall& call) {
    std::string map;
    int fps = 0;
    if (!call.String(0, &map) || !call.Int(1, &fps)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // A null engine ends the call with a plain false here, without going through MapFailed as most
    // handlers do.
    if (engine == nullptr) return false;
    // The game's own frame pacing neither skips the map engine's drawing
    // nor counts the time it ran as lost frames afterwards.
    FrameLimiter& frame = call.host.frame;
    // Sets the rate the limiter already has. The call is made for its effect on the frame timing,
    // not to change the speed, and it is repeated after the run.
    frame.SetFrameRate(static_cast<int>(frame.GetFrameRate()));
    const bool ok = engine->Run(map, fps);
    // Comes before the check of ok, so the game's frame timing is restored after a failed run as
    // well.
    frame.SetFrameRate(static_cast<int>(frame.GetFrameRate()));
    if (!ok) return MapFailed(call);
    // A script in the map engine called Exit: the game run ends.
    if (engine->WasEndedByScript()) {
        // Looked at only after a successful run, so a real failure is still reported as one. The
        // error text is cleared because ending by Exit is not an error, and Stop rather than Done
        // keeps the calling script from simply carrying on.
        call.host.ended = true;
        call.host.error.clear();
        return call.Stop();
    }
    return call.Done();
}

bool ChangeMap(ScriptCall& call) {
    std::string map;
    if (!call.String(0, &map)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The null test comes first and short-circuits, so the engine is never called through a null
    // pointer. A missing engine and a refused map then share one failure path, a pattern the
    // handlers below repeat.
    if (engine == nullptr || !engine->ChangeMap(map)) return MapFailed(call);
    return call.Done();
}

bool GetCurrentMap(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    if (engine == nullptr || !engine->GetCurrentMap(&name)) return MapFailed(call);
    return call.ReturnString(name);
}

bool ExitMapEngine(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->Exit()) return MapFailed(call);
    return call.Done();
}

bool IsMapEngineRunning(ScriptCall& call) {
    // Having no engine is a valid answer here, so the lookup is MapEngineOf and the script gets
    // false instead of an error.
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnBool(engine != nullptr && engine->IsRunning());
}

bool UpdateMapEngine(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->Update()) return MapFailed(call);
    return call.Done();
}

bool RenderMap(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->Render()) return MapFailed(call);
    return call.Done();
}

bool SetMapEngineFrameRate(ScriptCall& call) {
    int fps = 0;
    if (!call.Int(0, &fps)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetFrameRate(fps)) return MapFailed(call);
    return call.Done();
}

bool GetMapEngineFrameRate(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    int fps = 0;
    if (engine == nullptr || !engine->GetFrameRate(&fps)) return MapFailed(call);
    return call.ReturnInt(fps);
}

bool CallMapScript(ScriptCall& call) {
    int which = 0;
    if (!call.Int(0, &which)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The number goes to the engine unchecked by this function, and a value the engine refuses
    // comes back as a failed call.
    if (engine == nullptr || !engine->CallMapScript(which)) return MapFailed(call);
    return call.Done();
}

bool SetDefaultMapScript(ScriptCall& call) {
    int which = 0;
    std::string script;
    if (!call.Int(0, &which) || !call.String(1, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // When the camera leaves the map, CrossEdges runs the default script first and then the map's
    // own. If the default script changed the map, the old map's script is skipped.
    if (engine == nullptr || !engine->SetDefaultMapScript(which, script)) return MapFailed(call);
    return call.Done();
}

bool CallDefaultMapScript(ScriptCall& call) {
    int which = 0;
    if (!call.Int(0, &which)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->CallDefaultMapScript(which)) return MapFailed(call);
    return call.Done();
}

bool SetColorMask(ScriptCall& call) {
    PixelRGBA color{};
    int frames = 0;
    if (!ArgToColor(call, 0, &color) || !call.Int(1, &frames)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr) return false;
    // With 0 frames the mask takes the colour at once, otherwise StepColorMask blends towards it
    // once per world update. Going from alpha 0 to 200 in 4 frames gives 0, 50, 100 and 150, then
    // 200 on the fifth step. A mask that was fully transparent takes the new red, green and blue
    // first, so only its alpha fades. The engine method returns nothing, so there is no failure to
    // pass on.
    engine->SetColorMask(color, frames);
    return call.Done();
}

bool SetDelayScript(ScriptCall& call) {
    int frames = 0;
    std::string script;
    if (!call.Int(0, &frames) || !call.String(1, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Delay scripts are run inside UpdateWorld, after the colour mask has moved and before edges
    // are tested, so the count is in world updates and not in milliseconds.
    if (engine == nullptr || !engine->SetDelayScript(frames, script)) return MapFailed(call);
    return call.Done();
}

bool SetUpdateScript(ScriptCall& call) {
    std::string script;
    if (!call.String(0, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The script runs as the last step of UpdateWorld, when persons, mask and camera already have
    // their new state. UpdateWorld skips it while it is still running, which stops an update made
    // from within the script from starting it again.
    if (engine == nullptr || !engine->SetUpdateScript(script)) return MapFailed(call);
    return call.Done();
}

bool SetRenderScript(ScriptCall& call) {
    std::string script;
    if (!call.String(0, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetRenderScript(script)) return MapFailed(call);
    return call.Done();
}

bool GetMapMusicName(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    // Without an engine the script gets an empty string, not an error.
    return call.ReturnString(engine != nullptr ? engine->GetMusicName() : std::string());
}

bool GetMapMusicType(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    return call.ReturnInt(engine != nullptr ? engine->GetMusicType() : MAP_MUSIC_NONE);
}

// The map's sound, else its MIDI stream, as a sound object of its own; null
// when there is no music (or no audio module to wrap it).
bool GetMapMusic(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    const ResourceHooks& hooks = GetResourceHooks();
    // The hook is tested as well because it stays null until something supplies a way to build
    // sound objects. Each of the three conditions means "no music to hand out", which is null for
    // the script and not a failure.
    if (engine == nullptr || hooks.new_sound_object == nullptr || engine->GetMusicType() == MAP_MUSIC_NONE)
        return call.ReturnNull();
    CSound* sound = engine->GetMusicSound();
    // At most one of the two pointers is set: the MIDI stream is asked for only when there is no
    // sound.
    JSObject* object = hooks.new_sound_object(call.cx, sound, sound != nullptr ? nullptr : engine->GetMusicMidi());
    return call.ReturnObject(object);
}

// --- The map engine object ----------------------------------------------------------

// The record only carries the kind tag: the object always acts on the map
// the map engine runs now.
struct MapEngineRecord : ScriptRecord {
    // The tag has to be the one kMapEngineClass is declared with, since both describe the same
    // kind of object.
    MapEngineRecord() : ScriptRecord(kKindMap) {}
};

bool MapEngineSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    // The folder is put in front before the check, so IsValidPath judges the whole path:
    // "town.rmp" is tested as "maps/town.rmp". The error text still shows the name as the script
    // gave it.
    const std::string path = "maps/" + filename;
    if (!IsValidPath(path, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    CMapEngine* engine = MapEngineOf(call);
    bool written = false;
    // Two outcomes are kept apart: a false result from SaveMap raises an error, while a save that
    // ran but wrote nothing returns false to the script through written.
    if (engine == nullptr || !engine->SaveMap(path, &written)) return call.FailText("map_engine.save() failed");
    return call.ReturnBool(written);
}

bool MapEngineAppendLayer(ScriptCall& call) {
    int width = 0, height = 0, tile = 0;
    if (!call.Int(0, &width) || !call.Int(1, &height) || !call.Int(2, &tile)) return false;
    CMapEngine* engine = MapEngineOf(call);
    // The object can outlive the run it was made in, so the running state is tested on each call
    // and gets its own message.
    if (engine == nullptr || !engine->IsRunning())
        return call.FailText("map_engine.appendLayer() failed: MapEngine not running");
    if (!engine->AppendLayer(width, height, tile)) return MapFailedWith(call, "map_engine.appendLayer() failed");
    return call.Done();
}

const ScriptMethod kMapEngineMethods[] = {
    {"save", "vqMapEngineSave", 1, MapEngineSave,
     "(filename: string): boolean - Writes the running map, as it now is, into the maps folder. Fails with "
     "\"Invalid path: '...'\"."},
    {"appendLayer", "vqMapEngineLayerAppend", 3, MapEngineAppendLayer,
     "(width: number, height: number, tile: number): void - Adds a layer filled with one tile."},
};

// Ties the method table to the kind tag that MapEngineRecord carries.
const ScriptClass kMapEngineClass("map", kKindMap, kMapEngineMethods, "MapEngine", "Invalid map_engine object");

bool GetMapEngine(ScriptCall& call) {
    CMapEngine* engine = MapEngineOf(call);
    // The object stands for the running map, so none is handed out while the engine is idle.
    if (engine == nullptr || !engine->IsRunning()) return call.FailText("GetMapEngine() failed");
    JSContext* cx = call.cx;
    // Rooted because creating the tileset object and defining the property can trigger a garbage
    // collection, which could otherwise free this object while it is still being set up.
    JS::RootedObject object(cx, kMapEngineClass.New(cx, new MapEngineRecord()));
    if (object == nullptr) return call.FailText("GetMapEngine() failed");
    JS::RootedObject tileset(cx, NewTilesetObject(cx));
    // The property is enumerable, read-only and permanent, so scripts can list tileset but can
    // neither replace nor delete it.
    if (tileset == nullptr ||
        !JS_DefineProperty(cx, object, "tileset", tileset, JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT)) {
        // Drops any exception SpiderMonkey left pending, so the failure reported is the text
        // below.
        JS_ClearPendingException(cx);
        return call.FailText("GetMapEngine() failed");
    }
    return call.ReturnObject(object);
}

// Each row holds the script name, the argument count, the handler, the arity rule and the help
// text. A new handler can't be reached from scripts until it has a row here.
const ScriptFunction kFunctions[] = {
    {"MapEngine", 2, MapEngine, kMinimumArity,
     "(map: string, fps: number): void - Runs a map of the maps folder at fps updates a second until "
     "ExitMapEngine."},
    {"ChangeMap", 1, ChangeMap, kMinimumArity,
     "(map: string): void - Replaces the running map with another."},
    {"GetCurrentMap", 0, GetCurrentMap, kMinimumArity,
     "(): string - The running map's file name."},
    {"ExitMapEngine", 0, ExitMapEngine, kMinimumArity,
     "(): void - Ends the map engine at the end of this frame."},
    {"IsMapEngineRunning", 0, IsMapEngineRunning, kMinimumArity,
     "(): boolean - Whether the map engine runs."},
    {"UpdateMapEngine", 0, UpdateMapEngine, kMinimumArity,
     "(): void - Moves the map's world on by one update."},
    {"RenderMap", 0, RenderMap, kMinimumArity,
     "(): void - Draws the map as it stands, without showing it."},
    {"SetMapEngineFrameRate", 1, SetMapEngineFrameRate, kMinimumArity,
     "(fps: number): void - Changes the map engine's updates a second."},
    {"GetMapEngineFrameRate", 0, GetMapEngineFrameRate, kMinimumArity,
     "(): number - The map engine's updates a second."},
    {"CallMapScript", 1, CallMapScript, kMinimumArity,
     "(which: number): void - Runs one of the map's own scripts (SCRIPT_ON_ENTER_MAP and so on)."},
    {"SetDefaultMapScript", 2, SetDefaultMapScript, kMinimumArity,
     "(which: number, script: string): void - A script run for every map on entering, leaving or crossing an "
     "edge."},
    {"CallDefaultMapScript", 1, CallDefaultMapScript, kMinimumArity,
     "(which: number): void - Runs one of the default map scripts."},
    {"SetColorMask", 2, SetColorMask, kMinimumArity,
     "(color: Color, frames: number): void - Fades a colour over the whole map in that many updates."},
    {"SetDelayScript", 2, SetDelayScript, kMinimumArity,
     "(frames: number, script: string): void - Runs a script once after that many updates."},
    {"SetUpdateScript", 1, SetUpdateScript, kMinimumArity,
     "(script: string): void - A script run after every update of the map."},
    {"SetRenderScript", 1, SetRenderScript, kMinimumArity,
     "(script: string): void - A script run after every drawing of the map."},
    {"GetMapMusicName", 0, GetMapMusicName, kMinimumArity,
     "(): string - The file name of the map's music."},
    {"GetMapMusicType", 0, GetMapMusicType, kMinimumArity,
     "(): number - 2 when the map's music is a sound, 1 when it is MIDI, 0 without music."},
    {"GetMapMusic", 0, GetMapMusic, kMinimumArity,
     "(): Sound | null - The map's music as a sound object, or null."},
    {"GetMapEngine", 0, GetMapEngine, kMinimumArity,
     "(): MapEngine - The running map as an object: its tileset, save and appendLayer."},
};

const ScriptModule kModule(kFunctions);

// --- Hooks ---------------------------------------------------------------------------

CMapEngine* CreateMapEngine(IEngine* engine, IFileSystem* file_system) { return new CMapEngine(engine, file_system); }
// Counterpart of CreateMapEngine: the object made with new there has to come back through this
// hook to be deleted.
void DestroyMapEngine(CMapEngine* map_engine) { delete map_engine; }
// Like the wrappers below, it calls straight through the pointer, so the caller must pass an
// existing engine.
bool MapEngineIsRunning(CMapEngine* map_engine) { return map_engine->IsRunning(); }
// The hook has no return value, so the result of Exit is dropped here, unlike in ExitMapEngine.
void MapEngineExit(CMapEngine* map_engine) { map_engine->Exit(); }

// This and the next two let the tileset object work on the running map through plain function
// pointers, without calling CMapEngine itself.
CTileset* RunningTileset(CMapEngine* map_engine) { return map_engine->GetRunningTileset(); }
bool AppendTiles(CMapEngine* map_engine, int count) { return map_engine->AppendTiles(count); }
std::string LastError(CMapEngine* map_engine) { return map_engine->GetLastError(); }

}  // namespace

void RegisterMapEngineFunctions() { RegisterScriptModule(&kModule); }

// Fills the hooks first and registers the script functions after them, so the engine can be
// created and reached by the time its functions are known. It also registers the layer, trigger,
// camera and person groups, so this one call sets up the whole map engine.
void RegisterMapEngineScript() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.create_map_engine = CreateMapEngine;
    hooks.destroy_map_engine = DestroyMapEngine;
    hooks.map_engine_is_running = MapEngineIsRunning;
    hooks.map_engine_exit = MapEngineExit;
    // Held by reference, as hooks is above: the assignments must change the shared table, and a
    // copy would leave the tileset object without its hooks.
    TilesetObjectHooks& tileset = GetTilesetObjectHooks();
    tileset.running_tileset = RunningTileset;
    tileset.append_tiles = AppendTiles;
    tileset.last_error = LastError;
    RegisterMapEngineFunctions();
    RegisterMapLayerFunctions();
    RegisterMapTriggerFunctions();
    RegisterMapCameraFunctions();
    RegisterMapPersonFunctions();
}
