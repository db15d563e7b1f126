// The importer's tilesets: sheets cut into tiles and collections of images,
// their tiles' properties, collision shapes and animations. Tiles of the
// grid's size get our tiles at once, in the map's order; others are drawn
// into tiles where cells show them.
#include <filesystem>

#include "engine/graphics/image_file.h"
#include "engine/storage/default_file_system.h"
#include "tools/tiled/tiled_document.h"
#include "tools/tiled/tiled_importer.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace tiled {

namespace {

// Collision shapes are kept in 16 bits.
bool InTileRange(const Segment& s) {
    auto in = [](int v) { return v >= 0 && v <= 65535; };
    return in(s.x1) && in(s.y1) && in(s.x2) && in(s.y2);
}

// "#rrggbb" (or without '#') as a pixel colour.
bool ParseRgb(const std::string& text, PixelRGBA* out) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // Checking length and digits first means stoul cannot throw, and forms it would accept, such
    // as a sign or "0x", are refused.
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    // "#ff8000" becomes 0xff8000; the shifts and the casts to 8 bits give red 255, green 128 and
    // blue 0.
    const unsigned long value = std::stoul(digits, nullptr, 16);
    *out = PixelRGBA{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 255};
    return true;
}

}  // namespace

bool Importer::ReadImage(const std::string& path, const std::string& transparent, const std::string& where, CSurface* image) {
    if (!fs::exists(path) || !ReadImageFile(GetHostFileSystem(), path, image) || !image->IsValid())
        return FailAt(where, "has an image that cannot be read: '" + path + "'");
    if (transparent.empty()) return true;
    PixelRGBA key{};
    if (!ParseRgb(transparent, &key)) return FailAt(where, "has a transparent colour '" + transparent + "' that is not #rrggbb");
    // The match is exact on red, green and blue and ignores the pixel's alpha. Matching pixels
    // lose their colour as well as their opacity.
    PixelRGBA* pixels = image->GetPixels();
    for (size_t i = 0, n = static_cast<size_t>(image->GetWidth()) * image->GetHeight(); i < n; ++i)
        if (pixels[i].red == key.red && pixels[i].green == key.green && pixels[i].blue == key.blue) pixels[i] = PixelRGBA{0, 0, 0, 0};
    return true;
}

bool Importer::AddTileset(const json& entry) {
    if (!entry.is_object()) return Fail("has a tileset entry that is not an object");
    // For an external tileset this copy is replaced by the loaded document, while the first tile
    // id is still read from the map's entry.
    json tileset = entry;
    std::string folder = folder_;
    std::string where = "'" + path_ + "' tileset";
    if (entry.contains("source")) {
        std::string source = (fs::path(folder) / Text(entry, "source")).string();
        if (!LoadTiledDocument(source, &tileset, error_)) return false;
        // Image paths in an external tileset are relative to that file, not to the map.
        folder = fs::path(source).parent_path().string();
        where = "'" + source + "'";
    }
    where += " '" + Text(tileset, "name") + "'";
    for (const char* editor_only : {"wangsets", "terrains", "transformations", "grid", "editorsettings"})
        if (tileset.contains(editor_only)) Drop(where + ": " + editor_only);
    TilesetPart part;
    const int first_gid = IntField(entry, "firstgid", 1);
    if (first_gid < 1) return FailAt(where, "has a first tile id of " + std::to_string(first_gid) + " (1 or more)");
    part.first_gid = static_cast<uint32_t>(first_gid);
    // Sources from this index on belong to this tileset; ReadSheet and the offset loop below rely
    // on that.
    const int base_source = static_cast<int>(sources_.size());
    // A tileset with an image of its own is a sheet; without one, its tiles must bring their
    // images.
    const bool sheet = !Text(tileset, "image").empty();
    if (sheet ? !ReadSheet(tileset, folder, where, base_source, &part) : !ReadCollection(tileset, folder, where, &part))
        return false;
    // Drawing offset and size rule, for the tiles cells place.
    const int offset_x = tileset.contains("tileoffset") ? IntField(tileset["tileoffset"], "x") : 0;
    const int offset_y = tileset.contains("tileoffset") ? IntField(tileset["tileoffset"], "y") : 0;
    const bool grid_render = Text(tileset, "tilerendersize", "tile") == "grid";
    // PieceGrid reads these from each source, so they are copied to all of the tileset's tiles,
    // those with a slot included.
    for (size_t i = static_cast<size_t>(base_source); i < sources_.size(); ++i) {
        sources_[i].offset_x = offset_x;
        sources_[i].offset_y = offset_y;
        sources_[i].grid_render = grid_render;
    }
    parts_.push_back(part);
    // Tile entries are read only once all of the tileset's sources exist, because an animation may
    // name a tile with a higher id than its own.
    for (const json& tile : List(tileset, "tiles"))
        if (!ReadTile(tile, parts_.back(), where)) return false;
    TiledProperties properties(tileset, where);
    return FinishProperties(properties);
}

