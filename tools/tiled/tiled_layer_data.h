// Tile layer cells as Tiled stores them, in a layer or in one chunk of an
// infinite map's layer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// data is a JSON array of global tile ids, or (with encoding "base64") the
// base64 text of little-endian 32-bit ids, plain or compressed with zlib,
// gzip or zstd. Exactly `cells` ids; false with the reason in *error.
bool DecodeCells(const nlohmann::json& data, const std::string& encoding, const std::string& compression, size_t cells,
                 std::vector<uint32_t>* gids, std::string* error);
