// Small map files for map engine tests, written field by field with the
// byte builder of the map format tests: a map is described as plain structs
// (layers with their cells, tiles with their pixels and animation links,
// entities, zones) and encoded exactly as the .rmp layout says, with an
// embedded tileset unless it names an external one.
#pragma once

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "tests/map/fixture_builder.h"

namespace map_engine_test {

struct TestTile {
    std::vector<PixelRGBA> pixels;  // tile width × tile height
    bool animated = false;
    int next = 0;
    int delay = 0;
    std::string name;
    std::vector<std::array<int, 4>> segments;
};

struct TestLayer {
    int width = 1;
    int height = 1;
    std::vector<int> cells;  // width × height, row-major
    bool hidden = false;
    bool parallax = false;
    float parallax_x = 1.0f;
    float parallax_y = 1.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    bool reflective = false;
    std::string name = "layer";
    std::vector<std::array<int, 4>> segments;
};

struct TestTrigger {
    int x = 0;
    int y = 0;
    int layer = 0;
    std::string script;
};

struct TestPerson {
    int x = 0;
    int y = 0;
    int layer = 0;
    std::string name;
    std::string spriteset;
    std::array<std::string, 5> scripts;
};

struct TestZone {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int layer = 0;
    int steps = 0;
    std::string script;
};

struct TestMap {
    int start_x = 0;
    int start_y = 0;
    int start_layer = 0;
    bool repeat = false;
    std::string tileset_name;  // empty: the tiles below are embedded
    std::string music;
    std::string entry_script;
    std::string exit_script;
    std::array<std::string, 4> edge_scripts;  // north, east, south, west
    std::vector<TestLayer> layers;
    std::vector<TestTrigger> triggers;
    std::vector<TestPerson> persons;
    std::vector<TestZone> zones;
    int tile_width = 16;
    int tile_height = 16;
    std::vector<TestTile> tiles;
};

// Tile index's pixels: red tells the tile, green and blue the position in
// it, so a tile drawn one pixel off shows.
inline TestTile PatternTile(int index, int width = 16, int height = 16) {
    TestTile tile;
    tile.pixels.resize(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.pixels[static_cast<size_t>(y * width + x)] =
                PixelRGBA{static_cast<uint8_t>(20 + 23 * index), static_cast<uint8_t>(x * 255 / width),
                          static_cast<uint8_t>(y * 255 / height), 255};
    return tile;
}

// A layer whose cell (x, y) holds cell(x, y).
template <class Cell>
TestLayer MakeLayer(int width, int height, Cell cell) {
    TestLayer layer;
    layer.width = width;
    layer.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) layer.cells.push_back(cell(x, y));
    return layer;
}

inline void EncodeTileset(FileBuilder& b, const TestMap& map) {
    b.TilesetHeader(static_cast<int>(map.tiles.size()), map.tile_width, map.tile_height);
    for (const TestTile& tile : map.tiles)
        for (const PixelRGBA& p : tile.pixels) b.U8(p.red).U8(p.green).U8(p.blue).U8(p.alpha);
    for (const TestTile& tile : map.tiles) {
        b.TileBlock(tile.name, static_cast<int>(tile.segments.size()), 2, tile.animated ? 1 : 0, tile.next,
                    tile.delay);
        for (const auto& s : tile.segments) b.TileSegment(s[0], s[1], s[2], s[3]);
    }
}

inline std::vector<uint8_t> EncodeMap(const TestMap& map) {
    FileBuilder b;
    const int entities = static_cast<int>(map.triggers.size() + map.persons.size());
    b.MapHeader(static_cast<int>(map.layers.size()), entities, static_cast<int>(map.zones.size()), 9, map.start_x,
                map.start_y, map.start_layer, 0, map.repeat ? 1 : 0);
    b.Str(map.tileset_name).Str(map.music).Str("").Str(map.entry_script).Str(map.exit_script);
    for (const std::string& edge : map.edge_scripts) b.Str(edge);
    for (const TestLayer& layer : map.layers) {
        b.U16(layer.width).U16(layer.height).U16((layer.hidden ? 1 : 0) | (layer.parallax ? 2 : 0));
        b.F32(layer.parallax_x).F32(layer.parallax_y).F32(layer.scroll_x).F32(layer.scroll_y);
        b.U32(static_cast<uint32_t>(layer.segments.size())).U8(layer.reflective ? 1 : 0).Zeros(3).Str(layer.name);
        for (int cell : layer.cells) b.U16(cell);
        for (const auto& s : layer.segments) b.U32(s[0]).U32(s[1]).U32(s[2]).U32(s[3]);
    }
    for (const TestPerson& person : map.persons) {
        b.EntityHeader(person.x, person.y, person.layer, 1);
        b.Str(person.name).Str(person.spriteset).U16(5);
        for (const std::string& script : person.scripts) b.Str(script);
        b.Zeros(16);
    }
    for (const TestTrigger& trigger : map.triggers) b.EntityHeader(trigger.x, trigger.y, trigger.layer, 2).Str(trigger.script);
    for (const TestZone& zone : map.zones) b.Zone(zone.x1, zone.y1, zone.x2, zone.y2, zone.layer, zone.steps, zone.script);
    if (map.tileset_name.empty()) EncodeTileset(b, map);
    return b.bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace map_engine_test
