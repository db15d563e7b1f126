// Tiled's files as one document shape: a map or tileset in Tiled's JSON form
// (.tmj, .tsj, .json) is read as it is; the XML form (.tmx, .tsx) is turned
// into the same JSON shape, so the importer reads one shape only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Reads a Tiled map or tileset file by its extension. False with the reason
// in *error (naming the file).
bool LoadTiledDocument(const std::string& path, nlohmann::json* document, std::string* error);

// Whether text is well-formed UTF-8, the only text Tiled's files hold (maps
// of ours hold 8-bit text, which may be anything).
bool IsUtf8(const std::string& text);
