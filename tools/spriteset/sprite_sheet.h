// Sprite sheets and spritesets: a sheet holds one row of equally sized cells
// per direction, a cell per frame. Identical cells share one image of the
// spriteset. The manifest that goes with an exported sheet names the frame
// size, the base and each direction's frame delays:
//
//     frame 16x32
//     base 2 20 13 31
//     direction north 8 8 8 8
//     direction east 8 16
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "engine/map/spriteset.h"

struct SheetDirection {
    std::string name;
    std::vector<int> delays;  // one per frame: the first cells of the row
};

struct SheetLayout {
    int frame_width = 0;
    int frame_height = 0;
    std::vector<SheetDirection> directions;
    bool has_base = false;
    SpriteBase base;  // the whole frame when has_base is false
};

// The spriteset of a sheet laid out as described. False with the reason in
// *error when the sheet is not a whole number of cells, has too few rows or
// columns for the directions and frames, or a value is out of range.
bool SpritesetFromSheet(const CSurface& sheet, const SheetLayout& layout, CSpriteset* out, std::string* error);

// The sheet and layout of a spriteset: a row per direction, as wide as the
// direction with the most frames (cells beyond a row's frames transparent).
bool SheetFromSpriteset(const CSpriteset& spriteset, CSurface* sheet, SheetLayout* layout, std::string* error);

// The manifest text and its reader; the reader names the line that is wrong.
std::string WriteManifest(const SheetLayout& layout);
bool ReadManifest(const std::string& text, SheetLayout* layout, std::string* error);
