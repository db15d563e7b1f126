// The importer's working state, shared by the files that read tilesets,
// layers and objects (tiled_import*.cpp). Only the importer includes it.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/map/map.h"
#include "tools/tiled/tiled_import.h"
#include "tools/tiled/tiled_properties.h"
#include "tools/tiled/tiled_tile_look.h"

namespace tiled {

// One tile of one of the map's tilesets, of any size.
struct SourceTile {
    CSurface image;
    std::vector<Segment> segments;           // its collision shapes
    std::vector<std::pair<int, int>> frames;  // its animation: (source, milliseconds)
    int slot = -1;           // our tile holding it as it is, when it has the grid's size
    bool raw_links = false;  // animated, next_tile or delay given as properties
    bool grid_render = false;  // its tileset draws it scaled to the grid
    int offset_x = 0, offset_y = 0;  // its tileset's drawing offset, in pixels
    std::string name;
    bool tile_flag = false;
    std::string where;  // names it in messages
};

struct TilesetPart {
    uint32_t first_gid = 1;
    std::vector<int> sources;  // by tile id: the source tile, or -1
};

// A tile or object layer with what its enclosing groups add to it.
struct FlatLayer {
    const nlohmann::json* layer = nullptr;
    bool tiles = false;
    std::string where;
    bool visible = true;
    double offset_x = 0, offset_y = 0;  // pixels
    double parallax_x = 1, parallax_y = 1;
    std::array<double, 4> colour{1, 1, 1, 1};
    std::vector<uint32_t> cells;  // tile layers: width x height of the map's area
    int width = 0, height = 0;
};

class Importer {
public:
    Importer(const std::string& path, const TiledImportOptions& options, CMap* map, TiledImportReport* report,
             std::string* error)
        : path_(path), options_(options), map_(map), report_(report), error_(error) {}
    bool Run();

private:
    bool Fail(const std::string& message);
    bool FailAt(const std::string& where, const std::string& message);
    // A warning, or in strict mode the refusal.
    bool Warn(const std::string& message);
    // Something skipped, counted by kind and told once; in strict mode the
    // refusal naming the first one.
    bool Skip(const std::string& where, const std::string& kind);
    void Drop(const std::string& what) { dropped_.insert(what); }
    bool FinishProperties(const TiledProperties& properties);

    // tiled_import_tilesets.cpp
    bool AddTileset(const nlohmann::json& entry);
    bool ReadSheet(const nlohmann::json& tileset, const std::string& folder, const std::string& where, int base_source,
                   TilesetPart* part);
    bool ReadCollection(const nlohmann::json& tileset, const std::string& folder, const std::string& where,
                        TilesetPart* part);
    bool ReadTile(const nlohmann::json& tile, const TilesetPart& part, const std::string& where);
    bool ReadImage(const std::string& path, const std::string& transparent, const std::string& where, CSurface* image);
    // The segments of a rectangle, polyline or polygon object, moved by
    // (dx, dy); *skipped for shapes that have none (ellipses, points, text,
    // tiles).
    bool ShapeSegments(const nlohmann::json& object, double dx, double dy, std::vector<Segment>* out,
                       const std::string& where, bool* skipped);

    // tiled_import_layers.cpp
    bool Flatten(const nlohmann::json& layers, const FlatLayer& parent);
    bool PlaceCells(FlatLayer* flat);
    bool SourceOf(uint32_t gid, const std::string& where, int* source);
    bool BuildTileLayer(const FlatLayer& flat);

    // tiled_import_tiles.cpp
    bool TileFor(int source, const TileLook& look, int column, int row, const std::string& where, int* tile);
    bool Chain(int source, const TileLook& look, int column, int row, const std::string& where, int* head);
    bool NewTile(int* tile);
    // Our tile shows piece (column, row) of the pixels of one source with the
    // look, and obstructs as that piece of another (an animated tile's).
    void FillTile(int tile, int pixels_from, int segments_from, const TileLook& look, int column, int row);
    // The pieces a source drawn with the flags covers, and how many cells
    // its tileset's offset moves them; refused when they are not whole cells.
    bool PieceGrid(int source, uint32_t flips, const std::string& where, int* columns, int* rows, int* shift_x,
                   int* shift_y);
    bool AddEmptyTile();

    // tiled_import_objects.cpp
    bool ReadObjectLayer(const FlatLayer& flat, int layer);
    bool ResolveTemplate(const nlohmann::json& object, const std::string& where, nlohmann::json* resolved);
    bool ReadMapProperties(const nlohmann::json& document);

    std::string path_;
    TiledImportOptions options_;
    CMap* map_;
    TiledImportReport* report_;
    std::string* error_;
    std::string folder_;
    int tile_width_ = 0, tile_height_ = 0;
    bool infinite_ = false;
    std::string render_order_ = "right-down";
    int origin_x_ = 0, origin_y_ = 0;  // tiles: where the map's area starts
    int area_width_ = 0, area_height_ = 0;

    std::vector<SourceTile> sources_;
    std::vector<TilesetPart> parts_;
    std::vector<FlatLayer> flat_;
    std::vector<bool> used_plain_;  // a cell shows the source as it is
    std::vector<bool> reused_;      // a chain shows the source's own tile
    std::map<std::tuple<int, TileLook, int, int>, int> made_;  // (source, look, piece) -> our tile
    std::vector<int> tiled_layers_;  // our layer for each Tiled tile layer
    bool needs_empty_tile_ = false;
    std::map<std::string, nlohmann::json> templates_;
    std::vector<std::pair<int, std::unique_ptr<Entity>>> entities_;
    std::vector<std::pair<int, Zone>> zones_;
    std::set<std::string> dropped_;
    std::map<std::string, int> skipped_;  // kind -> count
};

// Field readers that take a wrong kind of value as missing: Tiled files come
// from elsewhere, and a number where text belongs must not stop the tool
// with anything but a message.
std::string Text(const nlohmann::json& object, const char* name, const std::string& fallback = "");
bool Flag(const nlohmann::json& object, const char* name, bool fallback);
const nlohmann::json& List(const nlohmann::json& object, const char* name);
int IntField(const nlohmann::json& object, const char* name, int fallback = 0);
double NumberField(const nlohmann::json& object, const char* name, double fallback = 0);
std::string Named(const nlohmann::json& object);
std::string Size(int width, int height);

// Positions and sizes of objects, in pixels, stay within this.
constexpr double kMaxCoordinate = 1e9;
extern const char kCoordinateRange[];

}  // namespace tiled
