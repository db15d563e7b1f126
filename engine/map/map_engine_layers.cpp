// CMapEngine: layers, tiles and the camera of the running map.

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/devices/video.h"
#include "engine/map/map_engine.h"
#include "engine/storage/contained_file_system.h"

namespace {

// Sums are formed in 64 bits and brought back to int here, stopping at the nearest limit instead
// of wrapping: INT_MAX plus a shift of 640 comes out as INT_MAX, not as a negative position.
int ClampToInt(int64_t value) { return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value))); }

}  // namespace

// --- Layers -------------------------------------------------------------------------

bool CMapEngine::CheckLayer(const char* function, int layer) {
    // The state is tested before the index, so a call without a map reports that rather than a bad
    // layer. The per-layer functions index the layer lists straight after this check and rely on
    // it for the range.
    if (!running_ || !map_loaded_) return Fail(std::string(function) + " called while map engine isn't running");
    if (!map_.IsValidLayer(layer)) return Fail("Invalid layer index: " + std::to_string(layer));
    return true;
}

bool CMapEngine::GetNumLayers(int* count) {
    *count = 0;
    if (!running_ || !map_loaded_) return NotRunning("GetNumLayers()");
    *count = map_.GetNumLayers();
    return true;
}

// One body serves several callers: the function argument is only the name that goes into the error
// text. Both outputs are zeroed first, so a failed call leaves a size of 0 by 0.
bool CMapEngine::GetLayerSize(const char* function, int layer, int* width, int* height) {
    *width = *height = 0;
    if (!CheckLayer(function, layer)) return false;
    *width = map_.layers[static_cast<size_t>(layer)].GetWidth();
    *height = map_.layers[static_cast<size_t>(layer)].GetHeight();
    return true;
}

bool CMapEngine::SetLayerWidth(int layer, int width) {
    if (!CheckLayer("SetLayerWidth()", layer)) return false;
    // The width is counted in tiles and must lie in 1 to kMaxLayerSize; a layer can't be shrunk to
    // nothing.
    if (width < 1 || width > kMaxLayerSize) return Fail("Invalid layer width: " + std::to_string(width));
    const CLayer& l = map_.layers[static_cast<size_t>(layer)];
    if (!map_.ResizeLayer(layer, width, l.GetHeight())) return Fail("Resize failed!");
    // The map's overall size depends on its layers and sets where ConvertCoordinate stops the
    // view, so it is worked out again after a successful resize.
    ComputeMapSize();
    return true;
}

bool CMapEngine::SetLayerHeight(int layer, int height) {
    if (!CheckLayer("SetLayerHeight()", layer)) return false;
    if (height < 1 || height > kMaxLayerSize) return Fail("Invalid layer height: " + std::to_string(height));
    const CLayer& l = map_.layers[static_cast<size_t>(layer)];
    // The current width is passed along unchanged, because ResizeLayer takes both dimensions at
    // once.
    if (!map_.ResizeLayer(layer, l.GetWidth(), height)) return Fail("Resize failed!");
    ComputeMapSize();
    return true;
}

bool CMapEngine::GetLayerName(int layer, std::string* name) {
    name->clear();
    if (!CheckLayer("GetLayerName()", layer)) return false;
    *name = map_.layers[static_cast<size_t>(layer)].name;
    return true;
}

bool CMapEngine::IsLayerVisible(int layer, bool* visible) {
    *visible = false;
    if (!CheckLayer("IsLayerVisible()", layer)) return false;
    *visible = map_.layers[static_cast<size_t>(layer)].visible;
    return true;
}

bool CMapEngine::SetLayerVisible(int layer, bool visible) {
    if (!CheckLayer("SetLayerVisible()", layer)) return false;
    map_.layers[static_cast<size_t>(layer)].visible = visible;
    return true;
}

bool CMapEngine::IsLayerReflective(int layer, bool* reflective) {
    *reflective = false;
    if (!CheckLayer("IsLayerReflective()", layer)) return false;
    *reflective = map_.layers[static_cast<size_t>(layer)].reflective;
    return true;
}

bool CMapEngine::SetLayerReflective(int layer, bool reflective) {
    if (!CheckLayer("SetLayerReflective()", layer)) return false;
    map_.layers[static_cast<size_t>(layer)].reflective = reflective;
    return true;
}

bool CMapEngine::SetLayerScaleFactor(const char* function, int layer, bool vertical, double factor) {
    if (!CheckLayer(function, layer)) return false;
    // Written as a negated comparison so that NaN fails here too, since NaN > 0 is false. Positive
    // infinity passes this line and is caught by the next one.
    if (!(factor > 0)) return Fail("Scale factor must be greater than zero");
    if (!std::isfinite(factor)) return Fail("Scale factor must be a finite number");
    // Scale, angle and mask live in layer_states_, not in the layer itself. Its entries run
    // parallel to map_.layers, so the index checked above fits both.
    LayerState& state = layer_states_[static_cast<size_t>(layer)];
    (vertical ? state.scale_y : state.scale_x) = factor;
    return true;
}

