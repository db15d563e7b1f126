// The importer's tile layers: groups flattened, cells gathered from layers
// and chunks, and each cell's pieces placed, those drawn over one another on
// layers made above.
#include <algorithm>
#include <cmath>

#include "tools/tiled/tiled_importer.h"
#include "tools/tiled/tiled_layer_data.h"

using nlohmann::json;

namespace tiled {

namespace {

// "#rrggbb" or "#aarrggbb" as factors of red, green, blue and alpha.
bool ParseTint(const std::string& text, std::array<double, 4>* out) {
    // The leading # is optional. Only 6 or 8 hex digits get past the next check, so stoul below
    // cannot throw and the value fits 32 bits.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if ((digits.size() != 6 && digits.size() != 8) || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(digits, nullptr, 16);
    // Six digits mean opaque. For example #80ff0000 gives alpha 128 / 255, about 0.5, with red 1
    // and green and blue 0.
    const double alpha = digits.size() == 8 ? ((value >> 24) & 0xff) / 255.0 : 1.0;
    *out = {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, alpha};
    return true;
}

// With 16 pixel tiles an offset of -32 passes and 24 does not. NaN and infinity fail too, since
// their remainder is NaN, which equals nothing.
bool WholeTiles(double offset, int tile) { return std::fmod(offset, tile) == 0 && std::fabs(offset) <= kMaxCoordinate; }

// lround has no defined result for a value too large for long, so such offsets are only named as
// far.
std::string OffsetText(double offset) {
    return std::fabs(offset) <= kMaxCoordinate ? std::to_string(std::lround(offset)) : "far";
}

}  // namespace

bool Importer::Flatten(const json& layers, const FlatLayer& parent) {
    for (const json& layer : layers) {
        const std::string kind = Text(layer, "type");
        FlatLayer flat;
        flat.layer = &layer;
        flat.where = "'" + path_ + "' layer '" + Text(layer, "name") + "'";
        flat.visible = parent.visible && Flag(layer, "visible", true);
        flat.offset_x = parent.offset_x + NumberField(layer, "offsetx");
        flat.offset_y = parent.offset_y + NumberField(layer, "offsety");
        flat.parallax_x = parent.parallax_x * NumberField(layer, "parallaxx", 1);
        flat.parallax_y = parent.parallax_y * NumberField(layer, "parallaxy", 1);
        const double opacity = NumberField(layer, "opacity", 1);
        if (!(opacity >= 0 && opacity <= 1)) return FailAt(flat.where, "has an opacity that is not from 0 to 1");
        std::array<double, 4> tint{1, 1, 1, 1};
        // A tint that is present but not text reads as an empty string, which ParseTint refuses,
        // so it ends the import rather than being ignored.
        if (layer.contains("tintcolor") && !ParseTint(Text(layer, "tintcolor"), &tint))
            return FailAt(flat.where, "has a tint colour that is not #rrggbb or #aarrggbb");
        for (int i = 0; i < 4; ++i) flat.colour[static_cast<size_t>(i)] = parent.colour[static_cast<size_t>(i)] * tint[static_cast<size_t>(i)];
        flat.colour[3] *= opacity;
        if (kind == "group") {
            // No property of a group is read, so whatever it carries is dropped or warned about
            // here.
            TiledProperties properties(layer, flat.where);
            if (!FinishProperties(properties) || !Flatten(List(layer, "layers"), flat)) return false;
        } else if (kind == "tilelayer" || kind == "objectgroup") {
            flat.tiles = kind == "tilelayer";
            // Cells can only move by whole tiles, so the summed offset of the layer and its groups
            // is what counts: two offsets of 8 pixels are accepted with 16 pixel tiles. Object
            // layers may be offset by any number of pixels.
            if (flat.tiles && (!WholeTiles(flat.offset_x, tile_width_) || !WholeTiles(flat.offset_y, tile_height_)))
                return FailAt(flat.where, "is offset by " + OffsetText(flat.offset_x) + "x" + OffsetText(flat.offset_y) +
                                              " pixels, which are not whole tiles of " + Size(tile_width_, tile_height_));
            if (!(std::fabs(flat.offset_x) <= kMaxCoordinate && std::fabs(flat.offset_y) <= kMaxCoordinate))
                return FailAt(flat.where, std::string("has an offset that is not ") + kCoordinateRange);
            flat_.push_back(std::move(flat));
        } else if (!Skip(flat.where, kind == "imagelayer" ? "image layers" : "layers of type '" + kind + "'")) {
            return false;
        }
    }
    return true;
}

// Turns a layer's stored cells into one row-by-row grid of gids, with the layer's offset already
// applied. On a finite map the grid has the layer's own size; on an infinite one it has the size
// of the area Run computed, so area_width_, area_height_ and the origin must be set first.
bool Importer::PlaceCells(FlatLayer* flat) {
    const json& layer = *flat->layer;
    const int dx = static_cast<int>(flat->offset_x / tile_width_), dy = static_cast<int>(flat->offset_y / tile_height_);
    const std::string encoding = Text(layer, "encoding"), compression = Text(layer, "compression");
    std::string reason;
    // An empty layer of an infinite map may have no chunks at all; cells
    // outside chunks there would be lost.
    const json* data = layer.contains("data") ? &layer["data"] : nullptr;
    const bool has_cells = data != nullptr && ((data->is_array() && !data->empty()) ||
                                               (data->is_binary() && !data->get_binary().empty()) ||
                                               (data->is_string() && !data->get<std::string>().empty()));
    // The two cases are not mirror images: chunks on a finite map are refused outright, while an
    // infinite map's layer without chunks is refused only if it holds cells.
    if (infinite_ ? !layer.contains("chunks") && has_cells : layer.contains("chunks"))
        return FailAt(flat->where, infinite_ ? "is not stored in chunks, as an infinite map's layers are"
                                             : "is stored in chunks, but the map is not infinite");
    if (!infinite_) {
        const int width = IntField(layer, "width"), height = IntField(layer, "height");
        if (width < 1 || height < 1 || width > kMaxLayerSize || height > kMaxLayerSize)
            return FailAt(flat->where, "is " + Size(width, height) + " tiles (1 to 4096 each)");
        flat->width = width, flat->height = height;
        if (!DecodeCells(layer.contains("data") ? layer["data"] : json(), encoding, compression,
                         static_cast<size_t>(width) * height, &flat->cells, &reason))
            return FailAt(flat->where, "has " + reason);
        if (dx == 0 && dy == 0) return true;
        // Moves into a fresh grid, as shifting in place could overwrite cells not yet moved. With
        // dx = 2 in a layer 10 wide, column 0 lands in column 2, while columns 8 and 9 fall off.
        std::vector<uint32_t> moved(flat->cells.size(), 0);
        int lost = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t gid = flat->cells[static_cast<size_t>(y) * width + x];
                const int64_t to_x = int64_t{x} + dx, to_y = int64_t{y} + dy;
                // Only cells that hold a tile count as lost; empty ones leaving the map change
                // nothing.
                if (to_x < 0 || to_y < 0 || to_x >= width || to_y >= height) lost += gid != 0;
                else moved[static_cast<size_t>(to_y) * width + static_cast<size_t>(to_x)] = gid;
            }
        flat->cells = std::move(moved);
        if (lost > 0) Drop(flat->where + ": " + std::to_string(lost) + " cells its offset moves off the map");
        return true;
    }
    flat->width = area_width_, flat->height = area_height_;
    flat->cells.assign(static_cast<size_t>(area_width_) * area_height_, 0);
    std::vector<uint32_t> gids;
    for (const json& chunk : List(layer, "chunks")) {
        // Inside the area by its making: the box holds every chunk.
        const int64_t cx = int64_t{IntField(chunk, "x")} + dx - origin_x_, cy = int64_t{IntField(chunk, "y")} + dy - origin_y_;
        // A chunk may be larger than the usual size but not empty or over the layer limit; the
        // check also keeps the product passed to DecodeCells small.
        const int width = IntField(chunk, "width"), height = IntField(chunk, "height");
        const std::string at = flat->where + " chunk at (" + std::to_string(IntField(chunk, "x")) + ", " +
                               std::to_string(IntField(chunk, "y")) + ")";
        if (width < 1 || height < 1 || width > kMaxLayerSize || height > kMaxLayerSize)
            return FailAt(at, "is " + Size(width, height) + " tiles (1 to 4096 each)");
        if (!DecodeCells(chunk.contains("data") ? chunk["data"] : json(), encoding, compression,
                         static_cast<size_t>(width) * height, &gids, &reason))
            return FailAt(at, "has " + reason);
        // Empty cells are not written, so where chunks overlap, an empty cell does not erase a
        // tile from an earlier chunk, and among tiles the later chunk wins. A chunk at x = -14 in
        // an area whose origin is -16 starts in column 2.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const uint32_t gid = gids[static_cast<size_t>(y) * width + x])
                    flat->cells[static_cast<size_t>(cy + y) * area_width_ + static_cast<size_t>(cx + x)] = gid;
    }
    return true;
}

