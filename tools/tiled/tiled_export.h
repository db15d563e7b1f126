// A map of ours as Tiled JSON: the map (.tmj), its tileset (.tsj) and the
// tileset's image (.png) beside it, laid out so that importing them again
// gives the same map file (see tiled_import.h for the properties used).
#pragma once

#include <string>

#include "engine/map/map.h"

// Writes tmj_path and, beside it, <stem>.tsj and <stem>.png; animation
// delays become durations at fps updates a second. False with the reason in
// *error.
bool ExportTiledMap(const CMap& map, const std::string& tmj_path, int fps, std::string* error);
inline bool ExportTiledMap(const CMap& map, const std::string& tmj_path, std::string* error) {
    return ExportTiledMap(map, tmj_path, 60, error);
}
