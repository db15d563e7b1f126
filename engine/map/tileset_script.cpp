#include "engine/map/tileset_script.h"

#include "engine/map/tileset.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/contained_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// The record only carries the kind tag; the tileset is always the running
// map engine's.
struct TilesetRecord : ScriptRecord {
    TilesetRecord() : ScriptRecord(kKindTileset) {}
};

CMapEngine* MapEngineOf(ScriptCall& call) {
    return call.host.engine != nullptr ? call.host.engine->GetMapEngineInstance() : nullptr;
}

std::string LastError(CMapEngine* map_engine) {
    const TilesetObjectHooks& hooks = GetTilesetObjectHooks();
    std::string text;
    if (map_engine != nullptr && hooks.last_error != nullptr) text = hooks.last_error(map_engine);
    return text;
}

CTileset* RunningTileset(CMapEngine* map_engine) {
    const TilesetObjectHooks& hooks = GetTilesetObjectHooks();
    return map_engine != nullptr && hooks.running_tileset != nullptr ? hooks.running_tileset(map_engine) : nullptr;
}

// The method's failure text, a line feed and the reason. An empty reason
// still gets a text of its own, so the report keeps its heading (a message
// ending in a line feed is shown without one).
bool Failed(ScriptCall& call, const char* what, std::string reason) {
    if (reason.empty()) reason = "The map engine is not running";
    return call.FailText(std::string(what) + "\n" + reason);
}

bool TilesetAppendTiles(ScriptCall& call) {
    int count = 0;
    if (!call.Int(0, &count)) return false;
    const char* what = "tileset.appendTiles() failed";
    CMapEngine* map_engine = MapEngineOf(call);
    CTileset* tileset = RunningTileset(map_engine);
    if (tileset == nullptr) return Failed(call, what, LastError(map_engine));
    if (count < 0) return Failed(call, what, "Invalid number of tiles: " + std::to_string(count));
    if (count > kMaxTiles - tileset->GetNumTiles()) {
        return Failed(call, what, "A tileset holds at most " + std::to_string(kMaxTiles) + " tiles");
    }
    const TilesetObjectHooks& hooks = GetTilesetObjectHooks();
    if (hooks.append_tiles != nullptr) {
        if (!hooks.append_tiles(map_engine, count)) return Failed(call, what, LastError(map_engine));
    } else if (!tileset->AppendTiles(count)) {
        return Failed(call, what, "Out of memory");
    }
    return call.Done();
}

// Returns whether the file was written, so that a script can tell a failed
// save from a good one.
bool TilesetSave(ScriptCall& call) {
    std::string filename;
    if (!call.String(0, &filename)) return false;
    const std::string path = "maps/" + filename;
    if (!IsValidPath(path, false)) return call.Fail("Invalid path: '%s'", filename.c_str());
    CMapEngine* map_engine = MapEngineOf(call);
    const CTileset* tileset = RunningTileset(map_engine);
    if (tileset == nullptr) return Failed(call, "tileset.save() failed", LastError(map_engine));
    return call.ReturnBool(tileset->Save(GetContainedHostFileSystem(), path.c_str()));
}

const ScriptMethod kTilesetMethods[] = {
    {"appendTiles", "vqTilesetAppendTiles", 1, TilesetAppendTiles,
     "(count: number): void - Adds that many empty tiles."},
    {"save", "vqTilesetSave", 1, TilesetSave,
     "(filename: string): boolean - Writes the tileset into the maps folder. Fails with \"Invalid path: "
     "'...'\"."},
};

const ScriptClass kTilesetClass("tileset", kKindTileset, kTilesetMethods, "Tileset", "Invalid tileset object");

}  // namespace

TilesetObjectHooks& GetTilesetObjectHooks() {
    static TilesetObjectHooks hooks;
    return hooks;
}

JSObject* NewTilesetObject(JSContext* cx) { return kTilesetClass.New(cx, new TilesetRecord()); }