bool CMapEngine::GetLayerAngle(int layer, double* angle) {
    *angle = 0;
    if (!CheckLayer("GetLayerAngle()", layer)) return false;
    *angle = layer_states_[static_cast<size_t>(layer)].angle;
    return true;
}

bool CMapEngine::SetLayerAngle(int layer, double angle) {
    if (!CheckLayer("SetLayerAngle()", layer)) return false;
    // Only NaN and the infinities are refused. Negative angles and angles beyond a full turn are
    // stored as given.
    if (!std::isfinite(angle)) return Fail("Angle must be a finite number");
    layer_states_[static_cast<size_t>(layer)].angle = angle;
    return true;
}

bool CMapEngine::SetLayerRenderer(int layer, const std::string& text) {
    if (!CheckLayer("SetLayerRenderer()", layer)) return false;
    if (static_cast<size_t>(layer) >= layer_renderers_.size()) return Fail("Layer renderers are not available");
    std::string error;
    // The new text is compiled before the old renderer is released, so a script that doesn't
    // compile leaves the layer with the renderer it had.
    ScriptHandle* handle = Compile(text, &error);
    if (handle == nullptr) return Fail("Could not compile layer renderer");
    // The compile may have run the collector, never a script: the slot is
    // still there.
    Release(layer_renderers_[static_cast<size_t>(layer)]);
    // The table keeps this handle until another successful call for the same layer releases and
    // replaces it.
    layer_renderers_[static_cast<size_t>(layer)] = handle;
    return true;
}

bool CMapEngine::SetLayerMask(int layer, PixelRGBA mask) {
    if (!CheckLayer("SetLayerMask()", layer)) return false;
    layer_states_[static_cast<size_t>(layer)].mask = mask;
    return true;
}

bool CMapEngine::GetLayerMask(int layer, PixelRGBA* mask) {
    *mask = PixelRGBA{255, 255, 255, 255};
    if (!CheckLayer("GetLayerMask()", layer)) return false;
    *mask = layer_states_[static_cast<size_t>(layer)].mask;
    return true;
}

bool CMapEngine::GetNumObstructionSegments(int layer, int* count) {
    *count = 0;
    if (!running_ || !map_loaded_) return NotRunning("GetNumObstructionSegments()");
    // The checks of CheckLayer are spelled out here because the failure without a running map is
    // reported through NotRunning instead.
    if (!map_.IsValidLayer(layer)) return Fail("Invalid layer index: " + std::to_string(layer));
    *count = map_.layers[static_cast<size_t>(layer)].obstruction.GetNumSegments();
    return true;
}

// Adds a layer filled with one tile after the existing ones, so the indexes of the present layers
// don't change. All arguments are checked before anything is built.
bool CMapEngine::AppendLayer(int width, int height, int tile) {
    if (!running_ || !map_loaded_) return Fail("MapEngine not running");
    if (width < 1 || width > kMaxLayerSize) return Fail("Invalid layer width: " + std::to_string(width));
    if (height < 1 || height > kMaxLayerSize) return Fail("Invalid layer height: " + std::to_string(height));
    if (!map_.tileset.IsValidTile(tile)) return Fail("Invalid tile_index: " + std::to_string(tile));
    if (map_.GetNumLayers() >= kMaxLayers) return Fail("A map holds at most " + std::to_string(kMaxLayers) + " layers");
    // The layer is built on the side, so running out of memory in Resize leaves the map as it was.
    CLayer layer;
    if (!layer.Resize(width, height)) return Fail("Out of memory");
    layer.Fill(tile);
    // Three lists must grow together, and map_.layers grows last. If an allocation throws, its
    // size is still the old count, and the handler cuts the other two back to it. With 3 layers, a
    // throw in the second push leaves 4 states, which return to 3.
    try {
        layer_states_.emplace_back();
        layer_renderers_.push_back(nullptr);
        map_.layers.push_back(std::move(layer));
    } catch (const std::bad_alloc&) {
        layer_states_.resize(map_.layers.size());
        layer_renderers_.resize(map_.layers.size());
        return Fail("Out of memory");
    }
    // The new layer may be larger than the others, so the map's size can change here as well.
    ComputeMapSize();
    return true;
}

// --- Tiles ---------------------------------------------------------------------------

bool CMapEngine::GetNumTiles(int* count) {
    *count = 0;
    if (!running_ || !map_loaded_) return NotRunning("GetNumTiles()");
    *count = map_.tileset.GetNumTiles();
    return true;
}

