/*
 * Writes a map as three files for Tiled: a PNG sheet of the tiles, a .tsj tileset and the .tmj map
 * that names it. ExportTiledMap fixes the sheet's columns and rows once and hands them to both
 * TilesetDocument and TilesetImage, which must agree on them. It gathers persons, triggers, zones
 * and segments by layer, and puts a layer's objects directly after its tiles. Both JSON texts are
 * built and checked by DumpUtf8 before the image is written; the tileset and the map follow in
 * that order.
 */
#include "tools/tiled/tiled_export.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/graphics/image_file.h"
#include "tools/common/tool_files.h"
#include "tools/tiled/tiled_document.h"
#include "tools/tiled/tiled_import.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kSheetColumns = 16;

json Property(const char* name, const json& value) {
    // The order of the tests matters: is_number holds for integers too, so asking it first would
    // make 7 a "float".
    const char* type = value.is_boolean() ? "bool" : value.is_number_integer() ? "int" : value.is_number() ? "float" : "string";
    return {{"name", name}, {"type", type}, {"value", value}};
}

// The first text of a document that is not UTF-8 (a name, a script).
const std::string* NonUtf8Text(const json& value) {
    // The result points into the document, so it is valid only while that is alive and unchanged.
    // Values are searched depth first; object keys are not looked at.
    if (value.is_string()) return IsUtf8(value.get_ref<const std::string&>()) ? nullptr : &value.get_ref<const std::string&>();
    if (value.is_structured())
        for (const json& item : value)
            if (const std::string* found = NonUtf8Text(item)) return found;
    return nullptr;
}

// The document as Tiled JSON text. Tiled reads UTF-8 only: an 8-bit text of
// the map that is not UTF-8 (say, Latin-1 from an old editor) is named and
// refused, rather than written changed.
bool DumpUtf8(const json& document, std::string* text, std::string* error) {
    // This has to come before dump, which throws on a string that is not UTF-8.
    if (const std::string* bad = NonUtf8Text(document)) {
        std::string shown;
        // At most 60 bytes are shown, with "?" for a byte outside printable ASCII, so the excerpt
        // itself is plain ASCII: a Latin-1 "Zoë" reads "Zo?".
        for (unsigned char c : bad->substr(0, 60)) shown += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : "?";
        *error = "the map holds text that is not UTF-8, which Tiled cannot read: '" + shown + "'";
        return false;
    }
    *text = document.dump(1) + "\n";
    return true;
}

json SegmentObject(int id, const Segment& s, const char* type) {
    json object = {{"id", id}, {"name", ""}, {"type", type}, {"x", s.x1}, {"y", s.y1}, {"width", 0}, {"height", 0},
                   {"rotation", 0}, {"visible", true}};
    // Polyline points count from the object's own position, which is the segment's first end: (10,
    // 20) to (42, 20) becomes an object at 10, 20 with points 0, 0 and 32, 0.
    object["polyline"] = json::array({{{"x", 0}, {"y", 0}}, {{"x", s.x2 - s.x1}, {"y", s.y2 - s.y1}}});
    return object;
}

// Chains that loop back to their first tile are written as Tiled
// animations, on the one tile of the ring that cells show (Tiled animates
// only that tile) and only where every tile of the ring obstructs as that
// one does (Tiled knows one collision shape for an animated tile); every
// other link is kept in the tile's own properties.
void AnimationsOf(const CTileset& tileset, const std::vector<bool>& held, int fps, std::vector<json>* animations,
                  std::set<int>* covered) {
    const int count = tileset.GetNumTiles();
    animations->assign(static_cast<size_t>(count), json());
    for (int start = 0; start < count; ++start) {
        if (!tileset.GetTile(start).animated || covered->count(start)) continue;
        std::vector<int> walk;
        int at = start;
        // The walk ends at an invalid tile, one that is not animated, one already covered or one
        // met before. The last test keeps a chain that does not return to its start, such as 3, 4,
        // 5, 4, from running forever.
        while (tileset.IsValidTile(at) && tileset.GetTile(at).animated && !covered->count(at) &&
               std::find(walk.begin(), walk.end(), at) == walk.end()) {
            walk.push_back(at);
            at = tileset.GetTile(at).next_tile;
        }
        // Only a full ring goes on. From 3 the chain 3, 4, 5, 4 stops at 4 and is left; from 4 it
        // comes back to 4, so 4 and 5 form a ring and 3 keeps its link as properties.
        if (at != start) continue;
        const auto shown = std::count_if(walk.begin(), walk.end(), [&](int tile) { return held[static_cast<size_t>(tile)]; });
        if (shown > 1) continue;
        const auto head = shown == 1 ? std::find_if(walk.begin(), walk.end(), [&](int tile) { return held[static_cast<size_t>(tile)]; })
                                     : walk.begin();
        // The frames must begin with the tile that carries the animation, and turning the list
        // keeps their order: 4, 5, 6 with 5 on show becomes 5, 6, 4. With no tile on show the ring
        // starts where it was found.
        std::rotate(walk.begin(), head, walk.end());
        const auto& segments = tileset.GetTile(walk[0]).obstruction.GetSegments();
        if (!std::all_of(walk.begin(), walk.end(), [&](int tile) { return tileset.GetTile(tile).obstruction.GetSegments() == segments; }))
            continue;
        json frames = json::array();
        for (int tile : walk) {
            frames.push_back({{"tileid", tile}, {"duration", DurationOfDelay(tileset.GetTile(tile).delay, fps)}});
            covered->insert(tile);
        }
        (*animations)[static_cast<size_t>(walk[0])] = frames;
    }
}