bool Importer::ReadSheet(const json& tileset, const std::string& folder, const std::string& where, int base_source,
                         TilesetPart* part) {
    const int width = IntField(tileset, "tilewidth"), height = IntField(tileset, "tileheight");
    if (width < 1 || height < 1 || width > kMaxTileSize || height > kMaxTileSize)
        return FailAt(where, "has tiles of " + Size(width, height) + " pixels (1 to 4096 each)");
    CSurface image;
    if (!ReadImage((fs::path(folder) / Text(tileset, "image")).string(), Text(tileset, "transparentcolor"), where, &image))
        return false;
    const int margin = IntField(tileset, "margin"), spacing = IntField(tileset, "spacing");
    if (margin < 0 || spacing < 0)
        return FailAt(where, "has a negative margin or spacing (" + std::to_string(margin) + " and " + std::to_string(spacing) + ")");
    // Tiles are cut from the image only where they lie wholly inside it.
    const int64_t fit_columns = (int64_t{image.GetWidth()} - 2 * int64_t{margin} + spacing) / (width + spacing);
    // The last row needs no spacing after it, so one spacing is added before dividing. An image
    // 100 high with margin 2, spacing 1 and tiles of 16 gives (100 - 4 + 1) / 17 = 5 rows; a sixth
    // would need 101 of the 96 pixels between the margins. The 64-bit sum keeps a huge margin from
    // overflowing.
    const int64_t fit_rows = (int64_t{image.GetHeight()} - 2 * int64_t{margin} + spacing) / (height + spacing);
    // A missing field defaults to what fits. If nothing fits this is 0, which the check below
    // refuses.
    const int columns = IntField(tileset, "columns", static_cast<int>(std::max<int64_t>(fit_columns, 0)));
    const int count = IntField(tileset, "tilecount", static_cast<int>(std::max(columns, 0) * std::max<int64_t>(fit_rows, 0)));
    // This keeps each cut below inside the image. Fewer columns than fit are allowed, and the ids
    // then wrap to the next row sooner. A count of 0 passes and adds no tiles.
    if (columns < 1 || columns > fit_columns || count < 0 || count > columns * fit_rows)
        return FailAt(where, "claims more tiles than its image holds (" + std::to_string(count) + " in " +
                                 std::to_string(columns) + " columns of " + Size(width, height) + " pixels, where the " +
                                 Size(image.GetWidth(), image.GetHeight()) + " image with margin " + std::to_string(margin) +
                                 " and spacing " + std::to_string(spacing) + " holds " +
                                 std::to_string(std::max<int64_t>(fit_columns, 0)) + " columns and " +
                                 std::to_string(std::max<int64_t>(fit_rows, 0)) + " rows)");
    // Counts sources of any size, including those that have no tile of ours yet; AppendTiles
    // guards our own tileset separately.
    if (static_cast<int64_t>(sources_.size()) + count > kMaxTiles) return Fail("has more than 65535 tiles in all");
    const bool grid_sized = width == tile_width_ && height == tile_height_;
    // Taken before the append, so tile i of the sheet gets our tile base + i.
    const int base = map_->tileset.GetNumTiles();
    if (grid_sized && !map_->tileset.AppendTiles(count)) return Fail("has more than 65535 tiles in all");
    for (int i = 0; i < count; ++i) {
        SourceTile source;
        source.image = CSurface(width, height);
        // With 5 columns, margin 2, spacing 1 and 16x16 tiles, tile 7 is in column 2 of row 1, so
        // it is cut at left 2 + 2 * 17 = 36 and top 2 + 17 = 19.
        const int left = margin + (i % columns) * (width + spacing);
        const int top = margin + (i / columns) * (height + spacing);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) source.image.GetPixels()[y * width + x] = image.GetPixel(left + x, top + y);
        // Tiles of another size keep slot -1, which makes TileFor draw them piece by piece.
        if (grid_sized) {
            source.slot = base + i;
            std::copy(source.image.GetPixels(), source.image.GetPixels() + width * height,
                      map_->tileset.GetTile(base + i).image.GetPixels());
        }
        source.where = where + " tile " + std::to_string(i);
        // Right only while base_source is the size of sources_ on entry, as the push below must
        // land at this index.
        part->sources.push_back(base_source + i);
        sources_.push_back(std::move(source));
    }
    return true;
}