bool CMapEngine::SetTile(int x, int y, int layer, int tile) {
    if (!CheckLayer("SetTile()", layer)) return false;
    CLayer& l = map_.layers[static_cast<size_t>(layer)];
    if (!l.IsInside(x, y)) return Fail("Invalid x or y");
    // A layer stores plain indexes into the tileset, so an unknown tile is refused before the cell
    // is changed.
    if (!map_.tileset.IsValidTile(tile)) return Fail("Invalid tile_index: " + std::to_string(tile));
    l.SetTile(x, y, tile);
    return true;
}

bool CMapEngine::GetTile(int x, int y, int layer, int* tile) {
    *tile = 0;
    if (!CheckLayer("GetTile()", layer)) return false;
    const CLayer& l = map_.layers[static_cast<size_t>(layer)];
    if (!l.IsInside(x, y)) return Fail("Invalid x or y: x: " + std::to_string(x) + " y: " + std::to_string(y));
    *tile = l.GetTile(x, y);
    return true;
}

bool CMapEngine::ReplaceTilesOnLayer(int layer, int old_tile, int new_tile) {
    if (!CheckLayer("ReplaceTilesOnLayer()", layer)) return false;
    // Both indexes are checked before the first cell is touched, so a bad new tile can't leave the
    // layer half replaced.
    if (!map_.tileset.IsValidTile(old_tile)) return Fail("Invalid old tile index in ReplaceTilesOnLayer");
    if (!map_.tileset.IsValidTile(new_tile)) return Fail("Invalid new tile index in ReplaceTilesOnLayer");
    map_.ReplaceTiles(layer, old_tile, new_tile);
    return true;
}

// A null tile means that the caller only needs a running map. GetTileSize has no tile to check,
// and GetTileName tests the index itself to put it into its message.
bool CMapEngine::CheckTile(const char* function, const int* tile) {
    if (!running_ || !map_loaded_) return NotRunning(function);
    if (tile != nullptr && !map_.tileset.IsValidTile(*tile)) return Fail("Tile index does not exist");
    return true;
}

bool CMapEngine::GetTileName(int tile, std::string* name) {
    name->clear();
    if (!CheckTile("GetTileName()", nullptr)) return false;
    if (!map_.tileset.IsValidTile(tile)) return Fail("Invalid tile_index: " + std::to_string(tile));
    *name = map_.tileset.GetTile(tile).name;
    return true;
}

bool CMapEngine::GetTileSize(const char* function, int* width, int* height) {
    *width = *height = 0;
    if (!CheckTile(function, nullptr)) return false;
    *width = map_.tileset.GetTileWidth();
    *height = map_.tileset.GetTileHeight();
    return true;
}

// The result points into the tileset and is not a copy. Use it at once and don't hold it across
// AppendTiles, which may move the tiles.
const CTile* CMapEngine::GetTileRecord(const char* function, int tile) {
    if (!CheckTile(function, &tile)) return nullptr;
    return &map_.tileset.GetTile(tile);
}

bool CMapEngine::SetTilePixels(const char* function, int tile, int width, int height, const PixelRGBA* pixels,
                               const char* width_error, const char* height_error) {
    if (!CheckTile(function, &tile)) return false;
    // All tiles share one size, and these two tests are what keeps the copy below within the
    // image. The caller must supply width times height pixels, row after row without gaps: 256 of
    // them for a 16 by 16 tile.
    if (width != map_.tileset.GetTileWidth()) return Fail(width_error);
    if (height != map_.tileset.GetTileHeight()) return Fail(height_error);
    CSurface& image = map_.tileset.GetTile(tile).image;
    std::memcpy(image.GetPixels(), pixels, sizeof(PixelRGBA) * static_cast<size_t>(width) * static_cast<size_t>(height));
    // Drawing uses an image made from these pixels, so it has to be created anew or the tile would
    // keep its old look. If that fails, the tileset already holds the new pixels.
    if (!CreateTileImage(tile)) return Fail("Could not create the tile's image");
    return true;
}

bool CMapEngine::GetTileDelay(int tile, int* delay) {
    *delay = 0;
    if (!CheckTile("GetTileDelay()", &tile)) return false;
    *delay = map_.tileset.GetTile(tile).delay;
    return true;
}

bool CMapEngine::SetTileDelay(int tile, int delay) {
    if (!CheckTile("SetTileDelay()", &tile)) return false;
    if (delay < 0) return Fail("Delay must be greater than zero");
    map_.tileset.GetTile(tile).delay = delay;
    return true;
}

bool CMapEngine::GetNextAnimatedTile(int tile, int* next) {
    *next = 0;
    if (!map_.tileset.IsValidTile(tile)) return Fail("Tile index does not exist");
    // A tile without a delay isn't animated and is its own successor. With next_tile 5, tile 3
    // gives 5 when its delay is 8, but 3 when its delay is 0.
    const CTile& t = map_.tileset.GetTile(tile);
    *next = t.delay > 0 ? t.next_tile : tile;
    return true;
}

