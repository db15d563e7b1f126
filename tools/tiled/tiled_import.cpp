/*
 * Reads a Tiled JSON map into a CMap, in passes whose order matters. ImportTiledMap checks the
 * rate and has an Importer fill a local map, which replaces the caller's once Run succeeds. Run
 * takes the tile size and tilesets first, then flattens the layer tree into flat_, fixes the map's
 * area, decodes cells, builds tile layers, and last reads objects and map properties, which need
 * the finished layers. The free functions at the top read JSON fields with a fallback, so a
 * missing or mistyped field does not throw. Failures travel up as false with the reason in
 * *error_.
 */
#include "tools/tiled/tiled_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/tiled/tiled_document.h"
#include "tools/tiled/tiled_importer.h"

using nlohmann::json;
namespace fs = std::filesystem;

// The subtraction is there because a tile stays delay + 1 updates: 100 ms at 60 fps is 6 updates,
// so the delay is 5. A duration that rounds to no update at all would give -1 and is raised to 0.
int DelayOfDuration(int milliseconds, int fps) {
    return std::max(0, static_cast<int>(std::lround(milliseconds * static_cast<double>(fps) / 1000.0)) - 1);
}

// Inverse of DelayOfDuration: delay 5 at 60 fps gives 100 ms. Delay 0 gives 17 ms, which reads
// back as 1.02 updates and so as delay 0 again. fps must not be 0, as the quotient would have no
// integer value.
int DurationOfDelay(int delay, int fps) { return static_cast<int>(std::lround((delay + 1) * 1000.0 / fps)); }

