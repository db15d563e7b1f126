// Reshaping a surface in place: flips, resize, rescale, rotate; and copying
// a section out.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

// Flips exchange pixels within the existing array, while Resize, Rescale and Rotate fill a
// separate array from the old one and pass it to Adopt last, so a failed allocation returns false
// with the surface unchanged. Rescale and Rotate walk the destination and look up a source pixel
// for each position, which leaves no gaps. CloneSection only reads this surface.
void CSurface::FlipHorizontally() {
    for (int y = 0; y < height_; ++y) std::reverse(Row(y), Row(y) + width_);
}

// Rows are swapped from the outside in; the middle row of an odd height stays put.
void CSurface::FlipVertically() {
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + width_, Row(bottom));
}

bool CSurface::Resize(int width, int height) {
    // Each size is tested on its own: two negative sizes (or a product that
    // overflows) must not pass as a positive pixel count.
    if (width <= 0 || height <= 0) return true;
    if (width == width_ && height == height_) return true;
    std::vector<PixelRGBA> pixels;
    if (!AllocatePixels(pixels, width, height, MakePixel(0, 0, 0, 255))) return false;
    // Only the overlap of both sizes is copied, row by row because the row lengths may differ.
    const int keep_w = std::min(width, width_), keep_h = std::min(height, height_);
    // An empty surface has no pixel array to copy from (memcpy takes no null
    // pointer, even for no bytes).
    for (int y = 0; y < keep_h && keep_w > 0; ++y)
        std::memcpy(pixels.data() + size_t(y) * width, Row(y), size_t(keep_w) * sizeof(PixelRGBA));
    Adopt(width, height, std::move(pixels));
    return true;
}

bool CSurface::Rescale(int width, int height) {
    if (width < 1 || height < 1) return true;
    std::vector<PixelRGBA> pixels;
    if (!AllocatePixels(pixels, width, height, PixelRGBA{0, 0, 0, 0})) return false;
    // Dividing a destination index by the scale gives its source index: widening 2 pixels to 4
    // reads columns 0, 0, 1, 1. An empty surface gives an infinite scale, so index 0 fails the
    // bounds test and the result stays transparent.
    const double scale_x = double(width) / width_, scale_y = double(height) / height_;
    for (int py = 0; py < height; ++py) {
        const int64_t sy = TruncToInt64(py / scale_y);
        if (sy < 0 || sy >= height_) continue;
        PixelRGBA* out = pixels.data() + size_t(py) * width;
        const PixelRGBA* in = Row(int(sy));
        for (int px = 0; px < width; ++px) {
            const int64_t sx = TruncToInt64(px / scale_x);
            if (sx >= 0 && sx < width_) out[px] = in[sx];
        }
    }
    Adopt(width, height, std::move(pixels));
    return true;
}

bool CSurface::Rotate(double angle, bool grow) {
    // A NaN or infinite angle turns to nothing sensible: leave the surface.
    if (!std::isfinite(angle)) return false;
    const double c = std::cos(angle), s = std::sin(angle);
    const int W = width_, H = height_;
    int new_w = W, new_h = H;
    double ox = 0, oy = 0;
    if (grow) {
        const double xs[4] = {0, W * c, -H * s, W * c - H * s};
        const double ys[4] = {0, W * s, H * c, W * s + H * c};
        const double span_x = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
        const double span_y = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
        // The change in size is truncated, not the span: 10 by 10 at 45 degrees spans about 14.14,
        // giving 10 + 4 = 14.
        const int64_t w = W + TruncToInt64(span_x - W), h = H + TruncToInt64(span_y - H);
        if (w < 0 || h < 0 || w > INT32_MAX || h > INT32_MAX) return false;
        new_w = int(w);
        new_h = int(h);
        ox = (span_x - W) / 2;
        oy = (span_y - H) / 2;
    }
    std::vector<PixelRGBA> pixels;
    if (!AllocatePixels(pixels, new_w, new_h, PixelRGBA{0, 0, 0, 0})) return false;
    const int half_w = W / 2, half_h = H / 2;
    for (int py = 0; py < new_h; ++py) {
        const double my = py - half_h - oy;
        PixelRGBA* out = pixels.data() + size_t(py) * new_w;
        for (int px = 0; px < new_w; ++px) {
            const double mx = px - half_w - ox;
            // Maps the destination offset back to its source, so a positive angle turns the
            // picture counterclockwise with y growing downwards.
            const double sx = c * mx - s * my + half_w;
            const double sy = c * my + s * mx + half_h;
            // Tested before the cast, since -0.5 would truncate to 0 and pass.
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) out[px] = GetPixel(int(sx), int(sy));
        }
    }
    Adopt(new_w, new_h, std::move(pixels));
    return true;
}

CSurface CSurface::CloneSection(int x, int y, int w, int h) const {
    CSurface section(std::max(w, 0), std::max(h, 0));
    if (!section.IsValid()) return section;
    // Clipped in 64 bits so x + w cannot overflow. With x = -2, w = 5 and width 10, columns 0 to 2
    // land at section column 2 onwards.
    const int64_t x1 = std::max<int64_t>(x, 0), x2 = std::min<int64_t>(int64_t(x) + w, width_);
    for (int row = 0; row < h; ++row) {
        const int64_t sy = int64_t(y) + row;
        if (sy < 0 || sy >= height_ || x1 >= x2) continue;
        std::memcpy(section.Row(row) + (x1 - x), Row(int(sy)) + x1, size_t(x2 - x1) * sizeof(PixelRGBA));
    }
    return section;
}