json TilesetDocument(const CMap& map, const std::string& image_name, int columns, int rows, int fps) {
    const CTileset& tileset = map.tileset;
    std::vector<bool> held(static_cast<size_t>(tileset.GetNumTiles()), false);
    for (const CLayer& layer : map.layers)
        for (int tile : layer.GetTiles())
            if (tileset.IsValidTile(tile)) held[static_cast<size_t>(tile)] = true;
    std::vector<json> animations;
    std::set<int> covered;
    AnimationsOf(tileset, held, fps, &animations, &covered);
    json tiles = json::array();
    for (int i = 0; i < tileset.GetNumTiles(); ++i) {
        const CTile& tile = tileset.GetTile(i);
        json properties = json::array();
        if (!tile.name.empty()) properties.push_back(Property("name", tile.name));
        if (tile.tile_flag) properties.push_back(Property("tile_flag", true));
        // Links outside a written ring go into properties, also for a tile that is not animated
        // but has a next_tile or delay set. Both numbers are then written, even one that is 0.
        if (!covered.count(i) && (tile.animated || tile.next_tile != 0 || tile.delay != 0)) {
            if (tile.animated) properties.push_back(Property("animated", true));
            properties.push_back(Property("next_tile", tile.next_tile));
            properties.push_back(Property("delay", tile.delay));
        }
        json entry = {{"id", i}};
        if (!properties.empty()) entry["properties"] = properties;
        if (!animations[static_cast<size_t>(i)].is_null()) entry["animation"] = animations[static_cast<size_t>(i)];
        if (tile.obstruction.GetNumSegments() > 0) {
            json objects = json::array();
            int id = 1;
            for (const Segment& s : tile.obstruction.GetSegments()) objects.push_back(SegmentObject(id++, s, ""));
            entry["objectgroup"] = {{"type", "objectgroup"}, {"name", ""}, {"draworder", "index"}, {"objects", objects},
                                    {"opacity", 1}, {"visible", true}, {"x", 0}, {"y", 0}};
        }
        if (entry.size() > 1) tiles.push_back(entry);
    }
    // The image size is worked out from the grid, not read from the sheet: 20 tiles of 16x16 in 16
    // columns and 2 rows give 256x32.
    json document = {{"type", "tileset"}, {"version", "1.10"}, {"tiledversion", "1.10.2"}, {"name", "tiles"},
                     {"tilewidth", tileset.GetTileWidth()}, {"tileheight", tileset.GetTileHeight()},
                     {"tilecount", tileset.GetNumTiles()}, {"columns", columns}, {"margin", 0}, {"spacing", 0},
                     {"image", image_name}, {"imagewidth", columns * tileset.GetTileWidth()},
                     {"imageheight", rows * tileset.GetTileHeight()}};
    if (!tiles.empty()) document["tiles"] = tiles;
    return document;
}

