/*
 * Reads a Tiled map into a CMap: the tile images are cut out of the tileset images, and layers,
 * persons, triggers, zones and segments are built from the JSON. The importer first joins the
 * tilesets into one, then reads the layers from bottom to top, and comes to the map's own
 * properties last. Each stage needs the earlier ones: cells are resolved against the tilesets
 * already added, objects attach to the tile layer read before them, and start_layer is checked
 * against the number of layers. Empty cells stay -1 while the layers are read and get a real tile
 * afterwards. The first problem ends the import with a message in the shared error string, and the
 * caller's map is replaced only after complete success.
 */
#include "tools/tiled/tiled_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "engine/graphics/image_file.h"
#include "engine/storage/default_file_system.h"
#include "tools/tiled/tiled_document.h"

using nlohmann::json;
namespace fs = std::filesystem;

// A tile with delay d stays d + 1 updates, hence the 1 taken off after rounding. 100 ms is 6
// updates and gives 5; 10 ms rounds to 1 update and gives 0. A duration of 0 would give -1, which
// the maximum turns into 0.
int DelayOfDuration(int milliseconds) {
    return std::max(0, static_cast<int>(std::lround(milliseconds * 60.0 / 1000.0)) - 1);
}

// The inverse of DelayOfDuration for delays from 0 up: 5 gives 100 ms and 0 gives 17 ms, which is
// read back as 0. Rounding to whole milliseconds shifts the time by at most 0.03 updates, too
// little to change the delay on the way back.
int DurationOfDelay(int delay) { return static_cast<int>(std::lround((delay + 1) * 1000.0 / 60.0)); }

