// Drawing a window on the screen: background, the four edges tiled along the
// sides, then the four corners.
#include "engine/devices/video.h"
#include "engine/graphics/window_style.h"

namespace {

// One piece, plain or under the mask.
void Blit(DriverImage image, int x, int y, const PixelRGBA* mask) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (mask != nullptr) {
        driver.BlitImageMask(image, x, y, BLEND, *mask, MULTIPLY);
    } else {
        driver.BlitImage(image, x, y, BLEND);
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

// Tiles of tw × th over the area (x, y, w, h), clipped to the area (which
// replaces the clipping rectangle in force while they are drawn). Whole tiles
// are drawn from the far end back to the start, so only the last one is cut.
// Tiles of no size draw nothing.
void Tile(DriverImage image, int tw, int th, int x, int y, int w, int h, bool across, bool down,
          const PixelRGBA* mask) {
    if (tw <= 0 || th <= 0) return;
    const VideoDriverTable& driver = GetVideoDriver();
    int cx, cy, cw, ch;
    driver.GetClippingRectangle(&cx, &cy, &cw, &ch);
    driver.SetClippingRectangle(x, y, w, h);
    const int columns = across ? w / tw : 0;
    const int rows = down ? h / th : 0;
    for (int i = columns; i >= 0; --i) {
        for (int j = rows; j >= 0; --j) Blit(image, x + i * tw, y + j * th, mask);
    }
    driver.SetClippingRectangle(cx, cy, cw, ch);
}

}  // namespace

void CWindowStyle::DrawWindow(int x, int y, int w, int h, const PixelRGBA* mask) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (!HasImages() || !driver.BlitImage) return;
    const CSurface* b = bitmaps_;

    const int bx = x - offsets_[OFFSET_LEFT];
    const int by = y - offsets_[OFFSET_TOP];
    const int bw = w + offsets_[OFFSET_LEFT] + offsets_[OFFSET_RIGHT];
    const int bh = h + offsets_[OFFSET_TOP] + offsets_[OFFSET_BOTTOM];
    const CSurface& background = b[BACKGROUND];
    if (background_mode_ == TILED || background_mode_ == TILED_GRADIENT) {
        Tile(images_[BACKGROUND], background.GetWidth(), background.GetHeight(), bx, by, bw, bh, true, true, mask);
    }
    if (background_mode_ == STRETCHED || background_mode_ == STRETCHED_GRADIENT) {
        const int xs[4] = {bx, bx + bw, bx + bw, bx};
        const int ys[4] = {by, by, by + bh, by + bh};
        Stretch(images_[BACKGROUND], xs, ys, mask);
    }
    if (background_mode_ == GRADIENT || background_mode_ == TILED_GRADIENT ||
        background_mode_ == STRETCHED_GRADIENT) {
        PixelRGBA colors[4];
        for (int i = 0; i < 4; ++i) colors[i] = mask != nullptr ? MaskGradientColor(gradient_[i], *mask) : gradient_[i];
        driver.DrawGradientRectangle(bx, by, bw, bh, colors);
    }

    const CSurface& top = b[TOP];
    const CSurface& bottom = b[BOTTOM];
    const CSurface& left = b[LEFT];
    const CSurface& right = b[RIGHT];
    Tile(images_[TOP], top.GetWidth(), top.GetHeight(), x, y - top.GetHeight(), w, top.GetHeight(), true, false,
         mask);
    Tile(images_[BOTTOM], bottom.GetWidth(), bottom.GetHeight(), x, y + h, w, bottom.GetHeight(), true, false, mask);
    Tile(images_[LEFT], left.GetWidth(), left.GetHeight(), x - left.GetWidth(), y, left.GetWidth(), h, false, true,
         mask);
    Tile(images_[RIGHT], right.GetWidth(), right.GetHeight(), x + w, y, right.GetWidth(), h, false, true, mask);

    Blit(images_[UPPER_LEFT], x - b[UPPER_LEFT].GetWidth(), y - b[UPPER_LEFT].GetHeight(), mask);
    Blit(images_[UPPER_RIGHT], x + w, y - b[UPPER_RIGHT].GetHeight(), mask);
    Blit(images_[LOWER_RIGHT], x + w, y + h, mask);
    Blit(images_[LOWER_LEFT], x - b[LOWER_LEFT].GetWidth(), y + h, mask);
}
