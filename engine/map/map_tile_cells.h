// The visible cells of an unturned layer, row by row from the placement's
// first cell, with the lookup wrapping at the layer's edges, and how one
// tile of such a layer is drawn from an image of its own.
#pragma once

#include "engine/map/map.h"
#include "engine/map/map_renderer.h"

// The tile image at (x, y), unscaled or stretched onto sw × sh, tinted by a
// mask other than opaque white (map_renderer_runs.cpp).
void DrawTileImage(DriverImage image, int x, int y, int sw, int sh, bool scaled, PixelRGBA mask);

// Calls draw(tile, x, y) for every visible cell holding a tile index the
// tileset has, with the tile shown for it now (its animation frame) and the
// screen position of the cell's top-left corner.
template <typename Draw>
void ForEachVisibleTile(const MapView& view, const CLayer& layer, const LayerPlacement& p, Draw&& draw) {
    const int width = layer.GetWidth();
    const int height = layer.GetHeight();
    const int* tiles = layer.GetTiles().data();
    const int* shown = view.shown_tiles;
    const unsigned num_tiles = static_cast<unsigned>(view.num_tiles);
    const int first_column = static_cast<int>(p.first_column % width);
    int row = static_cast<int>(p.first_row % height);
    for (int r = 0; r < p.rows; ++r) {
        const int y = p.first_y + r * p.tile_height;
        const int* cells = tiles + static_cast<size_t>(row) * static_cast<size_t>(width);
        int column = first_column;
        for (int c = 0; c < p.columns; ++c) {
            const int cell = cells[column];
            if (++column == width) column = 0;
            if (static_cast<unsigned>(cell) >= num_tiles) continue;
            draw(shown[cell], p.first_x + c * p.tile_width, y);
        }
        if (++row == height) row = 0;
    }
}
