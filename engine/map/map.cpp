/*
 * Reads a whole map from its binary format into memory, writes it back, and offers a few edits to
 * layers, edge scripts and zones. Loading parses the header, strings, layers, entities, zones and
 * tileset in file order into a separate map, which replaces the current one only after the last
 * check has passed. Saving emits the same records in the same order, so the two directions must
 * change together. A tileset read from its own file is remembered by name, which lets the next map
 * that names it take it over without reading it again.
 */
#include "engine/map/map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/map/binary_reader.h"
#include "engine/map/binary_writer.h"
#include "engine/storage/resource_path.h"

namespace {
constexpr int kHeaderSize = 256;
// Width, height and flags take 6 bytes, four floats 16, the segment count 4, the reflective byte
// 1, and 3 are unused: 30 in all.
constexpr int kLayerFixedSize = 30;
// Four 16-bit fields (x, y, layer, kind) and 8 unused bytes; the body that follows depends on the
// kind.
constexpr int kEntityHeaderSize = 16;
// Six 16-bit fields make 12 bytes and 4 unused ones follow; the script string comes after them.
constexpr int kZoneFixedSize = 16;
// Combined map path and tileset name lengths from here on use the bare name.
constexpr size_t kMaxTilesetPath = 8192;

// Returns false in every case, so that a caller can report the short file and fail in a single
// return statement.
bool TooShort(const char* part, int index) {
    printf("Map file is too short for %s %d...\n", part, index);
    return false;
}

// The tileset name comes from the file: it passes the check of a
// script-supplied file name (at most one parent step, no backslash first)
// and may not be absolute at all, so a map cannot make the loader read from
// anywhere on the host.
bool IsSafeTilesetName(const std::string& name) { return name[0] != '/' && IsValidPath(name, false); }

// The external tileset is looked up in the map's own folder.
std::string TilesetPath(const std::string& map_path, const std::string& name) {
    // A joined path that would reach the limit falls back to the bare name, as does a map path
    // without a folder. Otherwise "maps/town.rmp" and "town.rts" give "maps/town.rts".
    if (map_path.empty() || map_path.size() + name.size() >= kMaxTilesetPath) return name;
    const size_t separator = map_path.find_last_of("/\\");
    if (separator == std::string::npos) return name;
    return map_path.substr(0, separator + 1) + name;
}

// Fills one layer from the fixed fields, the name, the tile grid and the obstruction segments, in
// that order. On failure the layer may be half filled, which does no harm because it belongs to
// the map still being built.
bool ReadLayer(BinaryReader& reader, int index, CLayer& layer) {
    uint8_t fixed[kLayerFixedSize];
    if (!reader.ReadBytes(fixed, kLayerFixedSize)) return TooShort("layer", index);
    const int width = GetU16(fixed);
    const int height = GetU16(fixed + 2);
    const int flags = GetU16(fixed + 4);
    if (width < 1 || height < 1) {
        printf("Invalid size of map layer %d... [%d x %d]\n", index, width, height);
        return false;
    }
    // Multiplied in 64 bits because two 16-bit sides can overflow an int: 65535 x 65535 is
    // 4294836225.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxLayerCells) {
        printf("Map layer %d is too large... [%d x %d tiles, at most %llu]\n", index, width, height,
               static_cast<unsigned long long>(kMaxLayerCells));
        return false;
    }
    uint32_t float_bits[4];
    // The floats start at byte 6 and lie 4 bytes apart. Their bits are assembled as integers
    // first, so the result does not depend on the byte order of the host, and are then copied
    // unchanged into the float fields.
    for (int i = 0; i < 4; ++i) float_bits[i] = GetU32(fixed + 6 + 4 * i);
    const uint32_t num_segments = GetU32(fixed + 22);
    layer.reflective = fixed[26] != 0;
    // Bit 0 of the flags hides the layer and bit 1 turns on parallax, so 0 is a plain visible
    // layer and 3 a hidden one with parallax.
    layer.parallax = (flags & 2) != 0;
    layer.visible = (flags & 1) == 0;
    std::memcpy(&layer.parallax_x, &float_bits[0], 4);
    std::memcpy(&layer.parallax_y, &float_bits[1], 4);
    std::memcpy(&layer.scroll_x, &float_bits[2], 4);
    std::memcpy(&layer.scroll_y, &float_bits[3], 4);
    if (!reader.ReadString16(layer.name)) return TooShort("layer", index);

