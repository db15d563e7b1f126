/*
 * Places the tile layers of a map on the screen and draws them, along with the persons standing on
 * them, through the driver's function table. PlaceLayer turns camera, scale, scrolling and
 * parallax into a LayerPlacement; the tile routines walk the grid it describes, and the persons
 * reuse its offsets so that they stay on their layer. For persons, DrawPersons gathers entries in
 * the shared draws_ buffer, sorts them by depth and hands them on in runs. That buffer is refilled
 * on each call, so one pass must finish before the next begins. Input that cannot be drawn, such
 * as a non-finite scale, a missing image or a cell out of range, is skipped without an error.
 */
#include "engine/map/map_renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/devices/video.h"
#include "engine/map/image_atlas.h"
#include "engine/map/map_tile_cells.h"
#include "engine/map/person.h"
#include "engine/map/spriteset_resource.h"

namespace {

constexpr int kBlend = 0;
constexpr int kMultiply = 6;
// A scaled tile larger than this cannot be placed in screen coordinates.
constexpr double kMaxScaledTile = 1 << 24;
// Products of speeds, factors and counters are cut to this before they are
// turned into integers, so that no conversion overflows.
constexpr double kPositionLimit = 4503599627370496.0;  // 2^52
// Screen positions of persons stay well inside int.
constexpr int64_t kScreenLimit = 1 << 29;
// The repetitions of persons on a repeating map drawn per layer at most: a
// layer scaled down to a pixel would otherwise repeat a person on every one.
constexpr size_t kMaxPersonDraws = 1 << 18;

// Multiplying by opaque white changes no pixel, so callers can use the driver calls that take no
// mask, or draw nothing at all.
bool IsOpaqueWhite(PixelRGBA c) { return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255; }

// True for 1, 2, 3 and so on up to 64; false for 0.5 or 1.5. NaN fails the first comparison and so
// counts as not whole.
bool IsWholeScale(double scale) { return scale >= 1 && scale <= 64 && scale == std::floor(scale); }

int64_t Trunc64(double value) {
    // NaN has to be caught before the clamp, which cannot order it, because converting it to an
    // integer is undefined. Infinities are finite after the clamp, and fractions are cut toward
    // zero, so -1.5 gives -1.
    if (std::isnan(value)) return 0;
    value = std::max(-kPositionLimit, std::min(kPositionLimit, value));
    return static_cast<int64_t>(value);
}

int ClampToScreen(int64_t value) { return static_cast<int>(std::max(-kScreenLimit, std::min(kScreenLimit, value))); }

int64_t PositiveMod(int64_t value, int64_t modulus) {
    // The % operator keeps the sign of the dividend: -3 % 10 is -3, which becomes 7 here. The
    // modulus must be positive.
    const int64_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Integer division rounds toward zero, so an inexact quotient of operands with different signs
    // is one too high: -85 / 320 gives 0 and is lowered to -1. The divisor must not be zero.
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// The layer offset along one axis: a map no larger than the screen starts at
// its top-left corner; a larger one follows the camera and stops at the map
// edges unless it repeats.
int64_t AxisOffset(int64_t map_size, int screen_size, int64_t half, int64_t camera, bool repeat) {
    // PlaceLayer adds camera - half to the result to get the map position at the screen's edge, so
    // half - camera means position 0. With a map of 1000, a screen of 320 (half 160) and the
    // camera at 950, the last case gives -110, and -110 - 160 + 950 = 680 = 1000 - 320, the
    // furthest the view may go. The size test comes first, so a small map is pinned even when it
    // repeats.
    if (map_size <= screen_size) return half - camera;
    if (repeat) return 0;
    if (camera < half) return half - camera;
    if (camera > map_size - half) return map_size - half - camera;
    return 0;
}

// Where the spriteset's pages hold the image a person is drawn with, when
// the driver draws regions.
void FindSpritesetRegion(const SpritesetResource& resource, int image_index, bool mirrored, DriverImage* page,
                         ImageRegion* region) {
    // On each early return page and region keep the caller's values; AddPerson passes a null page,
    // which marks a draw without a region. Only the upper bound of image_index is tested below, so
    // the caller must have rejected negative ones.
    if (GetVideoDriver().BlitImageRegions == nullptr) return;
    const ImageAtlas* atlas = resource.GetAtlas(mirrored);
    if (atlas == nullptr || image_index >= atlas->GetNumSlots()) return;
    const ImageAtlas::Slot& slot = atlas->GetSlot(image_index);
    if (slot.page < 0) return;
    *page = atlas->GetPage(slot.page);
    *region = ImageRegion{slot.x, slot.y, slot.width, slot.height, 0, 0};
}

}  // namespace

void RotatedRectangleCorners(double x, double y, double w, double h, double angle, int xs[4], int ys[4]) {
    // The corners lie at distance r from the centre, and t is the angle between straight up and
    // the top-right corner. A 6 by 8 rectangle has r = 5, r sin t = 3 and r cos t = 4, so at angle
    // 0 the corners fall 3 to the side and 4 above or below the centre. They come out as top-left,
    // top-right, bottom-right, bottom-left; DrawPerson fills its unturned corners in the same
    // order.
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    const double r = std::sqrt(w * w + h * h) / 2;
    const double t = std::atan(w / h);
    const double angles[4] = {angle - t, angle + t, angle + M_PI - t, angle + t + M_PI};
    for (int i = 0; i < 4; ++i) {
        xs[i] = static_cast<int>(cx + r * std::sin(angles[i]));
        ys[i] = static_cast<int>(cy - r * std::cos(angles[i]));
    }
}

LayerPlacement MapRenderer::PlaceLayer(const MapView& view, int index) {
    LayerPlacement p;
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    const LayerState& state = view.layer_states[static_cast<size_t>(index)];
    const double sw_exact = view.map->tileset.GetTileWidth() * state.scale_x;
    const double sh_exact = view.map->tileset.GetTileHeight() * state.scale_y;
    // A scaled tile under one pixel would be cut to 0 and then used as a divisor below. The upper
    // limit also keeps the products with layer and map sizes inside 64 bits.
    const bool sizes_ok = std::isfinite(sw_exact) && std::isfinite(sh_exact) && sw_exact >= 1 && sh_exact >= 1 &&
                          sw_exact <= kMaxScaledTile && sh_exact <= kMaxScaledTile;
    // Tiles take whole pixels: 16 scaled by 1.1 is 17.6 and becomes 17. The map size below is
    // built from the same cut value, so the map edges agree with the tile grid.
    const int64_t sw = sizes_ok ? static_cast<int64_t>(sw_exact) : 0;
    const int64_t sh = sizes_ok ? static_cast<int64_t>(sh_exact) : 0;
    const int64_t hw = view.screen_width / 2;
    const int64_t hh = view.screen_height / 2;
    const int64_t camera_x = view.camera_x;
    const int64_t camera_y = view.camera_y;
    const bool repeat = view.map->repeat_map;

    // The offsets are set before any early return because persons are placed with them even when
    // the tiles cannot be drawn. With unusable sizes the map counts as 0 pixels wide and is pinned
    // to the screen's corner.
    p.offset_x = AxisOffset(view.map_width * sw, view.screen_width, hw, camera_x, repeat);
    p.offset_y = AxisOffset(view.map_height * sh, view.screen_height, hh, camera_y, repeat);
    if (!sizes_ok || layer.GetWidth() < 1 || layer.GetHeight() < 1) return p;

    int64_t px = 0;
    int64_t py = 0;
    if (layer.parallax) {
        if (!std::isfinite(layer.scroll_x) || !std::isfinite(layer.scroll_y) || !std::isfinite(layer.parallax_x) ||
            !std::isfinite(layer.parallax_y))
            return p;
        const double counter = static_cast<double>(state.frame_counter);
        // The bracketed sum is the map position at the screen's left edge. At 200 with a factor of
        // 0.5, px is 100 and sx below becomes 100, so the layer moves at half the camera's speed.
        // A scroll speed of 0.5 after 10 updates adds 5 to px and shifts the tiles 5 pixels right.
        // Both terms are limited by Trunc64, so their difference cannot overflow.
        px = Trunc64(layer.scroll_x * counter) -
             Trunc64(static_cast<double>(p.offset_x - hw + camera_x) * (layer.parallax_x - 1.0));
        py = Trunc64(layer.scroll_y * counter) -
             Trunc64(static_cast<double>(p.offset_y - hh + camera_y) * (layer.parallax_y - 1.0));
    }

    // The map position at the screen's top-left corner, brought to the
    // layer's first repetition when it lies before it.
    int64_t sx = p.offset_x - px - hw + camera_x;
    int64_t sy = p.offset_y - py - hh + camera_y;
    // A negative position would give a negative remainder and thus a gap before the first tile.
    // With 10 tiles of 16 pixels, -5 becomes 155, which is column 9 with first_x = -11. Positions
    // beyond the layer's end stay as they are, so first_column may exceed the layer's width.
    if (sx < 0) sx = PositiveMod(sx, layer.GetWidth() * sw);
    if (sy < 0) sy = PositiveMod(sy, layer.GetHeight() * sh);

    p.tile_width = static_cast<int>(sw);
    p.tile_height = static_cast<int>(sh);
    p.first_column = sx / sw;
    p.first_row = sy / sh;
    p.first_x = -static_cast<int>(sx % sw);
    p.first_y = -static_cast<int>(sy % sh);
    // The division drops a partial tile, and the first tile may itself be partly off the screen,
    // hence two more. For a width of 330, tiles of 16 and first_x = -15, 22 columns reach to 337,
    // while 21 would stop at 321.
    p.columns = static_cast<int>(view.screen_width / sw + 2);
    p.rows = static_cast<int>(view.screen_height / sh + 2);
    // With no more columns and rows than the layer has, the grid cannot cover a cell twice on a
    // layer that does not wrap.
    if (!repeat && !layer.parallax) {
        p.columns = std::min(p.columns, layer.GetWidth());
        p.rows = std::min(p.rows, layer.GetHeight());
    }
    p.drawable = true;
    return p;
}

LayerPlacement MapRenderer::DrawLayer(const MapView& view, int index, bool reflection) {
    const LayerPlacement placement = PlaceLayer(view, index);
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    // The placement is returned even when no tile is drawn: DrawLayerWithPersons still needs it
    // for the persons of a hidden layer and for the reflection pass.
    if (reflection || !layer.visible || !placement.drawable) return placement;
    if (view.layer_states[static_cast<size_t>(index)].angle != 0) {
        DrawRotatedTiles(view, index, placement);
    } else {
        DrawTiles(view, index, placement);
    }
    return placement;
}

void MapRenderer::DrawTiles(const MapView& view, int index, const LayerPlacement& p) {
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    const LayerState& state = view.layer_states[static_cast<size_t>(index)];
    const DriverImage* images = view.tile_images;
    const PixelRGBA mask = state.mask;
    if (images == nullptr || mask.alpha == 0) return;

    const VideoDriverTable& driver = GetVideoDriver();
    const bool plain = state.scale_x == 1.0 && state.scale_y == 1.0;
    // Stretched regions sample the texels a tile image of its own would
    // only when every texel covers whole pixels.
    const bool whole = IsWholeScale(state.scale_x) && IsWholeScale(state.scale_y);
    // Each region call is an optional driver entry, so the one that fits the scale must be
    // present. A scale of 1.5 takes the tile-by-tile path below even when an atlas exists.
    if (view.tile_atlas != nullptr &&
        (plain ? driver.BlitImageRegions != nullptr : whole && driver.BlitImageRegionsScaled != nullptr)) {
        DrawTileRegions(view, index, p);
        return;
    }
    ForEachVisibleTile(view, layer, p, [&](int tile, int x, int y) {
        DrawTileImage(images[tile], x, y, p.tile_width, p.tile_height, !plain, mask);
    });
}

// The visible grid turned about the screen centre: each tile's centre is
// turned by the layer angle and the tile drawn turned by the same angle about
// its own centre, so the tiles stay contiguous. The grid is widened to cover
// the screen's corners; a layer limited to its own cells stays so.
void MapRenderer::DrawRotatedTiles(const MapView& view, int index, const LayerPlacement& p) {
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    const LayerState& state = view.layer_states[static_cast<size_t>(index)];
    const DriverImage* images = view.tile_images;
    const PixelRGBA mask = state.mask;
    if (images == nullptr || mask.alpha == 0) return;

    const VideoDriverTable& driver = GetVideoDriver();
    const bool white = IsOpaqueWhite(mask);
    const int width = layer.GetWidth();
    const int height = layer.GetHeight();
    const double sw = p.tile_width;
    const double sh = p.tile_height;
    const double hw = view.screen_width / 2;
    const double hh = view.screen_height / 2;
    // Half the screen's diagonal is the furthest a visible point lies from the centre, so the grid
    // must reach that far on every side. For 320 by 240 the radius is 200; with 16-pixel tiles
    // that adds ceil(40 / 16) + 1 = 4 columns and ceil(80 / 16) + 1 = 6 rows at each end.
    const double radius = std::sqrt(hw * hw + hh * hh);
    const int extra_columns = static_cast<int>(std::ceil((radius - hw) / sw)) + 1;
    const int extra_rows = static_cast<int>(std::ceil((radius - hh) / sh)) + 1;
    int64_t c0 = -extra_columns, c1 = p.columns + extra_columns;
    int64_t r0 = -extra_rows, r1 = p.rows + extra_rows;
    // The ranges count from first_column and first_row, and their ends are exclusive. A layer 20
    // wide with first_column 5 is limited to -5 up to 15, its columns 0 to 19; without this the
    // wrap below would repeat cells outside the layer.
    if (!view.map->repeat_map && !layer.parallax) {
        c0 = std::max<int64_t>(c0, -p.first_column);
        c1 = std::min<int64_t>(c1, width - p.first_column);
        r0 = std::max<int64_t>(r0, -p.first_row);
        r1 = std::min<int64_t>(r1, height - p.first_row);
    }
    const double cosine = std::cos(state.angle);
    const double sine = std::sin(state.angle);
    const unsigned num_tiles = static_cast<unsigned>(view.num_tiles);
    int xs[4], ys[4];
    for (int64_t r = r0; r < r1; ++r) {
        const int64_t row = PositiveMod(p.first_row + r, height);
        const double dy = p.first_y + r * sh + sh / 2 - hh;
        for (int64_t c = c0; c < c1; ++c) {
            const int64_t column = PositiveMod(p.first_column + c, width);
            const int cell = layer.GetTiles()[static_cast<size_t>(row * width + column)];
            // A negative cell turns into a huge unsigned value, so this one comparison rejects
            // both ends before shown_tiles is indexed.
            if (static_cast<unsigned>(cell) >= num_tiles) continue;
            const DriverImage image = images[view.shown_tiles[cell]];
            if (image == nullptr) continue;
            const double dx = p.first_x + c * sw + sw / 2 - hw;
            // With y growing downward this turns clockwise, as RotatedRectangleCorners does. At a
            // quarter turn a tile 10 pixels right of the centre (dx = 10, dy = 0) lands 10 pixels
            // below it. If the two directions differed, neighbouring tiles would no longer meet.
            const double cx = hw + dx * cosine - dy * sine;
            const double cy = hh + dx * sine + dy * cosine;
            RotatedRectangleCorners(cx - sw / 2, cy - sh / 2, sw, sh, state.angle, xs, ys);
            if (white) driver.TransformBlitImage(image, xs, ys, kBlend);
            else driver.TransformBlitImageMask(image, xs, ys, kBlend, mask, kMultiply);
        }
    }
}

void MapRenderer::AddPerson(const MapView& view, const CPerson& person, int index, bool reflection,
                            const LayerPlacement& placement, int order) {
    if (person.spriteset == nullptr) return;
    const SpritesetResource& resource = *person.spriteset;
    const CSpriteset& spriteset = resource.GetSpriteset();
    const int image_index = spriteset.GetFrameIndex(person.direction_index, person.frame);
    // The frame lookup may yield an index without an image; such a person is left out of this
    // pass.
    if (image_index < 0 || image_index >= resource.GetNumImages()) return;
    const DriverImage image = reflection ? resource.GetMirroredImage(image_index) : resource.GetImage(image_index);
    if (image == nullptr) return;

    const int64_t bx = BaseCentre(person.base.x1, person.base.x2);
    const int64_t by = BaseCentre(person.base.y1, person.base.y2);
    const double hw = view.screen_width / 2;
    const double hh = view.screen_height / 2;
    // Subtracting the base centre puts that point of the image, not its corner, on the person's
    // position. With x 500, base centre 8, camera 480, layer offset 0 and half width 160 the image
    // starts at 172. The placement's offsets hold no scrolling or parallax shift, so persons do
    // not drift with such a layer.
    int64_t sx = Trunc64(person.offset_x + person.x - static_cast<double>(bx) - view.camera_x -
                         static_cast<double>(placement.offset_x) + hw);
    int64_t sy = Trunc64(person.offset_y + person.y - static_cast<double>(by) - view.camera_y -
                         static_cast<double>(placement.offset_y) + hh);
    // This undoes the subtraction of the base centre, so the mirrored image begins at the person's
    // y and extends downward from there.
    if (reflection) sy += by;

    // The initialisers follow the field order of PersonDraw, so both must change together.
    // Position and key are filled in below; the person's own size is where it is drawn, the
    // spriteset's the size of the image, and DrawPerson compares the two to decide on stretching.
    PersonDraw draw{0, 0, 0, order, person.frame_width, person.frame_height, spriteset.GetFrameWidth(),
                    spriteset.GetFrameHeight(), person.angle, image, person.mask, nullptr, ImageRegion{}};
    FindSpritesetRegion(resource, image_index, reflection, &draw.page, &draw.region);
    if (!view.map->repeat_map) {
        draw.x = ClampToScreen(sx);
        draw.y = ClampToScreen(sy);
        // Depth is the person's map y without offset_y, so shifting a person's image does not
        // change who stands in front.
        draw.key = static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, Trunc64(person.y))));
        draws_.push_back(draw);
        return;
    }

    // A repeating map shows the person at every repetition of its layer that
    // reaches the screen.
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    const LayerState& state = view.layer_states[static_cast<size_t>(index)];
    const int64_t lw = Trunc64(state.scale_x * view.map->tileset.GetTileWidth() * layer.GetWidth());
    const int64_t lh = Trunc64(state.scale_y * view.map->tileset.GetTileHeight() * layer.GetHeight());
    const int64_t fw = spriteset.GetFrameWidth();
    const int64_t fh = spriteset.GetFrameHeight();
    // A zero size would be a divisor in FloorDiv and would keep the loops below from advancing.
    if (lw <= 0 || lh <= 0) return;
    // Finds the first repetition whose right edge reaches the screen. With sx 700, a frame width
    // of 16 and a layer of 320 pixels, 715 / 320 gives 2 and x0 is 60. With sx -100 the quotient
    // is -1 and x0 is 220.
    const int64_t x0 = sx - lw * FloorDiv(sx + fw - 1, lw);
    const int64_t y0 = sy - lh * FloorDiv(sy + fh - 1, lh);
    for (int64_t y = y0; y < fh + view.screen_height; y += lh) {
        for (int64_t x = x0; x < fw + view.screen_width; x += lw) {
            // The limit counts the entries of all persons gathered in this pass, so once it is
            // reached later persons on the layer are dropped too.
            if (draws_.size() >= kMaxPersonDraws) return;
            draw.x = static_cast<int>(x);
            draw.y = static_cast<int>(y);
            // Each repetition needs its own depth, so the screen y is the key here instead of the
            // person's map y.
            draw.key = static_cast<int>(y);
            draws_.push_back(draw);
        }
    }
}