bool CMapEngine::SetNextAnimatedTile(int tile, int next) {
    // Both ends of the link must exist, so that following next_tile from a tile set here leads to
    // a real tile. A tile may name itself.
    if (!map_.tileset.IsValidTile(tile) || !map_.tileset.IsValidTile(next)) return Fail("Tile index does not exist");
    map_.tileset.GetTile(tile).next_tile = next;
    return true;
}

CTileset* CMapEngine::GetRunningTileset() {
    if (!running_ || !map_loaded_) {
        // The error text is set directly because this function returns a pointer, while Fail
        // serves the functions that return bool.
        last_error_ = "The map engine is not running";
        return nullptr;
    }
    return &map_.tileset;
}

// New tiles join the animation table and get their images at once, so that
// drawing and SetTile can use them like the tiles loaded with the map.
bool CMapEngine::AppendTiles(int count) {
    CTileset* tileset = GetRunningTileset();
    if (tileset == nullptr) return false;
    // The old count is the index of the first new tile and must be read before the tileset grows:
    // appending 3 tiles to 10 gives first = 10 and the new indexes 10 to 12.
    const int first = tileset->GetNumTiles();
    if (!tileset->AppendTiles(count)) return Fail("Out of memory");
    // Both tables are indexed by tile number, so they are brought to the tileset's new length
    // before the loop writes to them.
    animation_.resize(static_cast<size_t>(first + count));
    shown_tiles_.resize(static_cast<size_t>(first + count));
    for (int i = first; i < first + count; ++i) {
        const CTile& tile = tileset->GetTile(i);
        animation_[static_cast<size_t>(i)] = AnimationEntry{i, tile.delay, tile.next_tile};
        // Each new tile starts out showing itself.
        shown_tiles_[static_cast<size_t>(i)] = i;
    }
    if (!CreateTileImages(first, count)) return Fail("Could not create the images of the new tiles");
    return true;
}

bool CMapEngine::SaveMap(const std::string& path, bool* written) {
    *written = false;
    // The return value and written answer different questions. False means that there was no map
    // to save; a save that was tried and failed returns true with written left false.
    if (!running_ || !map_loaded_) return Fail("The map engine is not running");
    // The name comes from a script: it is written only inside the game folder.
    *written = map_.Save(GetContainedHostFileSystem(), path.c_str());
    return true;
}

// --- Camera -------------------------------------------------------------------------------

bool CMapEngine::SetCamera(const char* function, bool vertical, int value) {
    // The camera needs only a running engine, not a loaded map. The value is stored as given, even
    // beyond the map's edges; ConvertCoordinate applies the limits when it reads it.
    if (!running_) return NotRunning(function);
    (vertical ? camera_y_ : camera_x_) = value;
    return true;
}

bool CMapEngine::GetCamera(const char* function, bool vertical, int* value) {
    *value = 0;
    if (!running_) return NotRunning(function);
    *value = vertical ? camera_y_ : camera_x_;
    return true;
}

// The view follows the camera and stops at the map's edges; a map no larger
// than the screen is not moved at all. The layer is only checked.
bool CMapEngine::ConvertCoordinate(const char* function, int layer, bool vertical, bool to_screen, int value,
                                   int* result) {
    *result = 0;
    if (!CheckLayer(function, layer)) return false;
    const int64_t screen = vertical ? GetScreenHeight() : GetScreenWidth();
    const int64_t tile = vertical ? map_.tileset.GetTileHeight() : map_.tileset.GetTileWidth();
    // The map's size is in tiles and becomes pixels here, in 64 bits so that the product can't
    // overflow an int.
    const int64_t size = tile * (vertical ? map_height_ : map_width_);
    const int64_t half = screen / 2;
    const int64_t camera = vertical ? camera_y_ : camera_x_;
    int64_t shift = 0;  // screen = map + shift
    // The size test must come first. On a 160 pixel map and a 320 pixel screen, a camera at 170
    // would otherwise reach the next branch and push the map 160 pixels to the right.
    if (screen >= size || camera < half) {
        shift = 0;
    } else if (camera > size - half) {
        // At the far edge the map's last pixel meets the screen's last: with a 320 pixel screen
        // and a 1600 pixel map, a camera at 1500 is past 1440 and the shift is -1280, which puts
        // map pixel 1599 at 319.
        shift = screen - size;
    } else {
        // Between the edges the camera sits in the middle of the screen: at 800 the shift is 160 -
        // 800 = -640, so map position 800 lands on 160. Converting back to the map subtracts the
        // same shift.
        shift = half - camera;
    }
    *result = ClampToInt(to_screen ? value + shift : value - shift);
    return true;
}