    const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Checked before the buffer below is allocated, so a false size in a short file cannot claim
    // memory for tiles that are not there.
    if (!reader.Has(cells, 2)) return TooShort("layer", index);
    std::vector<uint8_t> raw(static_cast<size_t>(cells) * 2);
    if (!reader.ReadBytes(raw.data(), raw.size()) || !layer.Resize(width, height)) return TooShort("layer", index);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells are stored row by row, two bytes each: in a layer 10 wide, x = 3 and y = 2 is
            // cell 23, at byte 46.
            layer.SetTile(x, y, GetU16(raw.data() + 2 * (static_cast<size_t>(y) * width + x)));
        }
    }

    // The count is a full 32-bit value from the file; this test rejects an impossible one before
    // the loop starts to append segments.
    if (!reader.Has(num_segments, 16)) return TooShort("layer", index);
    for (uint32_t s = 0; s < num_segments; ++s) {
        uint8_t record[16];
        if (!reader.ReadBytes(record, 16)) return TooShort("layer", index);
        // Coordinates are signed in the format, hence the casts from the unsigned values; Encode
        // writes them with I32.
        layer.obstruction.AppendSegment(Segment{static_cast<int32_t>(GetU32(record)), static_cast<int32_t>(GetU32(record + 4)),
                                                static_cast<int32_t>(GetU32(record + 8)),
                                                static_cast<int32_t>(GetU32(record + 12))});
    }
    return true;
}

// Reads one entity record; entity stays empty for a kind without a body.
bool ReadEntity(BinaryReader& reader, int index, std::unique_ptr<Entity>& entity) {
    uint8_t header[kEntityHeaderSize];
    if (!reader.ReadBytes(header, kEntityHeaderSize)) return TooShort("entity", index);
    const int kind = GetU16(header + 6);
    if (kind == static_cast<int>(EntityKind::Person)) {
        auto person = std::make_unique<PersonEntity>();
        uint16_t num_scripts;
        if (!reader.ReadString16(person->name) || !reader.ReadString16(person->spriteset) ||
            !reader.ReadU16(num_scripts)) {
            return TooShort("entity", index);
        }
        // Scripts past the fifth have no meaning; they are consumed so that
        // the records after this one stay in step.
        for (int s = 0; s < num_scripts; ++s) {
            std::string script;
            if (!reader.ReadString16(script)) return TooShort("entity", index);
            if (s < kNumPersonScripts) person->scripts[static_cast<size_t>(s)] = std::move(script);
        }
        // Every person record ends with 16 unused bytes, which Encode writes as zeros. They must
        // be consumed or the next entity header would be read from the wrong place.
        if (!reader.Skip(16)) return TooShort("entity", index);
        entity = std::move(person);
    } else if (kind == static_cast<int>(EntityKind::Trigger)) {
        auto trigger = std::make_unique<TriggerEntity>();
        if (!reader.ReadString16(trigger->script)) return TooShort("entity", index);
        entity = std::move(trigger);
    } else {
        // Only the header has been consumed for such a kind, so the next record is expected
        // directly behind it. The caller drops the entity, and a later save no longer contains it.
        return true;
    }
    // The position is set last because the object exists only once the kind is known. The layer is
    // still unchecked here; CMap::Read moves one that does not exist to layer 0.
    entity->x = GetU16(header);
    entity->y = GetU16(header + 2);
    entity->layer = GetU16(header + 4);
    return true;
}