namespace {

// Tiled keeps flip and rotation flags in the top bits of a global tile id, so 0x80000005 is id 5
// with a flag set, not a very large id.
constexpr uint32_t kFlipBits = 0xf0000000u;

// Field readers that take a wrong kind of value as missing: Tiled files
// come from elsewhere, and a number where text belongs must not stop the
// tool with anything but a message.
std::string Text(const json& object, const char* name, const std::string& fallback = "") {
    // The contains test has to come before the lookup, since operator[] on a const json must not
    // be given a missing key. The other readers here keep the same order.
    if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return fallback;
    return object[name].get<std::string>();
}

// A number counts as true unless it is 0, so both 1 and true switch a flag on; text gives the
// fallback.
bool Flag(const json& object, const char* name, bool fallback) {
    if (!object.is_object() || !object.contains(name)) return fallback;
    const json& value = object[name];
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    return fallback;
}

// Returns a reference into object, so object must outlive the loop over the result. The shared
// static array lets callers loop over a missing list without a test of their own.
const json& List(const json& object, const char* name) {
    static const json empty = json::array();
    if (!object.is_object() || !object.contains(name) || !object[name].is_array()) return empty;
    return object[name];
}

int IntField(const json& object, const char* name, int fallback = 0) {
    if (!object.contains(name) || !object[name].is_number()) return fallback;
    const double value = object[name].get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, also gives the
    // fallback. The bound keeps the rounded value within an int.
    if (!(value > -1e9 && value < 1e9)) return fallback;
    return static_cast<int>(std::lround(value));
}

// Sets no limit on the value, unlike IntField; callers that turn the result into an integer or a
// float check the range themselves.
double NumberField(const json& object, const char* name, double fallback = 0) {
    if (!object.contains(name) || !object[name].is_number()) return fallback;
    return object[name].get<double>();
}

// Positions and sizes of objects, in pixels, stay within this (and their
// sums within the integer range).
constexpr double kMaxCoordinate = 1e9;
// The bound of kMaxCoordinate in words for messages, so the two must change together.
const char kCoordinateRange[] = "a number from -1000000000 to 1000000000";

// Positions of persons, triggers and zones and the points of tiles'
// collision shapes: the files keep them in 16 bits.
bool InMapRange(int value) { return value >= 0 && value <= 65535; }

// A finite number a float holds: Tiled's XML form may say "nan" or "inf",
// and 1e40 is a float's infinity. False otherwise.
bool FloatValue(double value, float* out) {
    // The range is tested on the double, because converting a value beyond a float's range is
    // undefined. On failure *out keeps what it held.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    *out = static_cast<float>(value);
    return true;
}

// An object's position or size in whole pixels: 0 when absent; false when it
// is no number within kMaxCoordinate.
bool Coordinate(const json& object, const char* name, int* out) {
    *out = 0;
    // Absence is not an error here, but a value of the wrong kind is, unlike in IntField: a
    // misplaced object would otherwise land silently at 0.
    if (!object.contains(name)) return true;
    if (!object[name].is_number()) return false;
    const double value = object[name].get<double>();
    // The negated comparison refuses NaN as well. Halves then round away from zero: 7.5 becomes 8
    // and -7.5 becomes -8.
    if (!(std::fabs(value) <= kMaxCoordinate)) return false;
    *out = static_cast<int>(std::lround(value));
    return true;
}

// Reads Tiled's named properties of one element, and refuses those nobody
// asked for.
class Properties {
public:
    // Copies the values, so the object does not depend on owner afterwards. If a name occurs twice
    // the later value wins, and an entry without a value is kept as null, which every typed reader
    // refuses.
    Properties(const json& owner, std::string where) : where_(std::move(where)) {
        for (const json& p : List(owner, "properties"))
            if (p.is_object() && p.contains("name") && p["name"].is_string())
                values_[p["name"].get<std::string>()] = p.contains("value") ? p["value"] : json();
    }
    // As in the other readers, an absent property succeeds and leaves *out alone, so the caller's
    // earlier value serves as the default. False means the value has the wrong kind, and error()
    // then holds the message.
    bool String(const char* name, std::string* out) {
        used_.insert(name);
        auto it = values_.find(name);
        if (it == values_.end()) return true;
        if (!it->second.is_string()) return Wrong(name, "a text");
        *out = it->second.get<std::string>();
        return true;
    }
    bool Int(const char* name, int low, int high, int* out) {
        used_.insert(name);
        auto it = values_.find(name);
        if (it == values_.end()) return true;
        // The value is compared as a long long before it is narrowed to int, so 4294967297 is
        // refused and not read as 1. A number with a fraction part, even 3.0, is no whole number
        // to the JSON library and is refused too.
        if (!it->second.is_number_integer() || it->second.get<long long>() < low || it->second.get<long long>() > high)
            return Wrong(name, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        *out = it->second.get<int>();
        return true;
    }
    bool Float(const char* name, float* out) {
        used_.insert(name);
        auto it = values_.find(name);
        if (it == values_.end()) return true;
        // Whole numbers are accepted as well, so a factor written as 2 needs no decimal point.
        if (!it->second.is_number() || !FloatValue(it->second.get<double>(), out)) return Wrong(name, "a finite number");
        return true;
    }
    bool Bool(const char* name, bool* out) {
        used_.insert(name);
        auto it = values_.find(name);
        if (it == values_.end()) return true;
        if (!it->second.is_boolean()) return Wrong(name, "true or false");
        *out = it->second.get<bool>();
        return true;
    }
    bool Has(const char* name) const { return values_.count(name) != 0; }
    // False, naming the first property that nothing read.
    bool NoneLeft(std::string* error) const {
        // Has to run after all the readers, since they are what fills used_; a property not yet
        // asked for would be reported as unknown. With several left over, the first in name order
        // is reported.
        for (const auto& entry : values_)
            if (!used_.count(entry.first)) {
                *error = where_ + ": unknown property '" + entry.first + "'";
                return false;
            }
        return true;
    }
    // Already names the element and the property, which is why callers hand it to FailAt with an
    // empty place.
    const std::string& error() const { return error_; }

private:
    bool Wrong(const char* name, const std::string& what) {
        error_ = where_ + ": property '" + std::string(name) + "' must be " + what;
        return false;
    }
    std::string where_;
    std::map<std::string, json> values_;
    // Names asked for by the readers, whether or not the element had them. NoneLeft compares
    // values_ with this set.
    std::set<std::string> used_;
    std::string error_;
};

// A name for messages: 'door' for a named object, #12 for a nameless one with id 12.
std::string Named(const json& object) {
    std::string name = Text(object, "name");
    return name.empty() ? "#" + std::to_string(IntField(object, "id")) : "'" + name + "'";
}

// The segments of a shape object at (x, y) plus offset, as whole pixels:
// a rectangle's four sides, a polyline's pieces, a polygon's closed ring.
bool ShapeSegments(const json& object, double offset_x, double offset_y, std::vector<Segment>* out, std::string* error,
                   const std::string& where) {
    // Kept as doubles until the segments are made, so that position, offset and point are added
    // before rounding: 0.4 + 0.4 gives 1, while rounding each first would give 0.
    const double x = NumberField(object, "x") + offset_x, y = NumberField(object, "y") + offset_y;
    auto at = [](double v) { return static_cast<int>(std::lround(v)); };
    // These shapes also carry x, y, width and height and would otherwise pass for plain rectangles
    // below, giving segments that do not match what Tiled shows.
    if (Flag(object, "ellipse", false) || Flag(object, "point", false) || object.contains("text") ||
        object.contains("gid") || NumberField(object, "rotation") != 0) {
        *error = where + ": object " + Named(object) +
                 " is an ellipse, point, text, tile or rotated shape (only rectangles, polylines and polygons are read)";
        return false;
    }
    std::vector<std::pair<double, double>> points;
    bool closed = false;
    if (object.contains("polyline") || object.contains("polygon")) {
        closed = object.contains("polygon");
        // Points are stored relative to the object's position, so x and y are added to each. If
        // both keys are present the polygon is taken.
        for (const json& p : List(object, closed ? "polygon" : "polyline")) points.emplace_back(x + NumberField(p, "x"), y + NumberField(p, "y"));
    } else {
        // An object without a point list is a rectangle, listed from its top left corner through
        // the top right. At (16, 0) with size 16x8 it gives (16,0), (32,0), (32,8) and (16,8), and
        // so four segments.
        const double w = NumberField(object, "width"), h = NumberField(object, "height");
        points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        closed = true;
    }
    if (points.size() < 2) {
        *error = where + ": object " + Named(object) + " has fewer than two points";
        return false;
    }
    // Checked before any segment is made, because at() may only round what fits an int. The sums
    // need this test even where the position alone is in range.
    for (const auto& point : points)
        if (!(std::fabs(point.first) <= kMaxCoordinate && std::fabs(point.second) <= kMaxCoordinate)) {
            *error = where + ": object " + Named(object) + " has a point whose coordinates are not " + kCoordinateRange;
            return false;
        }
    // An open line of n points has n - 1 pieces. A closed ring has n, the last one led back to
    // point 0 by the modulo below.
    size_t count = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        // Neighbouring segments round the same point, so they still meet exactly after rounding.
        out->push_back(Segment{at(a.first), at(a.second), at(b.first), at(b.second)});
    }
    return true;
}

// One tileset's place in two numberings. first_gid comes from the map and may leave gaps between
// tilesets, while base counts tiles without gaps: after a first tileset of 10 tiles the next has
// base 10, even if its first_gid is 101.
struct TilesetPart {
    uint32_t first_gid = 0;
    int count = 0;
    int base = 0;  // index of its first tile in our tileset
};

// Does a single import. Run moves the collected entities and zones out at the end, so an instance
// is used once; the map and the error string belong to the caller.
class Importer {
public:
    Importer(const std::string& path, CMap* map, std::string* error) : path_(path), map_(map), error_(error) {}