CSurface TilesetImage(const CTileset& tileset, int columns, int rows) {
    const int w = tileset.GetTileWidth(), h = tileset.GetTileHeight();
    CSurface image(columns * w, rows * h);
    for (int i = 0; i < tileset.GetNumTiles(); ++i) {
        // A tile's image must hold at least the tileset's width times height in pixels, with rows
        // one tile width long, because the copy steps through it by that width.
        const CSurface& tile = tileset.GetTile(i).image;
        for (int y = 0; y < h; ++y)
            std::copy(tile.GetPixels() + y * w, tile.GetPixels() + (y + 1) * w,
                      image.GetPixels() + static_cast<size_t>((i / columns) * h + y) * image.GetWidth() + (i % columns) * w);
    }
    return image;
}

json MapProperties(const CMap& map) {
    json properties = json::array();
    properties.push_back(Property("tileset", map.tileset_name));
    if (!map.music.empty()) properties.push_back(Property("music", map.music));
    if (map.start_x != 0) properties.push_back(Property("start_x", map.start_x));
    if (map.start_y != 0) properties.push_back(Property("start_y", map.start_y));
    if (map.start_layer != 0) properties.push_back(Property("start_layer", map.start_layer));
    if (map.start_direction != 0) properties.push_back(Property("start_direction", map.start_direction));
    if (map.repeat_map) properties.push_back(Property("repeat", true));
    if (!map.entry_script.empty()) properties.push_back(Property("on_enter", map.entry_script));
    if (!map.exit_script.empty()) properties.push_back(Property("on_leave", map.exit_script));
    // The names stand in the order of edge_scripts: index 0 is north, then east, south and west.
    const char* edges[4] = {"on_leave_north", "on_leave_east", "on_leave_south", "on_leave_west"};
    for (int edge = 0; edge < 4; ++edge)
        if (!map.edge_scripts[static_cast<size_t>(edge)].empty())
            properties.push_back(Property(edges[edge], map.edge_scripts[static_cast<size_t>(edge)]));
    return properties;
}

json LayerDocument(const CLayer& layer, int id) {
    json data = json::array();
    // The tileset's firstgid is 1 and Tiled reads 0 as an empty cell, so ids move up by one: tile
    // 0 becomes 1, and a cell of -1 becomes 0.
    for (int tile : layer.GetTiles()) data.push_back(tile + 1);
    json properties = json::array();
    if (layer.parallax) properties.push_back(Property("parallax", true));
    if (layer.parallax_x != 1.0f) properties.push_back(Property("parallax_x", static_cast<double>(layer.parallax_x)));
    if (layer.parallax_y != 1.0f) properties.push_back(Property("parallax_y", static_cast<double>(layer.parallax_y)));
    if (layer.scroll_x != 0.0f) properties.push_back(Property("scroll_x", static_cast<double>(layer.scroll_x)));
    if (layer.scroll_y != 0.0f) properties.push_back(Property("scroll_y", static_cast<double>(layer.scroll_y)));
    if (layer.reflective) properties.push_back(Property("reflective", true));
    json out = {{"type", "tilelayer"}, {"id", id}, {"name", layer.name}, {"width", layer.GetWidth()},
                {"height", layer.GetHeight()}, {"x", 0}, {"y", 0}, {"opacity", 1}, {"visible", layer.visible},
                {"data", data}};
    if (!properties.empty()) out["properties"] = properties;
    return out;
}

}  // namespace

