// Renders an outline font into the characters of a bitmap font.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/surface.h"

struct FontRendering {
    int pixel_size = 11;
    // Hinted one-bit glyphs: crisp at small sizes. Otherwise hinted
    // grey-level glyphs.
    bool monochrome = false;
};

// 256 characters indexed by byte: printable ASCII and Latin-1 (bytes 160-255
// are the Unicode characters of the same number); the control bytes are empty
// characters of no width. Every character has the line height; pixels are
// white with the glyph's coverage as alpha. False with *error on failure.
bool RenderFontCharacters(const std::string& font_path, const FontRendering& options, std::vector<CSurface>* out,
                          std::string* error);