    bool Run() {
        json document;
        if (!LoadTiledDocument(path_, &document, error_)) return false;
        if (Text(document, "type", "map") != "map" || !document.contains("layers")) return Fail("is not a Tiled map");
        if (Text(document, "orientation", "orthogonal") != "orthogonal")
            return Fail("has " + Text(document, "orientation") + " orientation (only orthogonal maps are read)");
        if (Flag(document, "infinite", false))
            return Fail("is an infinite map (make it fixed-size in Tiled's map properties)");
        tile_width_ = IntField(document, "tilewidth");
        tile_height_ = IntField(document, "tileheight");
        // Must come before any tileset is added, because each tileset is compared with this size
        // and its pixels are copied in blocks of it.
        if (!map_->tileset.SetTileSize(tile_width_, tile_height_))
            return Fail("has tiles of " + std::to_string(tile_width_) + "x" + std::to_string(tile_height_) + " pixels");
        if (List(document, "tilesets").empty()) return Fail("has no tileset");
        // All tilesets are added before any layer is read, since TileOf can only resolve ids of
        // tilesets already in parts_.
        for (const json& entry : List(document, "tilesets"))
            if (!AddTileset(entry)) return false;
        if (!ReadLayers(List(document, "layers"))) return false;
        if (map_->layers.empty()) return Fail("has no tile layer");
        // Waits until all tilesets and layers are in: the extra tile then comes last and shifts no
        // other index, and a map without empty cells gets none.
        if (needs_empty_tile_ && !AddEmptyTile()) return false;
        return ReadMapProperties(document);
    }

private:
    bool Fail(const std::string& message) {
        *error_ = "'" + path_ + "' " + message;
        return false;
    }

