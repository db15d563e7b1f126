/*
 * Turns a sheet picture into a spriteset and back, and a sheet layout into manifest text and back.
 * Import cuts out cells, stores equal ones once and lets frames refer to them by number; export
 * copies each frame's image into its place in the grid. The layout carries what pixels cannot
 * tell: cell size, base, direction names and delays. Functions that can fail build their result in
 * a local, so the caller's output is replaced only on success.
 */
#include "tools/spriteset/sprite_sheet.h"

#include "tools/common/tool_files.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace {

// A spriteset counts its images in 16 bits.
constexpr size_t kMaxSpritesetImages = 65535;

// Column and row count cells, and the cell must lie inside the sheet. Pixels are copied line by
// line because a sheet line can be longer than a cell line: with 16x32 cells on a sheet 64 wide,
// column 2 of row 1 starts at pixel 32 * 64 + 32 = 2080.
CSurface Cell(const CSurface& sheet, int column, int row, int width, int height) {
    CSurface cell(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(cell.GetPixels() + static_cast<size_t>(y) * width,
                    sheet.GetPixels() + static_cast<size_t>(row * height + y) * sheet.GetWidth() + column * width,
                    sizeof(PixelRGBA) * static_cast<size_t>(width));
    return cell;
}

}  // namespace