namespace tiled {

const char kCoordinateRange[] = "a number from -1000000000 to 1000000000";

std::string Text(const json& object, const char* name, const std::string& fallback) {
    if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return fallback;
    return object[name].get<std::string>();
}

// Numbers count as true unless they are 0; a string or null gives the fallback rather than being
// interpreted.
bool Flag(const json& object, const char* name, bool fallback) {
    if (!object.is_object() || !object.contains(name)) return fallback;
    const json& value = object[name];
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    return fallback;
}

// Returns a reference, so the caller can loop over it without a copy. It points into object, which
// must outlive its use, or to the one shared empty array when the field is absent or no array.
const json& List(const json& object, const char* name) {
    static const json empty = json::array();
    if (!object.is_object() || !object.contains(name) || !object[name].is_array()) return empty;
    return object[name];
}

int IntField(const json& object, const char* name, int fallback) {
    if (!object.is_object() || !object.contains(name) || !object[name].is_number()) return fallback;
    const double value = object[name].get<double>();
    // Written as a negated range so that NaN also takes the fallback. The test must come before
    // lround, whose result would not fit an int for huge values; both limits themselves are
    // excluded.
    if (!(value > -1e9 && value < 1e9)) return fallback;
    return static_cast<int>(std::lround(value));
}

double NumberField(const json& object, const char* name, double fallback) {
    if (!object.is_object() || !object.contains(name) || !object[name].is_number()) return fallback;
    return object[name].get<double>();
}

std::string Named(const json& object) {
    std::string name = Text(object, "name");
    return name.empty() ? "#" + std::to_string(IntField(object, "id")) : "'" + name + "'";
}

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool Importer::Fail(const std::string& message) {
    *error_ = "'" + path_ + "' " + message;
    return false;
}

// An empty where is for messages that stand alone, such as those of TiledProperties::error().
bool Importer::FailAt(const std::string& where, const std::string& message) {
    *error_ = where.empty() ? message : where + " " + message;
    return false;
}

// False means that strict mode has turned the warning into the import's error, so callers must
// return at once.
bool Importer::Warn(const std::string& message) {
    if (options_.strict) {
        *error_ = message + " (refused with --strict)";
        return false;
    }
    report_->warnings.push_back(message);
    return true;
}

// Only counts the kind here; Run turns the counts into one warning a kind. In strict mode the
// first skipped item ends the import instead, and its message names the place.
bool Importer::Skip(const std::string& where, const std::string& kind) {
    if (options_.strict) {
        *error_ = where + " is skipped: " + kind + " are not imported (refused with --strict)";
        return false;
    }
    ++skipped_[kind];
    return true;
}

// Call this once every property of interest has been read: what is still unread by then is
// reported. Automapping properties are dropped even in strict mode, while unknown ones go through
// Warn and can end the import.
bool Importer::FinishProperties(const TiledProperties& properties) {
    std::set<std::string> dropped, unknown;
    properties.Unread(&dropped, &unknown);
    for (const std::string& name : dropped) Drop(properties.where() + ": automapping property '" + name + "'");
    for (const std::string& name : unknown)
        if (!Warn(properties.where() + ": unknown property '" + name + "' is ignored")) return false;
    return true;
}

bool Importer::Run() {
    json document;
    if (!LoadTiledDocument(path_, &document, error_)) return false;
    // A document without a type passes as a map, so the presence of layers is what tells it from
    // other JSON.
    if (Text(document, "type", "map") != "map" || !document.contains("layers")) return Fail("is not a Tiled map");
    const std::string orientation = Text(document, "orientation", "orthogonal");
    if (orientation != "orthogonal") return Fail("has " + orientation + " orientation (only orthogonal maps are read)");
    folder_ = fs::path(path_).parent_path().string();
    infinite_ = Flag(document, "infinite", false);
    render_order_ = Text(document, "renderorder", "right-down");
    if (document.contains("editorsettings")) Drop("'" + path_ + "': editor settings");
    if (NumberField(document, "parallaxoriginx") != 0 || NumberField(document, "parallaxoriginy") != 0)
        if (!Warn("'" + path_ + "': the parallax origin is ignored (parallax layers line up with the map's top-left corner)"))
            return false;
    if (!Text(document, "backgroundcolor").empty() &&
        !Warn("'" + path_ + "': the background colour is ignored (maps have none)"))
        return false;
    // The tile size has to be accepted before any layer is read, since Flatten and PlaceCells
    // divide offsets by it. A missing size reads as 0.
    tile_width_ = IntField(document, "tilewidth");
    tile_height_ = IntField(document, "tileheight");
    if (!map_->tileset.SetTileSize(tile_width_, tile_height_))
        return Fail("has tiles of " + Size(tile_width_, tile_height_) + " pixels (1 to 4096 each)");
    if (List(document, "tilesets").empty()) return Fail("has no tileset");
    for (const json& entry : List(document, "tilesets"))
        if (!AddTileset(entry)) return false;

    area_width_ = IntField(document, "width");
    area_height_ = IntField(document, "height");
    FlatLayer top;
    top.where = "'" + path_ + "'";
    if (!Flatten(List(document, "layers"), top)) return false;
    if (infinite_) {
        // The map's area is the box around every chunk.
        int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
        for (const FlatLayer& flat : flat_)
            if (flat.tiles)
                for (const json& chunk : List(*flat.layer, "chunks")) {
                    // The division is exact, as Flatten has refused tile layers whose offset is
                    // not whole tiles. With 16 pixel tiles, a chunk at x = -16 in a layer offset
                    // by 32 pixels starts at -14.
                    const int64_t x = int64_t{IntField(chunk, "x")} + static_cast<int64_t>(flat.offset_x / tile_width_);
                    const int64_t y = int64_t{IntField(chunk, "y")} + static_cast<int64_t>(flat.offset_y / tile_height_);
                    x1 = std::min(x1, x);
                    y1 = std::min(y1, y);
                    x2 = std::max(x2, x + std::max(0, IntField(chunk, "width")));
                    y2 = std::max(y2, y + std::max(0, IntField(chunk, "height")));
                }
        // Without chunks the area is the size the map was made with.
        if (x1 >= x2 || y1 >= y2) x1 = y1 = 0, x2 = std::max(1, area_width_), y2 = std::max(1, area_height_);
        // Compared in 64 bits before the casts below; the size printed in the message is capped so
        // that it fits an int too.
        if (x2 - x1 > kMaxLayerSize || y2 - y1 > kMaxLayerSize)
            return Fail("has chunks spanning " + Size(static_cast<int>(std::min<int64_t>(x2 - x1, INT32_MAX)),
                                                       static_cast<int>(std::min<int64_t>(y2 - y1, INT32_MAX))) +
                        " tiles (1 to 4096 each)");
        // Offsets are checked as whole tiles within a billion pixels, so the
        // corner fits an int.
        if (std::llabs(x1) > 1000000000 || std::llabs(y1) > 1000000000) return Fail("has chunks more than a billion tiles away");
        // From here on the area's corner is tile (0, 0). PlaceCells, ReadObjectLayer and
        // ReadMapProperties each subtract this origin, and it must be set before they run.
        origin_x_ = static_cast<int>(x1), origin_y_ = static_cast<int>(y1);
        area_width_ = static_cast<int>(x2 - x1), area_height_ = static_cast<int>(y2 - y1);
    }
    for (FlatLayer& flat : flat_)
        if (flat.tiles && !PlaceCells(&flat)) return false;

    // Which tiles cells show as they are: those keep their own tile, and no
    // animation may borrow it.
    used_plain_.assign(sources_.size(), false);
    reused_.assign(sources_.size(), false);
    for (const FlatLayer& flat : flat_) {
        // Tinted or translucent layers are passed over, because their cells get recoloured tiles.
        // A layer with alpha 0 does count: BuildTileLayer hides it and keeps its tiles unchanged.
        if (!flat.tiles || (flat.colour != std::array<double, 4>{1, 1, 1, 1} && flat.colour[3] != 0)) continue;
        for (uint32_t gid : flat.cells) {
            int source = -1;
            // The empty place keeps SourceOf from writing an error for an unknown id;
            // BuildTileLayer meets the same cell later and reports it with its position.
            if ((gid & kFlipMask) == 0 && gid != 0 && SourceOf(gid, "", &source)) used_plain_[static_cast<size_t>(source)] = true;
        }
    }
    // The tilesets' own animations first, so their tiles do not depend on
    // where cells show them.
    for (size_t s = 0; s < sources_.size(); ++s) {
        int head = 0;
        if (!sources_[s].frames.empty() && sources_[s].slot >= 0 && !Chain(static_cast<int>(s), TileLook{}, 0, 0, sources_[s].where, &head))
            return false;
    }
    for (const FlatLayer& flat : flat_)
        if (flat.tiles && !BuildTileLayer(flat)) return false;
    if (map_->layers.empty()) {
        // Objects alone still need a layer to stand on.
        CLayer layer;
        layer.name = "ground";
        for (const FlatLayer& flat : flat_) {
            layer.name = Text(*flat.layer, "name", layer.name);
            break;
        }
        if (!layer.Resize(area_width_, area_height_) || area_width_ < 1 || area_height_ < 1)
            return Fail("is " + Size(area_width_, area_height_) + " tiles (1 to 4096 each)");
        layer.Fill(-1);
        needs_empty_tile_ = true;
        map_->layers.push_back(std::move(layer));
    }
    // Objects belong to the tile layer below them; those below every tile
    // layer to the first.
    size_t tile_layer = 0;
    int on_layer = 0;
    for (const FlatLayer& flat : flat_) {
        if (flat.tiles) {
            // BuildTileLayer added one entry to tiled_layers_ for each tile layer of flat_, in the
            // same order, so the two advance together. If the first tile layer became map layers 0
            // to 2, objects above the second go to layer 3, not 1. Without tile layers on_layer
            // stays 0, the layer made above.
            on_layer = tiled_layers_[tile_layer++];
        } else if (!ReadObjectLayer(flat, on_layer)) {
            return false;
        }
    }
    // Waits until the layers are built, since each of them may set the flag when it has cells left
    // at -1.
    if (needs_empty_tile_ && !AddEmptyTile()) return false;
    if (!ReadMapProperties(document)) return false;
    // Added to the report directly instead of through Warn: in strict mode Skip has already
    // failed, so no counts can reach this loop.
    for (const auto& [kind, count] : skipped_)
        report_->warnings.push_back("'" + path_ + "': skipped " + std::to_string(count) + " " + kind);
    report_->dropped.assign(dropped_.begin(), dropped_.end());
    return true;
}

}  // namespace tiled

bool ImportTiledMap(const std::string& path, const TiledImportOptions& options, CMap* map, TiledImportReport* report,
                    std::string* error) {
    // Everything is gathered in locals, so a failed import leaves *map and *report as they were.
    CMap result;
    TiledImportReport made;
    if (options.fps < 1 || options.fps > 1000) {
        *error = "a rate of " + std::to_string(options.fps) + " updates a second (1 to 1000)";
        return false;
    }
    if (!tiled::Importer(path, options, &result, &made, error).Run()) return false;
    *map = std::move(result);
    if (report != nullptr) *report = std::move(made);
    return true;
}

bool ImportTiledMap(const std::string& path, CMap* map, std::string* error) {
    return ImportTiledMap(path, TiledImportOptions{}, map, nullptr, error);
}