    bool AddTileset(const json& entry) {
        // An embedded tileset is the entry itself. For an external one the copy is replaced by the
        // file's content below, while entry stays at hand for firstgid.
        json tileset = entry;
        std::string folder = fs::path(path_).parent_path().string();
        std::string where = "'" + path_ + "' tileset";
        if (!entry.is_object()) return Fail("has a tileset entry that is not an object");
        if (entry.contains("source")) {
            // The source is relative to the map's folder, but the image named inside is relative
            // to the tileset file, so folder moves on to that file's folder after loading.
            std::string source = (fs::path(folder) / Text(entry, "source")).string();
            if (!LoadTiledDocument(source, &tileset, error_)) return false;
            folder = fs::path(source).parent_path().string();
            where = "'" + source + "'";
        }
        where += " '" + Text(tileset, "name") + "'";
        TilesetPart part;
        // Read from the entry and not from the tileset, because firstgid belongs to the map: an
        // external tileset file can be used by several maps at different ids.
        part.first_gid = static_cast<uint32_t>(IntField(entry, "firstgid", 1));
        part.base = map_->tileset.GetNumTiles();
        if (IntField(tileset, "tilewidth") != tile_width_ || IntField(tileset, "tileheight") != tile_height_)
            return FailAt(where, "has tiles of another size than the map's");
        if (Text(tileset, "image").empty())
            return FailAt(where, "is a collection of images (only tilesets made from one image are read)");
        // Empty lists and a tile offset of (0, 0) change nothing and are let through. Any other
        // value under these keys is refused, so that nothing is lost unnoticed.
        for (const char* feature : {"wangsets", "terrains", "transformations", "tileoffset"})
            if (tileset.contains(feature) && !(tileset[feature].is_object() && feature == std::string("tileoffset") &&
                                               IntField(tileset[feature], "x") == 0 && IntField(tileset[feature], "y") == 0) &&
                !(tileset[feature].is_array() && tileset[feature].empty()))
                return FailAt(where, std::string("uses ") + feature + ", which maps cannot hold");
        CSurface image;
        std::string image_path = (fs::path(folder) / Text(tileset, "image")).string();
        if (!fs::exists(image_path) || !ReadImageFile(GetHostFileSystem(), image_path, &image) || !image.IsValid())
            return FailAt(where, "has an image that cannot be read: '" + image_path + "'");
        const int margin = IntField(tileset, "margin"), spacing = IntField(tileset, "spacing");
        // Tested before the divisions below, where a negative spacing could make the divisor zero.
        if (margin < 0 || spacing < 0) return FailAt(where, "has a negative margin or spacing");
        // Tiles are cut from the image only where they lie wholly inside it.
        const int64_t fit_columns = (int64_t{image.GetWidth()} - 2 * int64_t{margin} + spacing) / (tile_width_ + spacing);
        // One spacing is added because the last tile has none after it. With 16 pixel tiles,
        // margin 1 and spacing 2, four tiles take 72 pixels: (72 - 2 + 2) / 18 = 4, whereas 70 /
        // 18 would give only 3.
        const int64_t fit_rows = (int64_t{image.GetHeight()} - 2 * int64_t{margin} + spacing) / (tile_height_ + spacing);
        // The file may name fewer columns than fit, and tile ids then wrap at that number. Without
        // the field, as many columns as fit are taken.
        const int columns = IntField(tileset, "columns", static_cast<int>(std::max<int64_t>(fit_columns, 0)));
        if (columns < 1 || columns > fit_columns) return FailAt(where, "claims more tiles than its image holds");
        // A tilecount below columns times rows leaves the end of the last rows unused. A larger
        // one is refused, since the copy loop would read outside the image.
        part.count = IntField(tileset, "tilecount", static_cast<int>(columns * fit_rows));
        if (part.count < 0 || part.count > columns * fit_rows) return FailAt(where, "claims more tiles than its image holds");
        if (part.base + part.count > kMaxTiles) return Fail("has more than 65535 tiles in all");
        if (!map_->tileset.AppendTiles(part.count)) return Fail("has more tiles than memory holds");
        for (int i = 0; i < part.count; ++i) {
            CTile& tile = map_->tileset.GetTile(part.base + i);
            // Ids run along the rows. With 4 columns, 16 pixel tiles, margin 1 and spacing 2, tile
            // 5 is in column 1 of row 1, so its left and top are both 1 + 18 = 19.
            const int left = margin + (i % columns) * (tile_width_ + spacing);
            const int top = margin + (i / columns) * (tile_height_ + spacing);
            for (int y = 0; y < tile_height_; ++y)
                for (int x = 0; x < tile_width_; ++x)
                    tile.image.GetPixels()[y * tile_width_ + x] = image.GetPixel(left + x, top + y);
        }
        parts_.push_back(part);
        // Runs after all tiles of this part exist, because an animation writes to the tiles of its
        // frames, which may have higher ids than the tile being described.
        for (const json& tile : List(tileset, "tiles"))
                if (!ReadTile(tile, part, where)) return false;
        // No property of a tileset itself is read, so having one at all is an error.
        Properties properties(tileset, where);
        return properties.NoneLeft(error_) || false;
    }

