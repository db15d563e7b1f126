/*
 * Opens the font with FreeType, derives one baseline and line height from its scaled metrics, and
 * renders the 256 bytes in turn into cells of that height. Each glyph's bitmap is copied into its
 * cell as white pixels with coverage as alpha. The caller's characters are replaced only on full
 * success, but the missing list grows along the way and may hold entries after a failure.
 */
#include "tools/font/font_rendering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Copies a rendered glyph into the character cell with its baseline at
// baseline, clipped to the cell.
void PlaceGlyph(const FT_GlyphSlot glyph, bool monochrome, int baseline, CSurface* cell) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // bitmap_top counts upwards from the baseline, so with a baseline of 11 and a top of 8 the
        // first row lands at y = 3.
        const int y = baseline - glyph->bitmap_top + static_cast<int>(row);
        // Rows are pitch bytes apart, which can differ from the width because of padding.
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = glyph->bitmap_left + static_cast<int>(column);
            if (!cell->Contains(x, y)) continue;
            // One-bit rows hold eight pixels a byte, highest bit first: column 10 is bit 5 of byte
            // 1. A set bit becomes 255.
            const unsigned coverage =
                monochrome ? ((line[column / 8] >> (7 - column % 8)) & 1) * 255u : line[column];
            if (coverage == 0) continue;
            PixelRGBA& pixel = cell->GetPixels()[static_cast<size_t>(y) * cell->GetWidth() + x];
            pixel = PixelRGBA{255, 255, 255, static_cast<uint8_t>(std::max<unsigned>(pixel.alpha, coverage))};
        }
    }
}

}  // namespace

bool RenderFontCharacters(const std::string& font_path, const FontRendering& options, std::vector<CSurface>* out,
                          std::string* error, std::vector<int>* missing) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType could not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, font_path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        *error = "cannot open the font " + font_path;
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.pixel_size)) == 0;
    // Metrics are in 1/64 pixel. Ascender rounds up and descender down, so neither loses a partial
    // row: 650 gives 11, -150 gives -3, and the line height is 14.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);  // negative
    const int line_height = ascender - descender;
    const FT_Int32 load_flags = FT_LOAD_RENDER | (options.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);

    std::vector<CSurface> characters(256);
    for (int code = 0; ok && code < 256; ++code) {
        const uint32_t point = options.charset->code_points[static_cast<size_t>(code)];
        if (point == 0) {
            // No width, but the full line height, so all characters agree in height.
            characters[static_cast<size_t>(code)] = CSurface(0, line_height);
            continue;
        }
        // Index 0 is the font's missing-glyph box. The byte is only noted here; the load below
        // still draws the box.
        if (missing && FT_Get_Char_Index(face, point) == 0) missing->push_back(code);
        if (FT_Load_Char(face, point, load_flags) != 0) {
            *error = "cannot render character " + std::to_string(code);
            ok = false;
            break;
        }
        // Rounded to the nearest pixel: 420/64 is about 6.6 and gives 7.
        const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        CSurface cell(std::max(advance, 0), line_height);
        PlaceGlyph(face->glyph, options.monochrome, ascender, &cell);
        characters[static_cast<size_t>(code)] = std::move(cell);
    }
    // Of the failures that reach this point, only the sizing one has set no message.
    if (!ok && error->empty()) *error = "cannot size the font";
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (ok) *out = std::move(characters);
    return ok;
}
