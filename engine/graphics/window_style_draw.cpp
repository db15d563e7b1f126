// Drawing a window on the screen: background, the four edges tiled along the
// sides, then the four corners.
//
// The inner rectangle may be as large as the int range, so its edges are
// computed in 64 bits, only tiles that can reach the screen are drawn, and
// what is handed to the driver is kept within a range it can add to.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/window_style.h"

namespace {

// Far enough out that nothing placed there reaches a screen, near enough that
// the driver can add an image size or a rectangle size to it.
constexpr int64_t kFar = int64_t(1) << 30;
int Placed(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kFar, kFar - 1)); }

// A rectangle of any size; sizes may be negative.
struct Area {
    int64_t x, y, w, h;
};

// The area as the driver takes it: both ends placed (a negative size stays
// negative, ending where the area ends).
void ToDriver(const Area& a, int* x, int* y, int* w, int* h) {
    *x = Placed(a.x);
    *y = Placed(a.y);
    *w = Placed(a.x + a.w) - *x;
    *h = Placed(a.y + a.h) - *y;
}

// One piece, plain or under the mask.
void Blit(DriverImage image, int64_t x, int64_t y, const PixelRGBA* mask) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (mask != nullptr) {
        driver.BlitImageMask(image, Placed(x), Placed(y), BLEND, *mask, MULTIPLY);
    } else {
        driver.BlitImage(image, Placed(x), Placed(y), BLEND);
    }
}

void Stretch(DriverImage image, const int x[4], const int y[4], const PixelRGBA* mask) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (mask != nullptr) {
        driver.TransformBlitImageMask(image, x, y, BLEND, *mask, MULTIPLY);
    } else {
        driver.TransformBlitImage(image, x, y, BLEND);
    }
}

// Whole-image tiles collected for the driver's BlitImageRegions, drawn in the
// order they were added. Once the driver refuses a batch (it draws nothing
// then), the batch's tiles are drawn one by one and Add returns false for the
// rest, which the caller draws itself.
class RegionBatch {
public:
    RegionBatch(DriverImage image, const PixelRGBA* mask)
        : image_(image), mask_(mask != nullptr ? *mask : PixelRGBA{255, 255, 255, 255}), masked_(mask != nullptr),
          usable_(GetVideoDriver().BlitImageRegions != nullptr) {}
    RegionBatch(const RegionBatch&) = delete;
    RegionBatch& operator=(const RegionBatch&) = delete;

    bool Add(int64_t w, int64_t h, int64_t x, int64_t y) {
        if (!usable_) return false;
        regions_.push_back(ImageRegion{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), Placed(x), Placed(y)});
        if (regions_.size() == kBatch) Flush();
        return true;
    }

    void Flush() {
        if (regions_.empty()) return;
        if (!GetVideoDriver().BlitImageRegions(image_, regions_.data(), static_cast<int>(regions_.size()), mask_)) {
            usable_ = false;
            for (const ImageRegion& r : regions_) Blit(image_, r.x, r.y, masked_ ? &mask_ : nullptr);
        }
        regions_.clear();
    }

private:
    static constexpr size_t kBatch = 1024;
    DriverImage image_;
    PixelRGBA mask_;
    bool masked_;
    bool usable_;
    std::vector<ImageRegion> regions_;
};

// The tiles first .. last of size t from start, the last being count, that
// meet [0, screen) and the strip [start, start + length): whole tiles are
// drawn from index count back to 0, but only these can show.
void VisibleTiles(int64_t start, int64_t length, int64_t t, int64_t count, int64_t screen, int64_t* first,
                  int64_t* last) {
    *first = 0;
    *last = count;
    // A strip of no length draws tile 0 alone (and clips it); nothing to trim.
    if (length <= 0) return;
    const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(start + length, screen);
    if (from >= to) {
        *first = 1;
        *last = 0;
        return;
    }
    // Tile i covers [start + i·t, start + (i + 1)·t).
    auto floor_div = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    *first = std::max<int64_t>(*first, floor_div(from - start, t));
    *last = std::min<int64_t>(*last, floor_div(to - start - 1, t));
}

