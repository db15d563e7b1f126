// Renders an outline font into the characters of a bitmap font.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "tools/font/font_charset.h"

struct FontRendering {
    int pixel_size = 11;
    // Hinted one-bit glyphs: crisp at small sizes. Otherwise hinted
    // grey-level glyphs.
    bool monochrome = false;
    // Which character each byte shows; bytes it leaves empty become
    // characters of no width.
    const FontCharset* charset = FindFontCharset("latin1");
};

// 256 characters indexed by byte, each the charset's character for that byte
// (by default printable ASCII and Latin-1: bytes 160-255 are the Unicode
// characters of the same number); the bytes the charset leaves empty are
// characters of no width. Every character has the line height; pixels are
// white with the glyph's coverage as alpha. Bytes whose character the font
// does not have (drawn as its missing-glyph box) go into *missing when it is
// given. False with *error on failure.
bool RenderFontCharacters(const std::string& font_path, const FontRendering& options, std::vector<CSurface>* out,
                          std::string* error, std::vector<int>* missing = nullptr);