bool ExportTiledMap(const CMap& map, const std::string& tmj_path, int fps, std::string* error) {
    const CTileset& tileset = map.tileset;
    // Must come before the sheet is sized: with no tiles columns would be 0, and the rounding up
    // to rows divides by it.
    if (tileset.GetNumTiles() == 0) {
        *error = "the map's tileset has no tiles";
        return false;
    }
    const fs::path target(tmj_path);
    const std::string stem = target.stem().string();
    // Rows are rounded up: 20 tiles take 16 columns and (20 + 15) / 16 = 2 rows, while 5 tiles
    // take 5 columns and 1 row, leaving no blank columns.
    const int columns = std::min(kSheetColumns, tileset.GetNumTiles());
    const int rows = (tileset.GetNumTiles() + columns - 1) / columns;
    const std::string tsj = stem + ".tsj", png = stem + ".png";

    json layers = json::array();
    int next_layer_id = 1, next_object_id = 1;
    // Object ids follow the map's order: persons and triggers first, in
    // order, then zones, then segments.
    std::vector<std::vector<json>> objects(map.layers.size());
    // The entity's layer picks the list its object goes into, so it must be an index into
    // map.layers; the same holds for zones.
    for (const auto& entity : map.entities) {
        json object = {{"id", next_object_id++}, {"x", entity->x}, {"y", entity->y}, {"width", 0}, {"height", 0},
                       {"rotation", 0}, {"visible", true}};
        json properties = json::array();
        if (entity->kind == EntityKind::Person) {
            const auto& person = static_cast<const PersonEntity&>(*entity);
            object["name"] = person.name;
            object["type"] = "person";
            properties.push_back(Property("spriteset", person.spriteset));
            // Indexed by the same number as person.scripts, so the two orders have to match.
            const char* scripts[kNumPersonScripts] = {"on_create", "on_destroy", "on_activate_touch", "on_activate_talk",
                                                      "command_generator"};
            for (int i = 0; i < kNumPersonScripts; ++i)
                if (!person.scripts[static_cast<size_t>(i)].empty())
                    properties.push_back(Property(scripts[i], person.scripts[static_cast<size_t>(i)]));
        } else {
            // Whatever is not a person is cast to TriggerEntity here, so a new entity kind needs a
            // branch of its own.
            object["name"] = "";
            object["type"] = "trigger";
            properties.push_back(Property("script", static_cast<const TriggerEntity&>(*entity).script));
        }
        object["properties"] = properties;
        objects[static_cast<size_t>(entity->layer)].push_back(object);
    }
    for (const Zone& zone : map.zones) {
        json object = {{"id", next_object_id++}, {"name", ""}, {"type", "zone"}, {"x", zone.x1}, {"y", zone.y1},
                       {"width", zone.x2 - zone.x1}, {"height", zone.y2 - zone.y1}, {"rotation", 0}, {"visible", true}};
        object["properties"] = json::array({Property("script", zone.script)});
        if (zone.reactivation_steps != 0) object["properties"].push_back(Property("reactivation_steps", zone.reactivation_steps));
        objects[static_cast<size_t>(zone.layer)].push_back(object);
    }
    // Layers may differ in size, so the map takes the largest width and the largest height, even
    // from two different layers: 40x20 and 30x50 give 40x50.
    int width = 0, height = 0;
    for (size_t i = 0; i < map.layers.size(); ++i) {
        const CLayer& layer = map.layers[i];
        width = std::max(width, layer.GetWidth());
        height = std::max(height, layer.GetHeight());
        layers.push_back(LayerDocument(layer, next_layer_id++));
        for (const Segment& s : layer.obstruction.GetSegments()) objects[i].push_back(SegmentObject(next_object_id++, s, "obstruction"));
        // The group takes the next layer id. A layer without objects gets no group, so the ids of
        // tile layers do not simply follow their index.
        if (!objects[i].empty())
            layers.push_back({{"type", "objectgroup"}, {"id", next_layer_id++}, {"name", layer.name + " objects"},
                              {"draworder", "index"}, {"objects", objects[i]}, {"opacity", 1}, {"visible", true},
                              {"x", 0}, {"y", 0}});
    }
    // Built only after the loops, because nextlayerid and nextobjectid must be one past the last
    // id given out.
    json document = {{"type", "map"}, {"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                     {"renderorder", "right-down"}, {"infinite", false}, {"width", width}, {"height", height},
                     {"tilewidth", tileset.GetTileWidth()}, {"tileheight", tileset.GetTileHeight()},
                     {"nextlayerid", next_layer_id}, {"nextobjectid", next_object_id}, {"compressionlevel", -1},
                     {"tilesets", json::array({{{"firstgid", 1}, {"source", tsj}}})}, {"layers", layers},
                     {"properties", MapProperties(map)}};

    // Both documents are made before any file is written, so a text Tiled
    // cannot hold leaves no file behind.
    std::string tileset_text, map_text;
    if (!DumpUtf8(TilesetDocument(map, png, columns, rows, fps), &tileset_text, error) ||
        !DumpUtf8(document, &map_text, error))
        return false;
    const fs::path folder = target.parent_path();
    if (!WriteImageFile(TilesetImage(tileset, columns, rows), (folder / png).string())) {
        *error = "cannot write '" + (folder / png).string() + "'";
        return false;
    }
    // The map goes last, so it is written only once the image and tileset it refers to are there.
    // A failure part way leaves the files written before it.
    return WriteWholeFile((folder / tsj).string(), tileset_text, error) && WriteWholeFile(tmj_path, map_text, error);
}