// Finds the tileset tile behind a gid once its flip and rotation bits are off. Searching from the
// back, the first part starting at or below the id owns it, which relies on parts_ being in
// ascending order of first_gid. With parts starting at 1 and 101, id 105 is index 4 of the second.
// With an empty where, a failure leaves *error_ alone.
bool Importer::SourceOf(uint32_t gid, const std::string& where, int* source) {
    const uint32_t id = gid & ~(kFlipMask | kRotateHexagonal);
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
        if (id >= part->first_gid) {
            const uint32_t index = id - part->first_gid;
            // A gap in the owning tileset ends the search; going on would wrongly match the id
            // against an earlier tileset.
            if (index >= part->sources.size() || part->sources[index] < 0) break;
            *source = part->sources[index];
            return true;
        }
    if (!where.empty()) *error_ = where + " holds tile id " + std::to_string(id) + ", which no tileset has";
    return false;
}

// Works in two passes over the cells. The first finds how many grid tiles each used source covers
// and whether any drawing leaves its own cell; the second places the pieces in Tiled's drawing
// order, adding layers wherever a cell is covered more than once. The results go to map_->layers
// together at the end, the layer itself first.
bool Importer::BuildTileLayer(const FlatLayer& flat) {
    const json& layer = *flat.layer;
    CLayer out;
    out.name = Text(layer, "name");
    if (!out.Resize(flat.width, flat.height)) return FailAt(flat.where, "has more cells than memory holds");
    out.Fill(-1);
    TiledProperties properties(layer, flat.where);
    bool hidden = !flat.visible;
    auto finite_float = [](double value, float* to) {
        // 3.4e38 lies just below the largest float; converting a larger double would be undefined.
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return false;
        *to = static_cast<float>(value);
        return true;
    };
    if (!finite_float(flat.parallax_x, &out.parallax_x) || !finite_float(flat.parallax_y, &out.parallax_y))
        return FailAt(flat.where, "has a parallax factor that is not a finite number");
    out.parallax = out.parallax_x != 1 || out.parallax_y != 1;
    // Tiled's own factors are already in place as defaults, so our properties are read second and
    // take precedence. The parallax switch likewise starts from whether either factor differs from
    // 1.
    if (!properties.Bool("parallax", &out.parallax) || !properties.Float("parallax_x", &out.parallax_x) ||
        !properties.Float("parallax_y", &out.parallax_y) || !properties.Float("scroll_x", &out.scroll_x) ||
        !properties.Float("scroll_y", &out.scroll_y) || !properties.Bool("reflective", &out.reflective) ||
        !properties.Bool("hidden", &hidden))
        return FailAt("", properties.error());
    if (!FinishProperties(properties)) return false;
    // A layer Tiled draws fully transparent shows nothing: it is kept hidden,
    // its tiles as they are.
    TileLook look;
    // The look keeps its default colour here; multiplying by alpha 0 would make blank copies of
    // the tiles and lose the originals.
    if (flat.colour[3] == 0) hidden = true;
    else look.colour = flat.colour;
    out.visible = !hidden;

    const int width = flat.width, height = flat.height;
    auto cell_name = [&](size_t at) {
        return flat.where + " cell (" + std::to_string(at % width) + ", " + std::to_string(at / width) + ")";
    };
    // The pieces each source covers, by source and diagonal flag, found on
    // first use; and whether any cell draws beyond itself (a large or offset
    // tile). Then the pieces drawn over one another in a cell are stacked on
    // layers made above this one, each later piece higher, as Tiled draws
    // them in order.
    struct Pieces {
        int columns = 1, rows = 1, shift_x = 0, shift_y = 0;
        bool known = false;
    };
    // Two entries a source, at source * 2 and source * 2 + 1, because a diagonal flip swaps a
    // tile's columns and rows. Horizontal and vertical flips share an entry.
    std::vector<Pieces> pieces(sources_.size() * 2);
    bool spread = false;
    for (size_t i = 0; i < flat.cells.size(); ++i) {
        const uint32_t gid = flat.cells[i];
        if (gid == 0) continue;
        int source = 0;
        // The second call is made only to write the error with the cell's position, which spares
        // building that text for every cell. It fails like the first and so returns false.
        if (!SourceOf(gid, "", &source)) return SourceOf(gid, cell_name(i), &source);
        Pieces& known = pieces[static_cast<size_t>(source) * 2 + ((gid & kFlipDiagonal) ? 1 : 0)];
        if (!known.known &&
            !PieceGrid(source, gid & kFlipMask, cell_name(i), &known.columns, &known.rows, &known.shift_x, &known.shift_y))
            return false;
        known.known = true;
        spread = spread || known.columns * known.rows > 1 || known.shift_x != 0 || known.shift_y != 0;
    }
    // Counts the pieces already placed in each cell, and stays empty when every tile fits its own
    // cell. The 8-bit counter does not wrap into a wrong level, as the layer limit below stops the
    // import by the time a cell would need a 256th.
    std::vector<uint8_t> depth(spread ? flat.cells.size() : 0, 0);
    std::vector<CLayer> stack;
    stack.push_back(std::move(out));
    // Tiled's orders are a pair such as left-up: the horizontal part is tested at the start, the
    // vertical one anywhere. An unknown order is taken as right-down.
    const bool right = render_order_.rfind("left", 0) != 0;
    const bool down = render_order_.find("up") == std::string::npos;
    int64_t lost = 0;
    for (int r = 0; r < height; ++r) {
        const int y = down ? r : height - 1 - r;
        for (int c = 0; c < width; ++c) {
            const int x = right ? c : width - 1 - c;
            const uint32_t gid = flat.cells[static_cast<size_t>(y) * width + x];
            if (gid == 0) continue;
            int source = 0;
            SourceOf(gid, "", &source);  // found above
            const Pieces& grid = pieces[static_cast<size_t>(source) * 2 + ((gid & kFlipDiagonal) ? 1 : 0)];
            const int columns = grid.columns, rows = grid.rows, shift_x = grid.shift_x, shift_y = grid.shift_y;
            TileLook cell_look = look;
            cell_look.flips = gid & kFlipMask;
            // Anchored at the cell's bottom-left corner; only the pieces
            // inside the layer are visited, so a huge tile costs no more
            // than the cells it covers.
            const int64_t left = int64_t{x} + shift_x, top = int64_t{y} + 1 + shift_y - rows;
            // i and j count pieces within the tile, and these bounds cut them to the layer. A tile
            // 2 wide and 3 high at cell (5, 7), unshifted, has left 5 and top 7 + 1 - 3 = 5, so it
            // fills rows 5 to 7. In column 19 of a layer 20 wide, i1 is 1 and its right column is
            // left out.
            const int64_t i0 = std::max<int64_t>(0, -left), i1 = std::min<int64_t>(columns, width - left);
            const int64_t j0 = std::max<int64_t>(0, -top), j1 = std::min<int64_t>(rows, height - top);
            // Each span is raised to 0 before multiplying; for a tile wholly outside, two negative
            // spans would otherwise give a positive count.
            const int64_t inside = std::max<int64_t>(0, i1 - i0) * std::max<int64_t>(0, j1 - j0);
            lost += int64_t{columns} * rows - inside;
            for (int j = static_cast<int>(j0); j < j1; ++j)
                for (int i = static_cast<int>(i0); i < i1; ++i) {
                    const int64_t px = left + i, py = top + j;
                    const size_t at = static_cast<size_t>(py) * width + static_cast<size_t>(px);
                    // Takes the next free level of this cell and counts it as used. Without spread
                    // each cell gets exactly one piece, so level 0 is enough.
                    const size_t level = spread ? depth[at]++ : 0;
                    if (level >= stack.size()) {
                        // Tested before making another layer, so a pile of large tiles stops at
                        // the limit instead of first taking up memory for every level.
                        if (map_->layers.size() + stack.size() >= static_cast<size_t>(kMaxLayers))
                            return FailAt(cell_name(static_cast<size_t>(y) * width + x),
                                          "needs more layers for the tiles drawn over one another than the 255 a map holds");
                        CLayer above;
                        // The first layer made above one named ground is called ground (2). It
                        // takes over parallax, scrolling and visibility, without which its pieces
                        // would drift away from the layer they belong to.
                        above.name = stack[0].name + " (" + std::to_string(stack.size() + 1) + ")";
                        above.parallax = stack[0].parallax;
                        above.parallax_x = stack[0].parallax_x, above.parallax_y = stack[0].parallax_y;
                        above.scroll_x = stack[0].scroll_x, above.scroll_y = stack[0].scroll_y;
                        above.visible = stack[0].visible;
                        if (!above.Resize(width, height)) return FailAt(flat.where, "has more cells than memory holds");
                        above.Fill(-1);
                        stack.push_back(std::move(above));
                    }
                    int tile = 0;
                    if (!TileFor(source, cell_look, i, j, flat.where, &tile)) return false;
                    stack[level].SetTile(static_cast<int>(px), static_cast<int>(py), tile);
                    // Persons walk on the layer itself: what obstructs in a
                    // piece above it obstructs there.
                    if (level > 0)
                        for (const Segment& s : map_->tileset.GetTile(tile).obstruction.GetSegments()) {
                            // A tile's segments are relative to its own corner, so they are moved
                            // to the cell's place on the layer: cell (3, 2) of 16 pixel tiles adds
                            // 48 and 32.
                            const int ox = static_cast<int>(px) * tile_width_, oy = static_cast<int>(py) * tile_height_;
                            stack[0].obstruction.AppendSegment(Segment{s.x1 + ox, s.y1 + oy, s.x2 + ox, s.y2 + oy});
                        }
                }
        }
    }
    if (lost > 0) Drop(flat.where + ": " + std::to_string(lost) + " pieces of large tiles drawn outside the map");
    // The test inside the loop runs only when a layer is made above, so this one is what catches a
    // plain layer arriving at an already full map.
    if (map_->layers.size() + stack.size() > static_cast<size_t>(kMaxLayers))
        return FailAt(flat.where, "is beyond the 255 layers a map holds (with the layers made for large tiles it would end at layer " +
                                      std::to_string(map_->layers.size() + stack.size()) + ")");
    // Must come before the layers are appended, while the size still equals the index the layer
    // itself will get. Objects and start_layer use this index to get past the layers made above.
    tiled_layers_.push_back(static_cast<int>(map_->layers.size()));
    for (CLayer& level : stack) {
        for (int tile : level.GetTiles())
            if (tile < 0) {
                // One cell at -1 is enough to need the empty tile, which Run adds after all layers
                // are done; the rest of the level need not be searched.
                needs_empty_tile_ = true;
                break;
            }
        map_->layers.push_back(std::move(level));
    }
    return true;
}

}  // namespace tiled