    // An empty where means that the message already names its place, as those from Properties do.
    bool FailAt(const std::string& where, const std::string& message) {
        *error_ = where.empty() ? message : where + " " + message;
        return false;
    }

    bool ReadTile(const json& tile, const TilesetPart& part, const std::string& where) {
        // A missing id becomes -1 and is refused with the others out of range. Ids count within
        // this tileset, so base is added to reach the tile.
        const int id = IntField(tile, "id", -1);
        if (id < 0 || id >= part.count) return FailAt(where, "describes tile " + std::to_string(id) + ", which it does not have");
        CTile& target = map_->tileset.GetTile(part.base + id);
        std::string at = where + " tile " + std::to_string(id);
        Properties properties(tile, at);
        // The reader needs an int to write to, and starting from the tile's present value keeps
        // that value when the property is absent. The number is stored without adding base, so it
        // is an index into the joined tileset, unlike a frame's tileid.
        int next = target.next_tile;
        if (!properties.String("name", &target.name) || !properties.Bool("tile_flag", &target.tile_flag) ||
            !properties.Bool("animated", &target.animated) || !properties.Int("next_tile", 0, 65535, &next) ||
            !properties.Int("delay", 0, 65535, &target.delay))
            return FailAt("", properties.error());
        target.next_tile = next;
        if (!properties.NoneLeft(error_)) return false;
        // A probability of 1 is Tiled's default and says nothing, so it is let through.
        for (const char* feature : {"image", "terrain", "probability"})
            if (tile.contains(feature) && !(feature == std::string("probability") && NumberField(tile, feature, 1) == 1))
                return FailAt(at, std::string("uses ") + feature + ", which maps cannot hold");
        if (tile.contains("objectgroup")) {
            for (const json& shape : List(tile["objectgroup"], "objects")) {
                std::vector<Segment> segments;
                if (!ShapeSegments(shape, 0, 0, &segments, error_, at)) return false;
                for (const Segment& s : segments) {
                    // Tested on the rounded ends, the values that are stored: -0.4 rounds to 0 and
                    // passes, while -0.6 rounds to -1 and is refused.
                    if (!InMapRange(s.x1) || !InMapRange(s.y1) || !InMapRange(s.x2) || !InMapRange(s.y2))
                        return FailAt(at, "has a collision shape outside 0 to 65535 pixels, which a tileset cannot hold");
                    target.obstruction.AppendSegment(s);
                }
            }
        }
        if (!List(tile, "animation").empty()) {
            const json& frames = List(tile, "animation");
            for (size_t i = 0; i < frames.size(); ++i) {
                // Each frame's tile leads to the next frame's and the last back to the first. With
                // base 10, frames 4 (100 ms) and 5 (200 ms) make tile 14 lead to 15 with delay 5,
                // and 15 to 14 with delay 11. A single frame leads to itself.
                const int from = IntField(frames[i], "tileid", -1), to = IntField(frames[(i + 1) % frames.size()], "tileid", -1);
                if (from < 0 || from >= part.count || to < 0 || to >= part.count)
                    return FailAt(at, "has an animation frame of a tile outside its tileset");
                const int delay = DelayOfDuration(IntField(frames[i], "duration"));
                // Delays are stored in 16 bits: some eighteen minutes.
                if (delay > 65535) return FailAt(at, "has an animation frame longer than 65535 updates");
                auto link = std::make_pair(part.base + to, delay);
                auto known = links_.find(part.base + from);
                // A tile has one next tile and one delay, so frames 4, 5, 4, 6 are refused: 4
                // would have to lead to both 5 and 6. The same link found again is fine, as when
                // several tiles carry the same loop.
                if (known != links_.end() && known->second != link)
                    return FailAt(at, "animates tile " + std::to_string(from) + ", which another animation already leads elsewhere");
                links_[part.base + from] = link;
                CTile& frame = map_->tileset.GetTile(part.base + from);
                frame.animated = true;
                frame.next_tile = part.base + to;
                frame.delay = delay;
            }
        }
        return true;
    }

