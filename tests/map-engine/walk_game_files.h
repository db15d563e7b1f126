// The files of the small walking games the person and helper tests run: a
// 20×15 map of three pattern tiles (maps/walk.rmp) and a 16×16 spriteset of
// the four main directions whose base is the whole frame
// (spritesets/walker.rss).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"

namespace map_engine_test {

// segments: the obstruction lines of the map's layer.
inline void WriteWalkGameFiles(const std::string& game, const std::vector<std::array<int, 4>>& segments = {}) {
    std::filesystem::create_directories(game + "/maps");
    std::filesystem::create_directories(game + "/spritesets");
    TestMap map;
    for (int i = 0; i < 3; ++i) map.tiles.push_back(PatternTile(i));
    map.layers.push_back(MakeLayer(20, 15, [](int x, int y) { return (x + y) % 3; }));
    map.layers[0].segments = segments;
    WriteBytes(game + "/maps/walk.rmp", EncodeMap(map));
    CSpriteset walker;
    EXPECT_TRUE(walker.Create(16, 16, 1, 4, 1));
    const char* names[4] = {"north", "east", "south", "west"};
    for (int d = 0; d < 4; ++d) walker.SetDirectionName(d, names[d]);
    walker.SetBase(SpriteBase{0, 0, 15, 15});
    walker.CopyBaseToUnscaled();
    EXPECT_TRUE(walker.Save(GetHostFileSystem(), (game + "/spritesets/walker.rss").c_str()));
}

}  // namespace map_engine_test