// Works in two passes, because Create needs the number of different images: the first fills images
// and indices, the second hands them to the spriteset.
bool SpritesetFromSheet(const CSurface& sheet, const SheetLayout& layout, CSpriteset* out, std::string* error) {
    const int w = layout.frame_width, h = layout.frame_height;
    // This comes first since a width or height of 0 would make the remainders below divide by
    // zero.
    if (w < 1 || h < 1 || w > kMaxFrameSize || h > kMaxFrameSize) {
        *error = "frame size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1x1 to 4096x4096";
        return false;
    }
    // A 64x64 sheet with 16x32 cells gives 4 columns and 2 rows; one 70 wide is refused, as 6
    // pixels are left over.
    if (sheet.GetWidth() % w != 0 || sheet.GetHeight() % h != 0) {
        *error = "the sheet (" + std::to_string(sheet.GetWidth()) + "x" + std::to_string(sheet.GetHeight()) +
                 ") is not a whole number of " + std::to_string(w) + "x" + std::to_string(h) + " cells";
        return false;
    }
    const int columns = sheet.GetWidth() / w, rows = sheet.GetHeight() / h;
    if (layout.directions.empty()) {
        *error = "no directions given";
        return false;
    }
    // Fewer directions than rows are accepted; the rows left over at the bottom are not read.
    if (static_cast<int>(layout.directions.size()) > rows) {
        *error = std::to_string(layout.directions.size()) + " directions but the sheet has " + std::to_string(rows) +
                 " rows";
        return false;
    }
    std::vector<CSurface> images;
    // Images by a hash of their pixels, so that finding a cell's twin costs
    // the same however many images there are.
    std::unordered_multimap<size_t, int> by_pixels;
    // indices[d][f] is the image number of frame f in direction d, in step with layout.directions
    // and its delays.
    std::vector<std::vector<int>> indices;
    for (size_t row = 0; row < layout.directions.size(); ++row) {
        const SheetDirection& direction = layout.directions[row];
        if (direction.delays.empty() || static_cast<int>(direction.delays.size()) > columns) {
            *error = "direction '" + direction.name + "' has " + std::to_string(direction.delays.size()) +
                     " frames; the sheet has " + std::to_string(columns) + " columns";
            return false;
        }
        indices.emplace_back();
        for (size_t column = 0; column < direction.delays.size(); ++column) {
            CSurface cell = Cell(sheet, static_cast<int>(column), static_cast<int>(row), w, h);
            const size_t hash = std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(cell.GetPixels()), sizeof(PixelRGBA) * static_cast<size_t>(w) * h));
            // Different pixels can give the same hash, so a candidate's pixels are compared before
            // its number is reused; -1 means no twin was found.
            int index = -1;
            for (auto [at, end] = by_pixels.equal_range(hash); at != end && index < 0; ++at)
                if (images[static_cast<size_t>(at->second)] == cell) index = at->second;
            if (index < 0) {
                // Only a new image counts towards the limit, so a sheet may have more cells than
                // this if enough of them repeat.
                if (images.size() >= kMaxSpritesetImages) {
                    *error = "the sheet has more than " + std::to_string(kMaxSpritesetImages) + " different frames";
                    return false;
                }
                // Taken before the push, this is the position the cell is about to get. Cells A,
                // B, A yield the numbers 0, 1, 0 and two images.
                index = static_cast<int>(images.size());
                by_pixels.emplace(hash, index);
                images.push_back(std::move(cell));
            }
            indices.back().push_back(index);
        }
    }
    CSpriteset spriteset;
    if (!spriteset.Create(w, h, static_cast<int>(images.size()), static_cast<int>(layout.directions.size()), 0)) {
        *error = "cannot make a spriteset of that size";
        return false;
    }
    for (size_t i = 0; i < images.size(); ++i) spriteset.SetImage(static_cast<int>(i), images[i]);
    for (size_t d = 0; d < layout.directions.size(); ++d) {
        const SheetDirection& direction = layout.directions[d];
        spriteset.SetDirectionName(static_cast<int>(d), direction.name);
        for (size_t f = 0; f < direction.delays.size(); ++f)
            spriteset.InsertFrame(static_cast<int>(d), static_cast<int>(f),
                                  SpriteFrame{indices[d][f], direction.delays[f]});
    }
    SpriteBase base = layout.has_base ? layout.base : SpriteBase{0, 0, w - 1, h - 1};
    // ReadManifest accepts corners up to 65535 without looking at the frame size, so they are held
    // against it here. Equal corners pass and make a base of one pixel.
    if (base.x1 < 0 || base.y1 < 0 || base.x2 >= w || base.y2 >= h || base.x1 > base.x2 || base.y1 > base.y2) {
        // The base includes its right and bottom pixels, so a 16-pixel-wide
        // frame takes x from 0 to 15.
        *error = "the base " + std::to_string(base.x1) + "," + std::to_string(base.y1) + "," + std::to_string(base.x2) + "," +
                 std::to_string(base.y2) + " lies outside the frame: in a " + std::to_string(w) + "x" + std::to_string(h) +
                 " frame X1 and X2 take 0 to " + std::to_string(w - 1) + ", Y1 and Y2 0 to " + std::to_string(h - 1) +
                 " (the base includes its right and bottom pixels), X1 <= X2 and Y1 <= Y2";
        return false;
    }
    spriteset.SetBase(base);
    spriteset.CopyBaseToUnscaled();
    *out = std::move(spriteset);
    return true;
}

// An image shared by several frames is drawn once for each of them, and an image no frame uses is
// left out. Importing the result may therefore number the images differently.
bool SheetFromSpriteset(const CSpriteset& spriteset, CSurface* sheet, SheetLayout* layout, std::string* error) {
    const int w = spriteset.GetFrameWidth(), h = spriteset.GetFrameHeight();
    int columns = 0;
    for (int d = 0; d < spriteset.GetNumDirections(); ++d) columns = std::max(columns, spriteset.GetNumFrames(d));
    const int rows = spriteset.GetNumDirections();
    // The cast stands on the first factor so that the whole product is computed in 64 bits: 100
    // columns by 8 rows of 4096x4096 frames is 13,421,772,800 pixels, too many for a 32-bit int.
    if (columns == 0 || rows == 0 || static_cast<long long>(columns) * w * rows * h > (1LL << 28)) {
        *error = "the spriteset has no frames or its sheet would be too large";
        return false;
    }
    CSurface out(columns * w, rows * h);
    SheetLayout result;
    result.frame_width = w;
    result.frame_height = h;
    result.has_base = true;
    result.base = spriteset.GetUnscaledBase();
    for (int d = 0; d < rows; ++d) {
        SheetDirection direction{spriteset.GetDirectionName(d), {}};
        for (int f = 0; f < spriteset.GetNumFrames(d); ++f) {
            // The copy takes w by h pixels from the image, so it relies on images having the
            // spriteset's frame size.
            const CSurface& image = spriteset.GetImage(spriteset.GetFrameIndex(d, f));
            for (int y = 0; y < h; ++y)
                std::memcpy(out.GetPixels() + static_cast<size_t>(d * h + y) * out.GetWidth() + f * w,
                            image.GetPixels() + static_cast<size_t>(y) * w, sizeof(PixelRGBA) * static_cast<size_t>(w));
            direction.delays.push_back(spriteset.GetFrameDelay(d, f));
        }
        result.directions.push_back(std::move(direction));
    }
    *sheet = std::move(out);
    *layout = std::move(result);
    return true;
}