    // Our tile index for a global tile id; -1 for an empty cell.
    bool TileOf(uint32_t gid, const std::string& where, int* tile) {
        // Comes first because a flag makes the number huge, and the search below would report it
        // as an unknown id.
        if (gid & kFlipBits) {
            *error_ = where + " holds a flipped or rotated tile (maps cannot flip tiles)";
            return false;
        }
        if (gid == 0) {
            *tile = -1;
            return true;
        }
        // Searches from the back for the last tileset starting at or below gid, which relies on
        // first_gid rising in the map's order. With tilesets of 10 tiles from id 1 and 4 tiles
        // from id 11, gid 12 is tile 10 + 1 = 11.
        for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
            if (gid >= part->first_gid) {
                // An id past the end of its tileset lies in a gap in the numbering. The search
                // stops there, since the earlier tilesets start lower still.
                if (gid - part->first_gid >= static_cast<uint32_t>(part->count)) break;
                *tile = part->base + static_cast<int>(gid - part->first_gid);
                return true;
            }
        *error_ = where + " holds tile id " + std::to_string(gid) + ", which no tileset has";
        return false;
    }

    bool ReadLayers(const json& layers) {
        // The order matters: the list runs from bottom to top, and an object layer belongs to the
        // tile layer read last. Group and image layers end the import.
        for (const json& layer : layers) {
            std::string kind = Text(layer, "type");
            std::string where = "'" + path_ + "' layer '" + Text(layer, "name") + "'";
            if (kind == "tilelayer") {
                if (!ReadTileLayer(layer, where)) return false;
            } else if (kind == "objectgroup") {
                if (!ReadObjectLayer(layer, where)) return false;
            } else {
                return FailAt(where, "is a " + kind + " layer (only tile and object layers are read)");
            }
        }
        return true;
    }

    // Shared by tile and object layers. A layer's visibility is not looked at here, so a hidden
    // object layer is still read.
    bool CheckPlainLayer(const json& layer, const std::string& where) {
        if (NumberField(layer, "opacity", 1) != 1) return FailAt(where, "has an opacity (maps draw layers opaque)");
        if (NumberField(layer, "offsetx") != 0 || NumberField(layer, "offsety") != 0)
            return FailAt(where, "has an offset (maps cannot offset layers)");
        if (layer.contains("tintcolor")) return FailAt(where, "has a tint colour (maps cannot tint layers)");
        if (layer.contains("chunks")) return FailAt(where, "is stored in chunks (an infinite map)");
        return true;
    }

    bool ReadTileLayer(const json& layer, const std::string& where) {
        if (!CheckPlainLayer(layer, where)) return false;
        if (map_->layers.size() >= static_cast<size_t>(kMaxLayers)) return FailAt(where, "is beyond the 255 layers a map holds");
        const int width = IntField(layer, "width"), height = IntField(layer, "height");
        CLayer out;
        out.name = Text(layer, "name");
        // The size is settled before width times height is used as the number of cells to decode.
        if (!out.Resize(width, height) || width < 1 || height < 1)
            return FailAt(where, "is " + std::to_string(width) + "x" + std::to_string(height) + " tiles (1 to 4096 each)");
        std::vector<uint32_t> gids;
        std::string reason;
        if (!DecodeLayerData(layer, static_cast<size_t>(width) * height, &gids, &reason)) return FailAt(where, "has " + reason);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int tile = 0;
                // Cells are stored row by row: in a layer 10 wide, cell (3, 2) is entry 2 * 10 + 3
                // = 23.
                if (!TileOf(gids[static_cast<size_t>(y) * width + x],
                            where + " cell (" + std::to_string(x) + ", " + std::to_string(y) + ")", &tile))
                    return false;
                // An empty cell keeps -1 until the empty tile is added.
                if (tile < 0) needs_empty_tile_ = true;
                out.SetTile(x, y, tile);
            }
        out.visible = Flag(layer, "visible", true);
        Properties properties(layer, where);
        // Starts from Tiled's own visible flag, so the hidden property overrides it when present
        // and the flag decides otherwise.
        bool hidden = !out.visible;
        if (!FloatValue(NumberField(layer, "parallaxx", 1), &out.parallax_x) ||
            !FloatValue(NumberField(layer, "parallaxy", 1), &out.parallax_y))
            return FailAt(where, "has a parallax factor that is not a finite number");
        // Tiled's factors set the switch before the properties are read. The properties can then
        // set the switch and the factors separately, so a layer can keep factors other than 1 with
        // parallax off.
        out.parallax = out.parallax_x != 1 || out.parallax_y != 1;
        if (!properties.Bool("parallax", &out.parallax) || !properties.Float("parallax_x", &out.parallax_x) ||
            !properties.Float("parallax_y", &out.parallax_y) || !properties.Float("scroll_x", &out.scroll_x) ||
            !properties.Float("scroll_y", &out.scroll_y) || !properties.Bool("reflective", &out.reflective) ||
            !properties.Bool("hidden", &hidden))
            return FailAt("", properties.error());
        if (!properties.NoneLeft(error_)) return false;
        out.visible = !hidden;
        // Added only when complete. Its place in the list is the layer number that later objects
        // and start_layer refer to.
        map_->layers.push_back(std::move(out));
        return true;
    }

