// The importer's tiles for cells: each tile as Tiled draws it (flipped,
// tinted, cut from a tile larger than the grid, animated) found or made in
// our tileset.
#include <algorithm>

#include "tools/tiled/tiled_importer.h"

namespace tiled {

bool Importer::PieceGrid(int source, uint32_t flips, const std::string& where, int* columns, int* rows, int* shift_x,
                         int* shift_y) {
    const SourceTile& s = sources_[static_cast<size_t>(source)];
    int width = 0, height = 0;
    // All checks below use the size after the flips, so the piece counts describe the tile as it
    // is drawn, not as it is stored.
    TurnedSize(flips, s.image.GetWidth(), s.image.GetHeight(), &width, &height);
    if (s.grid_render && (width != tile_width_ || height != tile_height_))
        return FailAt(where, "holds " + s.where + ", whose tileset draws its " + Size(width, height) +
                                 " pixels scaled to the " + Size(tile_width_, tile_height_) + " grid (maps cannot scale tiles)");
    // On a 16x16 grid a 32x48 tile passes and gives 2 columns and 3 rows; a 24x16 tile leaves a
    // remainder of 8 and is refused.
    if (width % tile_width_ != 0 || height % tile_height_ != 0)
        return FailAt(where, "holds " + s.where + " of " + Size(width, height) + " pixels, which do not divide into the " +
                                 Size(tile_width_, tile_height_) + " grid");
    // Offsets may be negative: on a 16 pixel grid -32 leaves no remainder and shifts by -2 cells,
    // while -8 is refused.
    if (s.offset_x % tile_width_ != 0 || s.offset_y % tile_height_ != 0)
        return FailAt(where, "holds " + s.where + ", whose tileset draws it offset by " + Size(s.offset_x, s.offset_y) +
                                 " pixels, which are not whole tiles of " + Size(tile_width_, tile_height_));
    *columns = width / tile_width_, *rows = height / tile_height_;
    *shift_x = s.offset_x / tile_width_, *shift_y = s.offset_y / tile_height_;
    return true;
}

bool Importer::NewTile(int* tile) {
    if (!map_->tileset.AppendTiles(1)) return Fail("needs more than 65535 tiles in all");
    *tile = map_->tileset.GetNumTiles() - 1;
    return true;
}

// Pixels are drawn from the source's image, not from a tile of ours, so a tile may be overwritten
// here even if its source is drawn again later.
void Importer::FillTile(int tile, int pixels_from, int segments_from, const TileLook& look, int column, int row) {
    CTile& target = map_->tileset.GetTile(tile);
    DrawPiece(sources_[static_cast<size_t>(pixels_from)].image, look, column, row, &target.image);
    const SourceTile& shape = sources_[static_cast<size_t>(segments_from)];
    // A source's own tile already got its shapes in ReadTile, so without this reset they would be
    // added twice, and a reused frame tile would keep its own shapes beside the animated tile's.
    target.obstruction = CObstructionMap();
    // Only flips and size matter to shapes, so a tile that is merely tinted still takes the
    // segments uncut.
    const bool as_is = look.flips == 0 && shape.image.GetWidth() == tile_width_ && shape.image.GetHeight() == tile_height_;
    for (const Segment& s : shape.segments) {
        if (as_is) {
            target.obstruction.AppendSegment(s);
        } else if (auto piece = PieceSegment(s, look.flips, shape.image.GetWidth(), shape.image.GetHeight(), column, row,
                                             tile_width_, tile_height_)) {
            target.obstruction.AppendSegment(*piece);
        }
    }
}

// Animated sources must branch off before the slot test, or a plain one would be returned as a
// still tile. A source with a slot has the grid's size, hence a single piece, so column and row
// can be ignored there.
bool Importer::TileFor(int source, const TileLook& look, int column, int row, const std::string& where, int* tile) {
    const SourceTile& s = sources_[static_cast<size_t>(source)];
    if (!s.frames.empty()) return Chain(source, look, column, row, where, tile);
    if (look.IsPlain() && s.slot >= 0) {
        *tile = s.slot;
        return true;
    }
    // The piece is part of the key, so a 2x1 tile makes two tiles per look, and further cells with
    // the same look share them.
    const auto key = std::make_tuple(source, look, column, row);
    auto known = made_.find(key);
    if (known != made_.end()) {
        *tile = known->second;
        return true;
    }
    if (!NewTile(tile)) return false;
    FillTile(*tile, source, source, look, column, row);
    // FillTile sets only pixels and obstruction. Each piece of a larger tile gets the same name
    // and flag.
    map_->tileset.GetTile(*tile).name = s.name;
    map_->tileset.GetTile(*tile).tile_flag = s.tile_flag;
    made_[key] = *tile;
    return true;
}

// A Tiled animation as a ring of tiles, each showing one frame for its
// duration. Its first tile is the animated tile's own where it has one (its
// own pixels are never shown by Tiled); a frame's tile serves as it is only
// where nothing else shows it, else the frame gets a tile of its own.
bool Importer::Chain(int source, const TileLook& look, int column, int row, const std::string& where, int* head) {
    const auto key = std::make_tuple(source, look, column, row);
    auto known = made_.find(key);
    if (known != made_.end()) {
        *head = known->second;
        return true;
    }
    const SourceTile& animated = sources_[static_cast<size_t>(source)];
    const std::vector<std::pair<int, int>> frames = animated.frames;
    // Frames must match the animated tile's size because one (column, row) cuts both the frame's
    // pixels and the animated tile's shapes.
    for (const auto& frame : frames) {
        const CSurface& image = sources_[static_cast<size_t>(frame.first)].image;
        if (image.GetWidth() != animated.image.GetWidth() || image.GetHeight() != animated.image.GetHeight())
            return FailAt(where.empty() ? animated.where : where,
                          "animates " + animated.where + " of " + Size(animated.image.GetWidth(), animated.image.GetHeight()) +
                              " pixels with " + sources_[static_cast<size_t>(frame.first)].where + " of " +
                              Size(image.GetWidth(), image.GetHeight()));
    }
    const bool plain = look.IsPlain() && animated.slot >= 0;
    std::vector<int> ring(frames.size());
    // Marks ring tiles that already belonged to a source, as opposed to those made here.
    std::vector<bool> own(frames.size(), false);
    for (size_t k = 0; k < frames.size(); ++k) {
        const int frame = frames[k].first;
        const SourceTile& shown = sources_[static_cast<size_t>(frame)];
        // The head is the animated tile's slot even when the first frame shows another tile; that
        // frame's pixels are drawn over it below.
        if (k == 0 && plain) {
            ring[k] = animated.slot;
            own[k] = true;
        } else if (plain && frame != source && shown.slot >= 0 && shown.frames.empty() && !shown.raw_links &&
                   !used_plain_[static_cast<size_t>(frame)] && !reused_[static_cast<size_t>(frame)]) {
            // A tile has one next_tile, so it can sit in one ring only: reused_ also gives a frame
            // that repeats within this animation a second tile. used_plain_ must cover every cell
            // before the first chain is built, or a still cell would start to animate.
            ring[k] = shown.slot;
            own[k] = true;
            reused_[static_cast<size_t>(frame)] = true;
        } else if (!NewTile(&ring[k])) {
            return false;
        }
    }
    // Links need the whole ring, so filling waits until each frame has its tile. A ring of {4, 9,
    // 10} links 4 to 9, 9 to 10 and 10 back to 4; a single frame links to itself.
    for (size_t k = 0; k < frames.size(); ++k) {
        FillTile(ring[k], frames[k].first, source, look, column, row);
        CTile& tile = map_->tileset.GetTile(ring[k]);
        tile.animated = true;
        tile.next_tile = ring[(k + 1) % ring.size()];
        tile.delay = DelayOfDuration(frames[k].second, options_.fps);
        // An own head already has its name and flag from ReadTile. Later tiles made for the ring
        // get neither.
        if (k == 0 && !own[k]) {
            tile.name = animated.name;
            tile.tile_flag = animated.tile_flag;
        }
    }
    // Cells with the same source, look and piece share this ring.
    made_[key] = ring[0];
    *head = ring[0];
    return true;
}

// Empty cells show a tile of no pixels, added after all other tiles.
bool Importer::AddEmptyTile() {
    int empty = 0;
    if (!NewTile(&empty)) return false;
    CTile& tile = map_->tileset.GetTile(empty);
    std::fill(tile.image.GetPixels(), tile.image.GetPixels() + tile_width_ * tile_height_, PixelRGBA{0, 0, 0, 0});
    tile.name = "empty";
    // Empty cells hold -1 until now, so the layers must already be built when this runs.
    for (CLayer& layer : map_->layers) layer.ReplaceTiles(-1, empty);
    return true;
}

}  // namespace tiled