bool ReadZone(BinaryReader& reader, int index, Zone& zone) {
    uint8_t fixed[kZoneFixedSize];
    if (!reader.ReadBytes(fixed, kZoneFixedSize)) return TooShort("zone", index);
    zone.x1 = GetU16(fixed);
    zone.y1 = GetU16(fixed + 2);
    zone.x2 = GetU16(fixed + 4);
    zone.y2 = GetU16(fixed + 6);
    zone.layer = GetU16(fixed + 8);
    zone.reactivation_steps = GetU16(fixed + 10);
    // Corners may come in any order in the file; afterwards x1 <= x2 and y1 <= y2 hold, as
    // SetZoneDimensions also ensures. Stored x values of 40 and 10 become 10 and 40.
    if (zone.x1 > zone.x2) std::swap(zone.x1, zone.x2);
    if (zone.y1 > zone.y2) std::swap(zone.y1, zone.y2);
    if (!reader.ReadString16(zone.script)) return TooShort("zone", index);
    return true;
}
}  // namespace

// Keeps the tiles both sizes share, anchored at the top left, and fills new cells with tile 0.
// Growing 4 x 3 to 6 x 2 keeps two rows of four tiles; old row 1 now starts at index 6. A side of
// 0 is accepted here, although Encode refuses a layer without cells. Obstruction segments are left
// as they are.
bool CLayer::Resize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxLayerSide || height > kMaxLayerSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxLayerCells)
        return false;
    try {
        // The new grid is built apart from the old one, and the size fields change only after it
        // is in place, so a failed allocation leaves the layer as it was.
        std::vector<int> tiles(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        const int keep_width = std::min(width, width_);
        const int keep_height = std::min(height, height_);
        for (int y = 0; y < keep_height; ++y) {
            std::copy_n(tiles_.begin() + static_cast<ptrdiff_t>(Cell(0, y)), keep_width,
                        tiles.begin() + static_cast<ptrdiff_t>(y) * width);
        }
        tiles_ = std::move(tiles);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

// The tile is stored unchecked, since a layer does not know its tileset; an index outside 0 to
// 65535 is refused only when the map is saved.
void CLayer::Fill(int tile) { std::fill(tiles_.begin(), tiles_.end(), tile); }

void CLayer::ReplaceTiles(int old_tile, int new_tile) { std::replace(tiles_.begin(), tiles_.end(), old_tile, new_tile); }

bool CMap::Load(IFileSystem& file_system, const char* path) {
    // The file system and path go along with the open file because Read may have to open a second
    // file, the tileset beside the map.
    return ReadFromFile(file_system, path, "map", [&](IFile& file) { return Read(file_system, path, file); });
}

bool CMap::Read(IFileSystem& file_system, const char* path, IFile& file) {
    BinaryReader reader(file);
    uint8_t header[kHeaderSize];
    if (!reader.ReadBytes(header, kHeaderSize)) return false;
    // Fields are packed without alignment, with 16-bit values at odd offsets such as 9 and 17, so
    // each is decoded from its bytes. Bytes 6 and 8 are skipped.
    const int version = GetU16(header + 4);
    const int num_layers = header[7];
    const int num_entities = GetU16(header + 9);
    const int num_strings = GetU16(header + 17);
    const int num_zones = GetU16(header + 19);
    if (std::memcmp(header, ".rmp", 4) != 0) {
        printf("Invalid signature in map header...\n");
        return false;
    }
    if (version != 1) {
        printf("Invalid version in map header... [%d]\n", version);
        return false;
    }
    // The count tells how far the string table below is filled: 3 stops before the scripts, 5 adds
    // the entry and exit scripts, and 9 adds the four edge scripts.
    if (num_strings != 3 && num_strings != 5 && num_strings != 9) {
        printf("Invalid num_strings in map header... [%d]\n", num_strings);
        return false;
    }
    // Nothing could be drawn or placed on a map without layers.
    if (num_layers == 0) {
        printf("Invalid num_layers in map header... [%d]\n", num_layers);
        return false;
    }

    CMap next;
    next.start_x = GetU16(header + 11);
    next.start_y = GetU16(header + 13);
    // A start layer that does not exist starts on layer 0, as entities do.
    next.start_layer = header[15] < num_layers ? header[15] : 0;
    next.start_direction = header[16];
    next.repeat_map = header[21] != 0;

    std::string unused;
    // The order is that of the file. The third string has no use but must be read to reach the
    // ones after it; Encode writes an empty one in its place.
    std::string* strings[] = {&next.tileset_name,      &next.music,           &unused,
                              &next.entry_script,      &next.exit_script,     &next.edge_scripts[EDGE_NORTH],
                              &next.edge_scripts[EDGE_EAST], &next.edge_scripts[EDGE_SOUTH], &next.edge_scripts[EDGE_WEST]};
    for (int i = 0; i < num_strings; ++i) {
        if (!reader.ReadString16(*strings[i])) {
            printf("Map file is too short for its strings...\n");
            return false;
        }
    }

    next.layers.resize(static_cast<size_t>(num_layers));
    for (int i = 0; i < num_layers; ++i) {
        if (!ReadLayer(reader, i, next.layers[static_cast<size_t>(i)])) return false;
    }

    // A header is the least an entity can take, so 65535 entities need at least 1048560 bytes.
    // Longer bodies are checked as each record is read.
    if (!reader.Has(static_cast<uint64_t>(num_entities), kEntityHeaderSize)) {
        printf("Map file is too short for its %d entities...\n", num_entities);
        return false;
    }
    for (int i = 0; i < num_entities; ++i) {
        std::unique_ptr<Entity> entity;
        if (!ReadEntity(reader, i, entity)) return false;
        if (!entity) continue;
        if (entity->layer >= num_layers) entity->layer = 0;
        next.entities.push_back(std::move(entity));
    }

    // The 2 extra bytes are the length field of the script string, present even when the script is
    // empty, which makes 18 bytes the smallest zone.
    if (!reader.Has(static_cast<uint64_t>(num_zones), kZoneFixedSize + 2)) {
        printf("Map file is too short for its %d zones...\n", num_zones);
        return false;
    }
    for (int i = 0; i < num_zones; ++i) {
        Zone zone;
        if (!ReadZone(reader, i, zone)) return false;
        if (zone.layer >= num_layers) zone.layer = 0;
        next.zones.push_back(std::move(zone));
    }

    // A file name ends at a zero byte, as it does when the map is saved; a
    // name that is empty there means the tileset is embedded.
    next.tileset_name.resize(StoredLength(next.tileset_name));

    // The tileset: embedded, the one already in memory, or read from beside
    // the map. Only a tileset that was read in full is remembered by name.
    bool keep_tileset = false;
    if (next.tileset_name.empty()) {
        // An embedded tileset follows the last zone in the same file, so it can be read only after
        // all the records before it have been consumed.
        if (!next.tileset.Read(file)) return false;
    } else if (next.tileset_name == loaded_tileset_name_) {
        // Only noted for now: the tileset stays in the current map until nothing can fail any
        // more, or a rejected map would cost the current one its tiles.
        keep_tileset = true;
        next.loaded_tileset_name_ = loaded_tileset_name_;
    } else {
        const std::string tileset_path = TilesetPath(path, next.tileset_name);
        // Joined to the map's own folder the name must still pass: a map
        // reached with a parent step of its own cannot name a tileset above
        // the game. (A map opened by an absolute path, as the authoring
        // tools do, has no game to stay in.)
        const bool absolute_map = path != nullptr && path[0] == '/';
        if (!IsSafeTilesetName(next.tileset_name) || (!absolute_map && !IsValidPath(tileset_path, false))) {
            printf("Invalid tileset name in map file... [%s]\n", next.tileset_name.c_str());
            return false;
        }
        std::unique_ptr<IFile> tileset_file(file_system.Open(tileset_path.c_str(), FILE_READ));
        // A missing tileset leaves the map without tiles; the map engine
        // refuses to run such a map.
        if (tileset_file) {
            if (!next.tileset.Read(*tileset_file)) return false;
            // Not set when the file is missing, so a later load that names the same tileset tries
            // to open it again.
            next.loaded_tileset_name_ = next.tileset_name;
        }
    }

    // Every cell must name a tile so that drawing and obstruction tests
    // never index past the tileset.
    const CTileset& tiles = keep_tileset ? tileset : next.tileset;
    // Without tiles no index could be valid, so the check is skipped; otherwise a map whose
    // tileset is missing could not load at all.
    if (tiles.GetNumTiles() > 0) {
        for (int i = 0; i < num_layers; ++i) {
            for (int tile : next.layers[static_cast<size_t>(i)].GetTiles()) {
                if (!tiles.IsValidTile(tile)) {
                    printf("Invalid tile index in map layer %d... [%d]\n", i, tile);
                    return false;
                }
            }
        }
    }

    if (keep_tileset) next.tileset = std::move(tileset);
    *this = std::move(next);
    return true;
}

// SaveWithWriter runs this twice, once to check and once to write, so it must change nothing and
// produce the same output both times. Problems are recorded in the writer, which refuses values
// that do not fit their fields, such as more than 65535 entities.
void CMap::Encode(BinaryWriter& writer) const {
    if (layers.empty() || layers.size() > kMaxLayers) {
        writer.Fail("a map holds 1 to 255 layers");
        return;
    }
    writer.Bytes(".rmp", 4);
    writer.U16(1);
    writer.U8(0);
    writer.U8(static_cast<int64_t>(layers.size()));
    writer.U8(0);
    writer.U16(static_cast<int64_t>(entities.size()));
    writer.U16(start_x);
    writer.U16(start_y);
    writer.U8(start_layer);
    writer.U8(start_direction);
    // All nine strings are written, even for a map that was loaded with three or five.
    writer.U16(9);
    writer.U16(static_cast<int64_t>(zones.size()));
    writer.U8(repeat_map ? 1 : 0);
    // The fields so far take 22 bytes; these 234 fill the header to its 256.
    writer.Zeros(234);

    for (const std::string* text : {&tileset_name, &music}) writer.String16(*text);
    writer.U16(0);
    for (const std::string* text : {&entry_script, &exit_script, &edge_scripts[EDGE_NORTH], &edge_scripts[EDGE_EAST],
                                    &edge_scripts[EDGE_SOUTH], &edge_scripts[EDGE_WEST]}) {
        writer.String16(*text);
    }

    std::vector<uint8_t> raw;
    for (size_t i = 0; i < layers.size(); ++i) {
        const CLayer& layer = layers[i];
        if (layer.GetWidth() < 1 || layer.GetHeight() < 1) {
            writer.Fail("layer " + std::to_string(i) + " has no cells");
            return;
        }
        // The start layer never scrolls with parallax.
        const bool parallax = layer.parallax && static_cast<int>(i) != start_layer;
        writer.U16(layer.GetWidth());
        writer.U16(layer.GetHeight());
        writer.U16((parallax ? 2 : 0) | (layer.visible ? 0 : 1));
        writer.F32(layer.parallax_x);
        writer.F32(layer.parallax_y);
        writer.F32(layer.scroll_x);
        writer.F32(layer.scroll_y);
        writer.U32(layer.obstruction.GetNumSegments());
        writer.U8(layer.reflective ? 1 : 0);
        writer.Zeros(3);
        writer.String16(layer.name);

        const std::vector<int>& tiles = layer.GetTiles();
        raw.resize(tiles.size() * 2);
        for (size_t c = 0; c < tiles.size(); ++c) {
            // Tiles bypass the range check of the writer because they are packed into one block
            // first. Without this test the cast below would turn 65536 into tile 0.
            if (tiles[c] < 0 || tiles[c] > 0xFFFF) {
                writer.Fail("layer " + std::to_string(i) + " holds the tile index " + std::to_string(tiles[c]) +
                            ", which does not fit a 16-bit field");
                return;
            }
            PutU16(raw.data() + 2 * c, static_cast<uint16_t>(tiles[c]));
        }
        writer.Bytes(raw.data(), raw.size());

        for (const Segment& s : layer.obstruction.GetSegments()) {
            writer.I32(s.x1);
            writer.I32(s.y1);
            writer.I32(s.x2);
            writer.I32(s.y2);
        }
    }

    for (const std::unique_ptr<Entity>& entity : entities) {
        writer.U16(entity->x);
        writer.U16(entity->y);
        writer.U16(entity->layer);
        writer.U16(static_cast<int>(entity->kind));
        writer.Zeros(8);
        if (entity->kind == EntityKind::Person) {
            // The cast relies on kind matching the real class of the object. Everything that is
            // not a person is written as a trigger, so a new kind needs a branch here and in
            // ReadEntity.
            const PersonEntity& person = static_cast<const PersonEntity&>(*entity);
            writer.String16(person.name);
            writer.String16(person.spriteset);
            writer.U16(kNumPersonScripts);
            for (const std::string& script : person.scripts) writer.String16(script);
            writer.Zeros(16);
        } else {
            writer.String16(static_cast<const TriggerEntity&>(*entity).script);
        }
    }

    for (const Zone& zone : zones) {
        writer.U16(zone.x1);
        writer.U16(zone.y1);
        writer.U16(zone.x2);
        writer.U16(zone.y2);
        writer.U16(zone.layer);
        writer.U16(zone.reactivation_steps);
        writer.Zeros(4);
        writer.String16(zone.script);
    }

    // With a name set, the map stores only that name; tiles changed in memory are not written by
    // saving the map.
    if (tileset_name.empty()) tileset.Encode(writer);
}

bool CMap::Save(IFileSystem& file_system, const char* path) const {
    return SaveWithWriter(file_system, path, [this](BinaryWriter& writer) { Encode(writer); });
}

bool CMap::ResizeLayer(int layer, int width, int height) {
    // The index is tested first, so layers is never accessed out of range; false means either a
    // bad index or a refused size.
    return IsValidLayer(layer) && layers[static_cast<size_t>(layer)].Resize(width, height);
}

bool CMap::ReplaceTiles(int layer, int old_tile, int new_tile) {
    if (!IsValidLayer(layer)) return false;
    layers[static_cast<size_t>(layer)].ReplaceTiles(old_tile, new_tile);
    return true;
}

// Stores a copy on top of the existing layers. The number of layers is not limited here but when
// the map is encoded.
bool CMap::AppendLayer(const CLayer& layer) {
    try {
        layers.push_back(layer);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const std::string& CMap::GetEdgeScript(int edge) const {
    // Static, so that the reference returned for an edge outside 0 to 3 stays valid after the
    // call.
    static const std::string empty;
    return (edge >= 0 && edge < 4) ? edge_scripts[static_cast<size_t>(edge)] : empty;
}

bool CMap::SetEdgeScript(int edge, const std::string& script) {
    if (edge < 0 || edge >= 4) return false;
    edge_scripts[static_cast<size_t>(edge)] = script;
    return true;
}

bool CMap::SetZoneDimensions(int zone, int x1, int y1, int x2, int y2) {
    if (zone < 0 || zone >= static_cast<int>(zones.size())) return false;
    Zone& z = zones[static_cast<size_t>(zone)];
    z.x1 = std::min(x1, x2);
    z.x2 = std::max(x1, x2);
    z.y1 = std::min(y1, y2);
    z.y2 = std::max(y1, y2);
    return true;
}