    bool ReadObjectLayer(const json& layer, const std::string& where) {
        if (!CheckPlainLayer(layer, where)) return false;
        // Without this test on_layer would be -1 and an obstruction would have no layer to go to.
        if (map_->layers.empty()) return FailAt(where, "lies below every tile layer (its objects need a tile layer under them)");
        Properties layer_properties(layer, where);
        if (!layer_properties.NoneLeft(error_)) return false;
        const int on_layer = static_cast<int>(map_->layers.size()) - 1;
        for (const json& object : List(layer, "objects")) {
            // Tiled has written an object's type under both names. class is used only when type is
            // missing or is not text.
            std::string kind = Text(object, "type", Text(object, "class"));
            std::string at = where + " object " + Named(object);
            Properties properties(object, at);
            const int id = IntField(object, "id");
            int x = 0, y = 0, width = 0, height = 0;
            if (!Coordinate(object, "x", &x) || !Coordinate(object, "y", &y) || !Coordinate(object, "width", &width) ||
                !Coordinate(object, "height", &height))
                return FailAt(at, std::string("has a position or size that is not ") + kCoordinateRange);
            // Persons, triggers and zones are stored in 16 bits.
            if (kind != "obstruction" && (!InMapRange(x) || !InMapRange(y) ||
                                          (kind == "zone" && (!InMapRange(x + width) || !InMapRange(y + height)))))
                return FailAt(at, "lies outside 0 to 65535 pixels, which a map cannot hold");
            if (kind == "person") {
                auto person = std::make_unique<PersonEntity>();
                person->name = Text(object, "name");
                // The order is that of the indices in the person's scripts array, so rearranging
                // the names would attach scripts to the wrong events.
                const char* scripts[kNumPersonScripts] = {"on_create", "on_destroy", "on_activate_touch",
                                                          "on_activate_talk", "command_generator"};
                if (!properties.String("spriteset", &person->spriteset)) return FailAt("", properties.error());
                for (int i = 0; i < kNumPersonScripts; ++i)
                    if (!properties.String(scripts[i], &person->scripts[static_cast<size_t>(i)])) return FailAt("", properties.error());
                person->x = x;
                person->y = y;
                person->layer = on_layer;
                // Held back with its object id, because entities are added to the map in id order
                // across all layers, known only once every layer is read.
                entities_.emplace_back(id, std::move(person));
            } else if (kind == "trigger") {
                auto trigger = std::make_unique<TriggerEntity>();
                if (!properties.String("script", &trigger->script)) return FailAt("", properties.error());
                trigger->x = x;
                trigger->y = y;
                trigger->layer = on_layer;
                entities_.emplace_back(id, std::move(trigger));
            } else if (kind == "zone") {
                Zone zone;
                zone.x1 = x;
                zone.y1 = y;
                // The far corner is position plus size, each rounded beforehand: x 32 with width
                // 16 gives x2 = 48. Both terms are within kMaxCoordinate, so the sum fits an int.
                zone.x2 = x + width;
                zone.y2 = y + height;
                zone.layer = on_layer;
                if (!properties.String("script", &zone.script) ||
                    !properties.Int("reactivation_steps", 0, 65535, &zone.reactivation_steps))
                    return FailAt("", properties.error());
                zones_.emplace_back(id, std::move(zone));
            } else if (kind == "obstruction") {
                std::vector<Segment> segments;
                if (!ShapeSegments(object, 0, 0, &segments, error_, at)) return false;
                // Goes straight to the layer on_layer stands for, in the file's order; segments
                // are not sorted by object id as entities and zones are.
                for (const Segment& s : segments) map_->layers.back().obstruction.AppendSegment(s);
            } else {
                return FailAt(at, "is of type '" + kind + "' (person, trigger, zone or obstruction are read)");
            }
            // Comes after the branch for the type, which decides what properties are known: script
            // is fine on a trigger but refused on a person, and an obstruction may have none.
            if (!properties.NoneLeft(error_)) return false;
        }
        return true;
    }

