// Drawing in runs of regions of one driver image: an unturned layer (unscaled
// or scaled by whole factors) from the tileset's pages, persons from their
// spritesets' pages. The regions show the
// same pixels as the images of their own, so a driver that refuses regions
// gets those images drawn one by one instead.
#include <algorithm>

#include "engine/devices/video.h"
#include "engine/map/image_atlas.h"
#include "engine/map/map_renderer.h"
#include "engine/map/map_tile_cells.h"

namespace {

constexpr int kBlend = 0;
constexpr int kMultiply = 6;

bool IsOpaqueWhite(PixelRGBA c) { return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255; }

bool SameColor(PixelRGBA a, PixelRGBA b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

}  // namespace

void DrawTileImage(DriverImage image, int x, int y, int sw, int sh, bool scaled, PixelRGBA mask) {
    if (image == nullptr) return;
    const VideoDriverTable& driver = GetVideoDriver();
    const bool white = IsOpaqueWhite(mask);
    if (!scaled) {
        if (white) driver.BlitImage(image, x, y, kBlend);
        else driver.BlitImageMask(image, x, y, kBlend, mask, kMultiply);
        return;
    }
    const int xs[4] = {x, x + sw, x + sw, x};
    const int ys[4] = {y, y, y + sh, y + sh};
    if (white) driver.TransformBlitImage(image, xs, ys, kBlend);
    else driver.TransformBlitImageMask(image, xs, ys, kBlend, mask, kMultiply);
}

// The tiles of an unturned layer never overlap (scaled ones share edges, and
// a pixel on an edge belongs to one of them), so the order in which the
// cells reach the screen changes no pixel: all regions of one page go in one
// call, stretched when the layer is scaled.
void MapRenderer::DrawTileRegions(const MapView& view, int index, const LayerPlacement& p) {
    const CLayer& layer = view.map->layers[static_cast<size_t>(index)];
    const PixelRGBA mask = view.layer_states[static_cast<size_t>(index)].mask;
    const ImageAtlas& atlas = *view.tile_atlas;
    const size_t pages = static_cast<size_t>(atlas.GetNumPages());
    if (page_regions_.size() < pages) page_regions_.resize(pages);
    if (page_tiles_.size() < pages) page_tiles_.resize(pages);
    for (size_t page = 0; page < pages; ++page) {
        page_regions_[page].clear();
        page_tiles_[page].clear();
    }
    const int sw = p.tile_width;
    const int sh = p.tile_height;
    const bool scaled = sw != view.map->tileset.GetTileWidth() || sh != view.map->tileset.GetTileHeight();
    ForEachVisibleTile(view, layer, p, [&](int tile, int x, int y) {
        const ImageAtlas::Slot& slot = atlas.GetSlot(tile);
        if (slot.page == ImageAtlas::kInvisible) return;
        if (slot.page == ImageAtlas::kNotPacked) {
            DrawTileImage(view.tile_images[tile], x, y, sw, sh, scaled, mask);
            return;
        }
        const size_t page = static_cast<size_t>(slot.page);
        page_regions_[page].push_back(ImageRegion{slot.x, slot.y, slot.width, slot.height, x, y});
        page_tiles_[page].push_back(tile);
    });
    const VideoDriverTable& driver = GetVideoDriver();
    for (size_t page = 0; page < pages; ++page) {
        const std::vector<ImageRegion>& regions = page_regions_[page];
        if (regions.empty()) continue;
        const DriverImage image = atlas.GetPage(static_cast<int>(page));
        const int count = static_cast<int>(regions.size());
        if (scaled ? driver.BlitImageRegionsScaled(image, regions.data(), count, sw, sh, mask)
                   : driver.BlitImageRegions(image, regions.data(), count, mask))
            continue;
        const std::vector<int>& tiles = page_tiles_[page];
        for (size_t i = 0; i < regions.size(); ++i)
            DrawTileImage(view.tile_images[tiles[i]], regions[i].x, regions[i].y, sw, sh, scaled, mask);
    }
}

// Persons may overlap, so a run is only as long as the sorted draws that
// follow one another on one page, unturned, in one mask, either unscaled or
// scaled to one size by whole factors (which stretched regions draw as
// exactly as a transformed blit of the frame's own image).
size_t MapRenderer::DrawPersonRun(size_t first) {
    enum Kind { kAlone, kUnscaled, kStretched };
    const bool stretches = GetVideoDriver().BlitImageRegionsScaled != nullptr;
    const auto kind = [stretches](const PersonDraw& d) {
        if (d.page == nullptr || d.angle != 0) return kAlone;
        if (d.width == d.image_width && d.height == d.image_height) return kUnscaled;
        const ImageRegion& r = d.region;
        if (stretches && d.width >= r.width && d.height >= r.height && d.width % r.width == 0 &&
            d.height % r.height == 0)
            return kStretched;
        return kAlone;
    };
    const PersonDraw& head = draws_[first];
    const Kind head_kind = kind(head);
    if (head_kind == kAlone) {
        DrawPerson(head);
        return first + 1;
    }
    size_t end = first;
    run_.clear();
    while (end < draws_.size()) {
        const PersonDraw& d = draws_[end];
        if (kind(d) != head_kind || d.page != head.page || !SameColor(d.mask, head.mask)) break;
        if (head_kind == kStretched && (d.width != head.width || d.height != head.height)) break;
        ImageRegion region = d.region;
        region.x = d.x;
        region.y = d.y;
        run_.push_back(region);
        ++end;
    }
    const VideoDriverTable& driver = GetVideoDriver();
    const int count = static_cast<int>(run_.size());
    const bool drawn = head_kind == kUnscaled
                           ? driver.BlitImageRegions(head.page, run_.data(), count, head.mask)
                           : driver.BlitImageRegionsScaled(head.page, run_.data(), count, head.width, head.height,
                                                           head.mask);
    if (!drawn) {
        for (size_t i = first; i < end; ++i) DrawPerson(draws_[i]);
    }
    return end;
}
