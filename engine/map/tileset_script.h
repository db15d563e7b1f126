// The tileset object ("tileset") that the map engine object's `tileset`
// property holds. It keeps no state of its own: every method acts on the
// tileset of the map the running map engine shows, which it reaches through
// the hooks below (the map engine fills them when it registers itself).
#pragma once

#include <string>

struct JSContext;
class JSObject;
class CMapEngine;
class CTileset;

struct TilesetObjectHooks {
    // The tileset of the current map while the map engine runs; nullptr when
    // it is not running.
    CTileset* (*running_tileset)(CMapEngine* map_engine) = nullptr;
    // Appends count new tiles to that tileset and keeps the map engine's own
    // per-tile state (animation table, tile images) in step. False, with the
    // reason as the last error text, when it cannot. When this entry is
    // empty the tiles are appended to the tileset alone.
    bool (*append_tiles)(CMapEngine* map_engine, int count) = nullptr;
    // The map engine's last error text.
    std::string (*last_error)(CMapEngine* map_engine) = nullptr;
};

TilesetObjectHooks& GetTilesetObjectHooks();

// A new tileset object; nullptr when it cannot be made (nothing reported).
JSObject* NewTilesetObject(JSContext* cx);
