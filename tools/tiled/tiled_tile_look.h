// How Tiled draws one tile in a cell: turned by the cell's flip flags and
// coloured by its layer's tint and opacity. Maps cannot flip or colour a
// tile, so such a cell gets tiles of its own whose pixels and obstruction
// segments are the drawn ones, cut into pieces of the grid's size where the
// tile is larger than the grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/graphics/surface.h"
#include "engine/map/obstruction_map.h"

// The flip flags of a cell, as the top bits of its global tile id.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
// Tiled's 120-degree turn, which only hexagonal maps use.
constexpr uint32_t kRotateHexagonal = 0x10000000u;
constexpr uint32_t kFlipMask = kFlipHorizontal | kFlipVertical | kFlipDiagonal;

struct TileLook {
    uint32_t flips = 0;  // kFlipHorizontal | kFlipVertical | kFlipDiagonal
    // Factors of red, green, blue and alpha: the tint, alpha times opacity.
    std::array<double, 4> colour{1, 1, 1, 1};

    bool IsPlain() const { return flips == 0 && colour == std::array<double, 4>{1, 1, 1, 1}; }
    bool operator<(const TileLook& o) const { return flips != o.flips ? flips < o.flips : colour < o.colour; }
};

// The size of a width x height image as the flags turn it.
void TurnedSize(uint32_t flips, int width, int height, int* turned_width, int* turned_height);

// The piece (column, row) of piece_width x piece_height pixels of the image
// as drawn with the look, written into *piece (already of that size).
void DrawPiece(const CSurface& image, const TileLook& look, int column, int row, CSurface* piece);

// A segment of an image of width x height as the flags turn it, cut to the
// piece (column, row) and given in its pixels; nothing when it misses the
// piece or shrinks to a point there.
std::optional<Segment> PieceSegment(const Segment& segment, uint32_t flips, int width, int height, int column, int row,
                                    int piece_width, int piece_height);