bool Importer::ReadCollection(const json& tileset, const std::string& folder, const std::string& where, TilesetPart* part) {
    // Tiles in the order of their ids, which may have gaps.
    std::map<int, const json*> tiles;
    for (const json& tile : List(tileset, "tiles")) {
        // A missing id reads as -1 and is refused.
        const int id = IntField(tile, "id", -1);
        if (id < 0 || id > kMaxTiles) return FailAt(where, "describes tile " + std::to_string(id) + " (ids are 0 to 65535)");
        // Entries without an image are passed over here, and of two with one id the later wins.
        // The pointers refer into the tileset, which must stay unchanged while they are used.
        if (!Text(tile, "image").empty()) tiles[id] = &tile;
    }
    if (tiles.empty()) return FailAt(where, "has neither an image nor tiles with images");
    if (sources_.size() + tiles.size() > static_cast<size_t>(kMaxTiles)) return Fail("has more than 65535 tiles in all");
    // Sized by the highest id, with gaps left at -1: ids 0 and 3 give four entries, of which 1 and
    // 2 are -1.
    part->sources.assign(static_cast<size_t>(tiles.rbegin()->first) + 1, -1);
    // Tiles cut from one image share a single read of it.
    std::map<std::string, CSurface> images;
    for (const auto& [id, tile] : tiles) {
        const std::string at = where + " tile " + std::to_string(id);
        const std::string path = (fs::path(folder) / Text(*tile, "image")).string();
        const std::string transparent = Text(*tile, "transparentcolor", Text(tileset, "transparentcolor"));
        // The colour is part of the key because ReadImage changes the pixels it matches, so one
        // file with two transparent colours gives two different images.
        const std::string key = path + "\n" + transparent;
        if (!images.count(key) && !ReadImage(path, transparent, at, &images[key])) return false;
        const CSurface& image = images[key];
        // Tiled 1.9 can take a tile from part of its image.
        const int left = IntField(*tile, "x"), top = IntField(*tile, "y");
        // Without a width the tile runs to the image's right edge: x of 16 in a 64 pixel image
        // gives 48. An x at or past the edge gives less than 1 and is refused below.
        const int width = IntField(*tile, "width", image.GetWidth() - left);
        const int height = IntField(*tile, "height", image.GetHeight() - top);
        // Summed in 64 bits so that a large position plus a large size cannot overflow and slip
        // past the check.
        if (left < 0 || top < 0 || width < 1 || height < 1 || int64_t{left} + width > image.GetWidth() ||
            int64_t{top} + height > image.GetHeight())
            return FailAt(at, "takes " + Size(width, height) + " pixels at (" + std::to_string(left) + ", " +
                                  std::to_string(top) + ") from an image of " + Size(image.GetWidth(), image.GetHeight()));
        SourceTile source;
        source.image = CSurface(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) source.image.GetPixels()[y * width + x] = image.GetPixel(left + x, top + y);
        if (width == tile_width_ && height == tile_height_) {
            // Appended one by one while walking the ids in order, so our tiles follow the order of
            // the ids even when the file lists them otherwise.
            if (!map_->tileset.AppendTiles(1)) return Fail("has more than 65535 tiles in all");
            source.slot = map_->tileset.GetNumTiles() - 1;
            std::copy(source.image.GetPixels(), source.image.GetPixels() + width * height,
                      map_->tileset.GetTile(source.slot).image.GetPixels());
        }
        source.where = at;
        // The size before the push is the index the source is about to get.
        part->sources[static_cast<size_t>(id)] = static_cast<int>(sources_.size());
        sources_.push_back(std::move(source));
    }
    return true;
}