std::string WriteManifest(const SheetLayout& layout) {
    std::ostringstream text;
    text << "frame " << layout.frame_width << "x" << layout.frame_height << "\n";
    // Leaving the line out keeps has_base false when the text is read back, which selects the
    // whole frame.
    if (layout.has_base)
        text << "base " << layout.base.x1 << " " << layout.base.y1 << " " << layout.base.x2 << " " << layout.base.y2
             << "\n";
    for (const SheetDirection& direction : layout.directions) {
        text << "direction " << direction.name;
        for (int delay : direction.delays) text << " " << delay;
        text << "\n";
    }
    return text.str();
}

// The first word and the number of words together choose the kind of line. Lines may come in any
// order; a second frame or base line replaces the first, while direction lines add up. A text
// without directions is accepted here and refused by SpritesetFromSheet.
bool ReadManifest(const std::string& text, SheetLayout* layout, std::string* error) {
    SheetLayout result;
    std::istringstream lines(text);
    std::string line;
    // Blank lines are skipped but still counted, so the number in a message matches the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) word.push_back(w);
        if (word.empty()) continue;
        std::string where = "line " + std::to_string(number) + ": ";
        int values[4] = {};
        if (word[0] == "frame" && word.size() == 2) {
            size_t x = word[1].find('x');
            // The test for a missing x must come first, as the substr calls need its position. In
            // 16x32 it is 2, which leaves 16 and 32.
            if (x == std::string::npos || !ParseIntInRange(word[1].substr(0, x), 1, kMaxFrameSize, &values[0]) ||
                !ParseIntInRange(word[1].substr(x + 1), 1, kMaxFrameSize, &values[1])) {
                *error = where + "the frame size must be WIDTHxHEIGHT, 1 to 4096 each";
                return false;
            }
            result.frame_width = values[0];
            result.frame_height = values[1];
        } else if (word[0] == "base" && word.size() == 5) {
            for (int i = 0; i < 4; ++i)
                if (!ParseIntInRange(word[static_cast<size_t>(i) + 1], 0, 65535, &values[i])) {
                    *error = where + "the base needs four numbers from 0 to 65535";
                    return false;
                }
            result.has_base = true;
            result.base = SpriteBase{values[0], values[1], values[2], values[3]};
        } else if (word[0] == "direction" && word.size() >= 3) {
            SheetDirection direction{word[1], {}};
            for (size_t i = 2; i < word.size(); ++i) {
                if (!ParseIntInRange(word[i], 0, 65535, &values[0])) {
                    *error = where + "frame delays are numbers from 0 to 65535";
                    return false;
                }
                direction.delays.push_back(values[0]);
            }
            result.directions.push_back(std::move(direction));
        } else {
            *error = where + "expected 'frame WxH', 'base X1 Y1 X2 Y2' or 'direction NAME DELAY...'";
            return false;
        }
    }
    // An accepted frame line sets at least 1, so 0 can only mean there was none.
    if (result.frame_width == 0) {
        *error = "the manifest has no 'frame' line";
        return false;
    }
    *layout = std::move(result);
    return true;
}