void MapRenderer::DrawPersons(const MapView& view, int index, bool reflection, const LayerPlacement& placement) {
    // Emptied before the null check so that no entries of an earlier pass remain; the vector keeps
    // its capacity for the next one.
    draws_.clear();
    if (view.persons == nullptr) return;
    int order = 0;
    for (const std::unique_ptr<CPerson>& person : *view.persons) {
        if (person->layer == index && person->visible) AddPerson(view, *person, index, reflection, placement, order);
        // Counted for skipped persons too, so order is the position in the whole list.
        ++order;
    }
    if (draws_.empty()) return;
    // Ordered by depth; equal depths keep the list order (the order field
    // makes the comparison total, so an unstable sort is stable here and
    // needs no buffer of its own).
    std::sort(draws_.begin(), draws_.end(), [](const PersonDraw& a, const PersonDraw& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });

    // Each run returns the index after its last draw, which must lie beyond i or the loop would
    // not end. Runs are taken in sorted order, so nearer persons cover those behind them.
    for (size_t i = 0; i < draws_.size();) i = DrawPersonRun(i);
}

void MapRenderer::DrawPerson(const PersonDraw& d) {
    const VideoDriverTable& driver = GetVideoDriver();
    const bool white = IsOpaqueWhite(d.mask);
    int xs[4], ys[4];
    // The corners come from the drawn size, so a turned person is stretched in the same call. Only
    // an unturned person at the image's own size can use the plain blit.
    if (d.angle != 0) {
        RotatedRectangleCorners(d.x, d.y, d.width, d.height, d.angle, xs, ys);
    } else if (d.width == d.image_width && d.height == d.image_height) {
        if (white) driver.BlitImage(d.image, d.x, d.y, kBlend);
        else driver.BlitImageMask(d.image, d.x, d.y, kBlend, d.mask, kMultiply);
        return;
    } else {
        xs[0] = d.x, ys[0] = d.y;
        xs[1] = d.x + d.width, ys[1] = d.y;
        xs[2] = d.x + d.width, ys[2] = d.y + d.height;
        xs[3] = d.x, ys[3] = d.y + d.height;
    }
    if (white) driver.TransformBlitImage(d.image, xs, ys, kBlend);
    else driver.TransformBlitImageMask(d.image, xs, ys, kBlend, d.mask, kMultiply);
}

void MapRenderer::DrawLayerWithPersons(const MapView& view, int index) {
    // Reflections go first, so the layer's tiles are drawn over them and the upright persons over
    // both. The two passes cannot be merged, because each DrawPersons call refills draws_.
    if (view.map->layers[static_cast<size_t>(index)].reflective) {
        const LayerPlacement reflected = DrawLayer(view, index, true);
        DrawPersons(view, index, true, reflected);
    }
    const LayerPlacement placement = DrawLayer(view, index, false);
    DrawPersons(view, index, false, placement);
}

void MapRenderer::DrawColorMask(const MapView& view, PixelRGBA color) {
    // The colour is painted over what is already on the screen, so this belongs after the layers
    // it is meant to tint. Opaque white stands for no mask here; painting it would hide the frame.
    if (IsOpaqueWhite(color)) return;
    GetVideoDriver().DrawRectangle(0, 0, view.screen_width, view.screen_height, color);
}
