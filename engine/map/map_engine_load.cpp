// CMapEngine: loading a map (its run-time state, tile images, scripts,
// persons, music, camera and entry scripts) and closing it again.

#include <algorithm>

#include "engine/devices/video.h"
#include "engine/map/map_engine.h"
#include "engine/platform/directories.h"
#include "engine/platform/developer_mode.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

// Counts one load for as long as it runs.
class Nesting {
public:
    // Holds a reference to the engine's counter, so the count drops again on each of LoadMap's
    // many return paths.
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }

private:
    int& depth_;
};

class ClosingFlag {
public:
    // Remembers the earlier value instead of clearing the flag at the end, so that a nested
    // closing does not switch it off for the outer one. previous_ is read before the body sets the
    // flag.
    explicit ClosingFlag(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~ClosingFlag() { flag_ = previous_; }

private:
    bool& flag_;
    bool previous_;
};

}  // namespace

bool CMapEngine::LoadMap(const std::string& name) {
    Nesting nesting(load_depth_);
    const std::string load_error = "Could not load map '" + name + "'";
    // The name comes from a script: it follows the script path rules.
    if (!IsValidPath(name, false)) return Fail(load_error);
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "maps/", &path, &entered)) return Fail(load_error);
    map_loaded_ = false;
    // What the map left behind (its scripts, its persons' and what they
    // made: images, surfaces, particle systems) and what the scripts made
    // before the map engine started is garbage now. It is collected here,
    // where the pause falls in the change of map instead of in play, and
    // before the new map takes memory of its own.
    engine_->CollectScriptGarbage();
    const bool loaded = map_.Load(*file_system_, path.c_str());
    SetRunningMapFile(loaded ? path : std::string());
    if (entered) LeaveDirectory();
    // The map read before stays in place when this one cannot be read.
    if (!BuildRunState()) return Fail(load_error);
    if (!loaded || map_.tileset.GetNumTiles() == 0 || map_.layers.empty()) return Fail(load_error);

    map_loaded_ = true;
    const uint64_t generation = ++map_generation_;
    current_map_ = name;
    MovePersonsToStart();

    auto failed = [this]() {
        ReleaseMusic();
        for (ScriptHandle*& handle : edge_scripts_) Release(handle);
        current_map_.clear();
        map_loaded_ = false;
        return false;
    };
    if (!CompileMapScripts()) return failed();
    if (!CreateMapPersons()) return failed();
    // A person's script that changed the map has loaded another one.
    if (generation != map_generation_) return true;
    if (!StartMapMusic()) return failed();

    camera_x_ = map_.start_x;
    camera_y_ = map_.start_y;
    camera_layer_ = map_.start_layer;

    if (!RunDefaultMapScript(SCRIPT_ON_ENTER_MAP)) return failed();
    if (generation != map_generation_) return true;
    if (!RunMapScript(SCRIPT_ON_ENTER_MAP)) return failed();
    ResyncClock();
    return true;
}

bool CMapEngine::CloseMap() {
    ClosingFlag closing(closing_);
    bool ok = DestroyMapPersons();
    std::string error = ok ? std::string() : last_error_;
    ReleaseMapScripts();
    if (!RunDefaultMapScript(SCRIPT_ON_LEAVE_MAP) || !RunMapScript(SCRIPT_ON_LEAVE_MAP)) {
        if (ok) error = last_error_;
        ok = false;
    }
    current_map_.clear();
    SetRunningMapFile(std::string());
    ++map_generation_;
    if (!ok) return Fail(error);
    ResyncClock();
    return true;
}

// --- Run-time state -------------------------------------------------------------------

bool CMapEngine::BuildRunState() {
    // Handles must be released before assign overwrites them, or they would be lost. Afterwards
    // renderers and states again have one entry per layer, which the layer functions rely on when
    // they index with a checked layer number.
    for (ScriptHandle*& handle : layer_renderers_) Release(handle);
    layer_renderers_.assign(map_.layers.size(), nullptr);
    layer_states_.assign(map_.layers.size(), LayerState{});

    const CTileset& tileset = map_.tileset;
    const int count = tileset.GetNumTiles();
    animation_.resize(static_cast<size_t>(count));
    shown_tiles_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CTile& tile = tileset.GetTile(i);
        animation_[static_cast<size_t>(i)] = AnimationEntry{i, tile.delay, tile.next_tile};
        // Each tile starts out showing itself.
        shown_tiles_[static_cast<size_t>(i)] = i;
    }
    ComputeMapSize();
    DestroyTileImages();
    return CreateTileImages(0, count);
}

// The map is as large as its largest extent in each direction: layers of 40 by 30 and 50 by 20
// give 50 by 30. Parallax layers do not count; if there are no others the size is 0, and
// ConvertCoordinate then leaves the view unmoved.
void CMapEngine::ComputeMapSize() {
    map_width_ = 0;
    map_height_ = 0;
    for (const CLayer& layer : map_.layers) {
        if (layer.parallax) continue;
        map_width_ = std::max(map_width_, layer.GetWidth());
        map_height_ = std::max(map_height_, layer.GetHeight());
    }
}

// The driver image of a tile, and its place in the tileset's pages.
bool CMapEngine::CreateTileImage(int tile) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (driver.CreateImage == nullptr) return false;
    const CTileset& tileset = map_.tileset;
    const CSurface& image = tileset.GetTile(tile).image;
    if (!image.IsValid() || image.GetWidth() != tileset.GetTileWidth() || image.GetHeight() != tileset.GetTileHeight())
        return false;
    const size_t index = static_cast<size_t>(tile);
    if (tile_images_[index] != nullptr) driver.DestroyImage(tile_images_[index]);
    tile_images_[index] = driver.CreateImage(image.GetWidth(), image.GetHeight(), image.GetPixels());
    tile_atlas_.MarkChanged(tile);
    return tile_images_[index] != nullptr;
}

bool CMapEngine::CreateTileImages(int first, int count) {
    const size_t size = static_cast<size_t>(first + count);
    tile_images_.resize(size, nullptr);
    for (int i = first; i < first + count; ++i)
        if (!CreateTileImage(i)) return false;
    return true;
}

// Only a driver that draws regions of an image has a use for the pages.
void CMapEngine::RefreshTileAtlas() {
    const int count = static_cast<int>(tile_images_.size());
    if (GetVideoDriver().BlitImageRegions == nullptr) {
        if (tile_atlas_.GetNumSlots() != 0) tile_atlas_.Clear();
        return;
    }
    if (!tile_atlas_.NeedsRefresh() && tile_atlas_.GetNumSlots() == count) return;
    const CTileset& tileset = map_.tileset;
    tile_atlas_.Refresh(count, [&tileset](int tile) {
        if (!tileset.IsValidTile(tile)) return AtlasImage{};
        const CSurface& image = tileset.GetTile(tile).image;
        if (!image.IsValid()) return AtlasImage{};
        return AtlasImage{image.GetWidth(), image.GetHeight(), image.GetPixels()};
    });
}

void CMapEngine::DestroyTileImages() {
    tile_atlas_.Clear();
    const VideoDriverTable& driver = GetVideoDriver();
    for (DriverImage image : tile_images_)
        if (image != nullptr && driver.DestroyImage != nullptr) driver.DestroyImage(image);
    tile_images_.clear();
}
