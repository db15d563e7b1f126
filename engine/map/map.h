// A map in memory: layers of tile indices, the persons and triggers placed on
// it, zones, its music and script texts, and its tileset (embedded in the
// .rmp file or read from an external .rts file beside it).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/map/obstruction_map.h"
#include "engine/map/tileset.h"
#include "engine/storage/file_system.h"

class BinaryWriter;

// The largest layer width or height scripts may ask for.
constexpr int kMaxLayerSize = 4096;
// A map file may hold a layer of any width and height its 16-bit fields can
// name, as long as it has no more cells than the largest square layer:
// long, thin layers load, and no layer takes more memory than that.
constexpr int kMaxLayerSide = 65535;
constexpr uint64_t kMaxLayerCells = uint64_t{kMaxLayerSize} * kMaxLayerSize;
// A map file counts its layers in one byte.
constexpr int kMaxLayers = 255;

class CLayer {
public:
    std::string name;
    bool parallax = false;
    float parallax_x = 1.0f;
    float parallax_y = 1.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    bool visible = true;
    bool reflective = false;
    // In map pixel coordinates.
    CObstructionMap obstruction;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // (x, y) must be inside the layer.
    int GetTile(int x, int y) const { return tiles_[Cell(x, y)]; }
    void SetTile(int x, int y, int tile) { tiles_[Cell(x, y)] = tile; }
    // Row-major, width × height entries.
    const std::vector<int>& GetTiles() const { return tiles_; }

    // A new grid of width × height (0 to kMaxLayerSide each, at most
    // kMaxLayerCells in all): cells that
    // existed keep their tile, new cells get tile 0. Fails, changing nothing,
    // for a size out of range or when memory runs out.
    bool Resize(int width, int height);
    void Fill(int tile);
    // Every cell holding old_tile gets new_tile.
    void ReplaceTiles(int old_tile, int new_tile);

private:
    size_t Cell(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<int> tiles_;
};

enum class EntityKind { Person = 1, Trigger = 2 };

struct Entity {
    virtual ~Entity() = default;
    int x = 0;
    int y = 0;
    int layer = 0;
    const EntityKind kind;

protected:
    explicit Entity(EntityKind entity_kind) : kind(entity_kind) {}
};

// Person scripts in the order of the script constants: on create, on
// destroy, on activate (touch), on activate (talk), command generator.
constexpr int kNumPersonScripts = 5;

struct PersonEntity : Entity {
    PersonEntity() : Entity(EntityKind::Person) {}
    std::string name;
    std::string spriteset;
    std::array<std::string, kNumPersonScripts> scripts;
};

struct TriggerEntity : Entity {
    TriggerEntity() : Entity(EntityKind::Trigger) {}
    std::string script;
};

struct Zone {
    // Map pixels, x1 <= x2 and y1 <= y2.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int layer = 0;
    int reactivation_steps = 0;
    std::string script;
};

enum MapEdge { EDGE_NORTH = 0, EDGE_EAST = 1, EDGE_SOUTH = 2, EDGE_WEST = 3 };

class CMap {
public:
    int start_x = 0;
    int start_y = 0;
    int start_layer = 0;
    int start_direction = 0;
    bool repeat_map = false;
    std::string music;
    // The external tileset file, empty when the tileset is embedded.
    std::string tileset_name;
    std::string entry_script;
    std::string exit_script;
    // Indexed by MapEdge.
    std::array<std::string, 4> edge_scripts;
    std::vector<CLayer> layers;
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<Zone> zones;
    CTileset tileset;

    // Replaces the map with the file at path on file_system, which also
    // supplies an external tileset. An external tileset whose name matches
    // the one read last is not read again: the tileset in memory, with any
    // changes made to it, stays. A failure prints its reason to standard
    // output and leaves the map as it was.
    bool Load(IFileSystem& file_system, const char* path);
    // Writes the map (and an embedded tileset) to path. Refuses, before the
    // file is opened, a map its reader would reject or a value that does not
    // fit its field. The start layer is written without parallax; the map in
    // memory is not changed.
    bool Save(IFileSystem& file_system, const char* path) const;
    void Encode(BinaryWriter& writer) const;

    // The external tileset file whose contents the tileset holds; empty when
    // it came from a map file itself or no external tileset was read.
    const std::string& GetLoadedTilesetName() const { return loaded_tileset_name_; }

    int GetNumLayers() const { return static_cast<int>(layers.size()); }
    bool IsValidLayer(int layer) const { return layer >= 0 && layer < GetNumLayers(); }
    bool ResizeLayer(int layer, int width, int height);
    bool ReplaceTiles(int layer, int old_tile, int new_tile);
    // Appends a copy of layer at the end of the layer list.
    bool AppendLayer(const CLayer& layer);

    // edge is a MapEdge; any other value gives an empty text.
    const std::string& GetEdgeScript(int edge) const;
    bool SetEdgeScript(int edge, const std::string& script);

    void ClearEntities() { entities.clear(); }
    void AddEntity(std::unique_ptr<Entity> entity) { entities.push_back(std::move(entity)); }

    // Stores the smaller of each pair as x1/y1 and the larger as x2/y2.
    bool SetZoneDimensions(int zone, int x1, int y1, int x2, int y2);

private:
    // Load from the opened map file.
    bool Read(IFileSystem& file_system, const char* path, IFile& file);

    std::string loaded_tileset_name_;
};