    // Empty cells show a tile of no pixels, added after the tilesets' tiles.
    bool AddEmptyTile() {
        if (!map_->tileset.AppendTiles(1)) return Fail("has more than 65535 tiles in all");
        const int empty = map_->tileset.GetNumTiles() - 1;
        CTile& tile = map_->tileset.GetTile(empty);
        // Alpha 0 in every pixel makes the tile draw nothing. The values are written out, so the
        // tile does not depend on what a new one contains.
        std::fill(tile.image.GetPixels(), tile.image.GetPixels() + tile_width_ * tile_height_, PixelRGBA{0, 0, 0, 0});
        tile.name = "empty";
        for (CLayer& layer : map_->layers)
            for (int y = 0; y < layer.GetHeight(); ++y)
                for (int x = 0; x < layer.GetWidth(); ++x)
                    if (layer.GetTile(x, y) < 0) layer.SetTile(x, y, empty);
        return true;
    }

    bool ReadMapProperties(const json& document) {
        // Restores the order of object ids, whichever layer an object was on: ids 7 and 2 on one
        // layer and 5 on the next become 2, 5, 7. Stable, so objects with equal ids, such as the 0
        // of a missing one, keep the file's order.
        std::stable_sort(entities_.begin(), entities_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entity : entities_) map_->AddEntity(std::move(entity.second));
        std::stable_sort(zones_.begin(), zones_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& zone : zones_) map_->zones.push_back(std::move(zone.second));
        Properties properties(document, "'" + path_ + "'");
        const int most = 65535;
        // The tileset file written beside the map; "" embeds the tileset.
        map_->tileset_name = fs::path(path_).stem().string() + ".rts";
        // The default is set first and stays when the property is absent: town.tmj gives town.rts.
        // Either name then goes through the checks below.
        if (!properties.String("tileset", &map_->tileset_name)) return FailAt("", properties.error());
        const std::string& name = map_->tileset_name;
        // The slashes put around the name let one search find ".." as a whole path part at the
        // start, middle or end: "../a.rts" is refused, "a..b.rts" is not. A part like "x/.." is
        // refused even where the path would stay inside the folder.
        if (!name.empty() && (name[0] == '/' || name.find('\\') != std::string::npos ||
                              ("/" + name + "/").find("/../") != std::string::npos || name.size() > 255))
            return Fail("names the tileset '" + name + "', which would lie outside the map's folder");
        // The file would be written under the name up to the zero byte,
        // while the map kept the whole name.
        if (name.find('\0') != std::string::npos) return Fail("names a tileset file with a zero byte in its name");
        // The chain stops at the first failure, so properties.error() names that property. Absent
        // ones keep the map's present values. The limit for start_layer needs the finished layer
        // list, and Run has made sure that it is not empty.
        bool ok = properties.String("music", &map_->music) && properties.Int("start_x", 0, most, &map_->start_x) &&
                  properties.Int("start_y", 0, most, &map_->start_y) &&
                  properties.Int("start_layer", 0, map_->GetNumLayers() - 1, &map_->start_layer) &&
                  properties.Int("start_direction", 0, 255, &map_->start_direction) &&
                  properties.Bool("repeat", &map_->repeat_map) && properties.String("on_enter", &map_->entry_script) &&
                  properties.String("on_leave", &map_->exit_script);
        // In the order of the indices in edge_scripts: north is 0, then clockwise to west at 3.
        const char* edges[4] = {"on_leave_north", "on_leave_east", "on_leave_south", "on_leave_west"};
        for (int edge = 0; ok && edge < 4; ++edge) ok = properties.String(edges[edge], &map_->edge_scripts[static_cast<size_t>(edge)]);
        if (!ok) return FailAt("", properties.error());
        return properties.NoneLeft(error_);
    }

    std::string path_;
    CMap* map_;
    // Written by Fail and FailAt, and handed to the loaders and shape readers so that their
    // messages reach the caller directly.
    std::string* error_;
    int tile_width_ = 0;
    int tile_height_ = 0;
    // In the map's order, which the search from the back in TileOf depends on.
    std::vector<TilesetPart> parts_;
    // Both tile numbers are indices into the joined tileset, so entries of different tilesets
    // cannot collide.
    std::map<int, std::pair<int, int>> links_;  // animation: tile -> (next, delay)
    bool needs_empty_tile_ = false;  // some cell holds -1
    // Pairs of object id and entity, owned here until ReadMapProperties moves them into the map.
    // Persons and triggers share this one list and so keep their order among each other.
    std::vector<std::pair<int, std::unique_ptr<Entity>>> entities_;
    std::vector<std::pair<int, Zone>> zones_;
};

}  // namespace

bool ImportTiledMap(const std::string& path, CMap* map, std::string* error) {
    // Built apart from *map, so a failure halfway leaves the caller's map as it was; on success
    // the old content is replaced as a whole.
    CMap result;
    if (!Importer(path, &result, error).Run()) return false;
    *map = std::move(result);
    return true;
}