// Tiles of tw × th over the area, clipped to the area (which replaces the
// clipping rectangle in force while they are drawn). Whole tiles are drawn
// from the far end back to the start, so only the last one is cut. Tiles of
// no size draw nothing.
void Tile(DriverImage image, int64_t tw, int64_t th, const Area& area, bool across, bool down,
          const PixelRGBA* mask) {
    if (tw <= 0 || th <= 0) return;
    const VideoDriverTable& driver = GetVideoDriver();
    int cx, cy, cw, ch;
    driver.GetClippingRectangle(&cx, &cy, &cw, &ch);
    int x, y, w, h;
    ToDriver(area, &x, &y, &w, &h);
    driver.SetClippingRectangle(x, y, w, h);
    int64_t first_column, last_column, first_row, last_row;
    VisibleTiles(area.x, area.w, tw, across ? area.w / tw : 0, GetScreenWidth(), &first_column, &last_column);
    VisibleTiles(area.y, area.h, th, down ? area.h / th : 0, GetScreenHeight(), &first_row, &last_row);
    // The driver draws runs of whole-image regions as one draw where it can;
    // a run is cut into batches so that a huge tiled area needs no more
    // memory than one batch. Tiles do not overlap, so a failed batch (the
    // driver cannot draw regions) is simply drawn tile by tile.
    RegionBatch batch(image, mask);
    for (int64_t i = last_column; i >= first_column; --i) {
        for (int64_t j = last_row; j >= first_row; --j) {
            if (!batch.Add(tw, th, area.x + i * tw, area.y + j * th)) Blit(image, area.x + i * tw, area.y + j * th, mask);
        }
    }
    batch.Flush();
    driver.SetClippingRectangle(cx, cy, cw, ch);
}

}  // namespace

void CWindowStyle::DrawWindow(int x, int y, int w, int h, const PixelRGBA* mask) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (!HasImages() || !driver.BlitImage) return;
    const CSurface* b = bitmaps_;

    const Area inner{x, y, w, h};
    const Area back{inner.x - offsets_[OFFSET_LEFT], inner.y - offsets_[OFFSET_TOP],
                    inner.w + offsets_[OFFSET_LEFT] + offsets_[OFFSET_RIGHT],
                    inner.h + offsets_[OFFSET_TOP] + offsets_[OFFSET_BOTTOM]};
    const CSurface& background = b[BACKGROUND];
    if (background_mode_ == TILED || background_mode_ == TILED_GRADIENT) {
        Tile(images_[BACKGROUND], background.GetWidth(), background.GetHeight(), back, true, true, mask);
    }
    if (background_mode_ == STRETCHED || background_mode_ == STRETCHED_GRADIENT) {
        const int left = Placed(back.x), right = Placed(back.x + back.w);
        const int top = Placed(back.y), bottom = Placed(back.y + back.h);
        const int xs[4] = {left, right, right, left};
        const int ys[4] = {top, top, bottom, bottom};
        Stretch(images_[BACKGROUND], xs, ys, mask);
    }
    if (background_mode_ == GRADIENT || background_mode_ == TILED_GRADIENT ||
        background_mode_ == STRETCHED_GRADIENT) {
        PixelRGBA colors[4];
        for (int i = 0; i < 4; ++i) colors[i] = mask != nullptr ? MaskGradientColor(gradient_[i], *mask) : gradient_[i];
        int gx, gy, gw, gh;
        ToDriver(back, &gx, &gy, &gw, &gh);
        driver.DrawGradientRectangle(gx, gy, gw, gh, colors);
    }

    const int64_t top_h = b[TOP].GetHeight(), bottom_h = b[BOTTOM].GetHeight();
    const int64_t left_w = b[LEFT].GetWidth(), right_w = b[RIGHT].GetWidth();
    Tile(images_[TOP], b[TOP].GetWidth(), top_h, Area{inner.x, inner.y - top_h, inner.w, top_h}, true, false, mask);
    Tile(images_[BOTTOM], b[BOTTOM].GetWidth(), bottom_h, Area{inner.x, inner.y + inner.h, inner.w, bottom_h}, true,
         false, mask);
    Tile(images_[LEFT], left_w, b[LEFT].GetHeight(), Area{inner.x - left_w, inner.y, left_w, inner.h}, false, true,
         mask);
    Tile(images_[RIGHT], right_w, b[RIGHT].GetHeight(), Area{inner.x + inner.w, inner.y, right_w, inner.h}, false,
         true, mask);

    Blit(images_[UPPER_LEFT], inner.x - b[UPPER_LEFT].GetWidth(), inner.y - b[UPPER_LEFT].GetHeight(), mask);
    Blit(images_[UPPER_RIGHT], inner.x + inner.w, inner.y - b[UPPER_RIGHT].GetHeight(), mask);
    Blit(images_[LOWER_RIGHT], inner.x + inner.w, inner.y + inner.h, mask);
    Blit(images_[LOWER_LEFT], inner.x - b[LOWER_LEFT].GetWidth(), inner.y + inner.h, mask);
}