bool Importer::ReadTile(const json& tile, const TilesetPart& part, const std::string& where) {
    const int id = IntField(tile, "id", -1);
    // In a collection this also refuses an entry that has no image, since its id has no source.
    if (id < 0 || static_cast<size_t>(id) >= part.sources.size() || part.sources[static_cast<size_t>(id)] < 0)
        return FailAt(where, "describes tile " + std::to_string(id) + ", which it does not have (it has " +
                                 std::to_string(part.sources.size()) + " tile ids)");
    const int index = part.sources[static_cast<size_t>(id)];
    const std::string at = where + " tile " + std::to_string(id);
    // Named by tileset rather than by tile, so the set of dropped things holds each kind once per
    // tileset.
    for (const char* editor_only : {"probability", "terrain", "wangid"})
        if (tile.contains(editor_only)) Drop(where + ": tiles' " + editor_only);
    TiledProperties properties(tile, at);
    {
        SourceTile& source = sources_[static_cast<size_t>(index)];
        // Kept on the source as well as on its tile, because TileFor and Chain copy them to the
        // tiles they make.
        if (!properties.Text("name", &source.name) || !properties.Bool("tile_flag", &source.tile_flag))
            return FailAt("", properties.error());
        // Chain will not take such a tile as a frame, as its ring would overwrite these links.
        source.raw_links = properties.Has("animated") || properties.Has("next_tile") || properties.Has("delay");
        // The links go straight to the source's own tile. next_tile is stored as given, so it
        // counts in our tileset, not in Tiled's ids.
        if (source.raw_links && source.slot >= 0) {
            CTile& target = map_->tileset.GetTile(source.slot);
            int next = target.next_tile;
            if (!properties.Bool("animated", &target.animated) || !properties.Int("next_tile", 0, 65535, &next) ||
                !properties.Int("delay", 0, 65535, &target.delay))
                return FailAt("", properties.error());
            target.next_tile = next;
        }
        // TileFor returns this tile untouched for plain cells, so it must be complete by the end
        // of this method.
        if (source.slot >= 0) {
            map_->tileset.GetTile(source.slot).name = source.name;
            map_->tileset.GetTile(source.slot).tile_flag = source.tile_flag;
        }
    }
    if (!FinishProperties(properties)) return false;
    if (tile.contains("objectgroup")) {
        for (const json& shape : List(tile["objectgroup"], "objects")) {
            std::vector<Segment> segments;
            bool skipped = false;
            // No shift is applied: the segments stay relative to the tile, and FillTile cuts them
            // into pieces where needed.
            if (!ShapeSegments(shape, 0, 0, &segments, at, &skipped)) return false;
            if (skipped && !Skip(at, "collision shapes that are ellipses, points, text or tiles")) return false;
            for (const Segment& s : segments) {
                // Checked on the whole tile, before any turning or cutting.
                if (!InTileRange(s))
                    return FailAt(at, "has a collision shape outside 0 to 65535 pixels, which a tileset cannot hold (from (" +
                                          std::to_string(s.x1) + ", " + std::to_string(s.y1) + ") to (" +
                                          std::to_string(s.x2) + ", " + std::to_string(s.y2) + "))");
                sources_[static_cast<size_t>(index)].segments.push_back(s);
            }
        }
        // Sources without a slot get their shapes later, when FillTile draws a piece.
        if (sources_[static_cast<size_t>(index)].slot >= 0)
            for (const Segment& s : sources_[static_cast<size_t>(index)].segments)
                map_->tileset.GetTile(sources_[static_cast<size_t>(index)].slot).obstruction.AppendSegment(s);
    }
    std::vector<std::pair<int, int>> frames;
    for (const json& frame : List(tile, "animation")) {
        const int frame_id = IntField(frame, "tileid", -1);
        // Gaps in a collection's ids are refused as well, so each stored frame is a valid index
        // into sources_.
        if (frame_id < 0 || static_cast<size_t>(frame_id) >= part.sources.size() || part.sources[static_cast<size_t>(frame_id)] < 0)
            return FailAt(at, "has an animation frame of tile " + std::to_string(frame_id) + ", which its tileset does not have");
        // A missing duration reads as 0, which is allowed.
        const int duration = IntField(frame, "duration");
        // Delays are stored in 16 bits: some eighteen minutes at 60 a second.
        if (duration < 0 || DelayOfDuration(duration, options_.fps) > 65535)
            return FailAt(at, "has an animation frame longer than 65535 updates (" + std::to_string(duration) + " ms at " +
                                  std::to_string(options_.fps) + " a second)");
        // The id within the tileset becomes an index into sources_, which is what Chain looks up.
        frames.emplace_back(part.sources[static_cast<size_t>(frame_id)], duration);
    }
    // A non-empty list is what sends TileFor to Chain; a tile without an animation stays still.
    sources_[static_cast<size_t>(index)].frames = frames;
    return true;
}

}  // namespace tiled
