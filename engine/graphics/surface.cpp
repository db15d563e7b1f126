/*
 * Holds the storage of a surface and its simplest pixel operations. Sizes and the pixel vector
 * change together, so width times height matches the pixel count that the row arithmetic relies
 * on. Plotting clips in 64-bit coordinates, then writes through the blend mode, while filling,
 * alpha changes, colour replacement and table lookups overwrite stored values directly.
 */
#include "engine/graphics/surface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/graphics/blend_spans.h"

bool AllocatePixels(std::vector<PixelRGBA>& pixels, int64_t width, int64_t height, PixelRGBA value) {
    // The limit below divides rather than multiplies, so the check cannot overflow: at width 65536
    // the quotient is 32767, and a height of 32768 is refused.
    if (width < 0 || height < 0) return false;
    // Pixel counts stay within a signed 32-bit int, like the sizes themselves.
    if (width != 0 && height > std::numeric_limits<int32_t>::max() / width) return false;
    try {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

CSurface::CSurface(int width, int height, const PixelRGBA* source) {
    // On failure the sizes keep their default 0, so clipping rejects every later plot.
    if (!AllocatePixels(pixels_, width, height, PixelRGBA{0, 0, 0, 0})) {
        valid_ = false;
        return;
    }
    width_ = width;
    height_ = height;
    if (source != nullptr && !pixels_.empty()) std::memcpy(pixels_.data(), source, pixels_.size() * sizeof(PixelRGBA));
}

CSurface CSurface::Clone() const {
    CSurface copy(width_, height_, pixels_.data());
    copy.blend_mode_ = blend_mode_;
    return copy;
}

bool CSurface::operator==(const CSurface& other) const {
    // Sizes are compared first so that memcmp reads equal lengths; the blend mode plays no part.
    return width_ == other.width_ && height_ == other.height_ &&
           (pixels_.empty() || std::memcmp(pixels_.data(), other.pixels_.data(), pixels_.size() * sizeof(PixelRGBA)) == 0);
}

// The caller must pass exactly width × height pixels, as nothing is checked here.
void CSurface::Adopt(int width, int height, std::vector<PixelRGBA>&& pixels) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
}

void CSurface::PlotSpan(int64_t x1, int64_t x2, int64_t y, PixelRGBA color) {
    if (y < 0 || y >= height_) return;
    // On a surface 10 wide, columns -3..4 become 0..4, a span of five pixels.
    x1 = std::max<int64_t>(x1, 0);
    x2 = std::min<int64_t>(x2, width_ - 1);
    if (x1 > x2) return;
    PenSpan(Row(int(y)) + x1, static_cast<size_t>(x2 - x1 + 1), color, blend_mode_);
}

void CSurface::PlotBlock(int64_t x1, int64_t x2, int64_t y1, int64_t y2, PixelRGBA color) {
    x1 = std::max<int64_t>(x1, 0);
    x2 = std::min<int64_t>(x2, width_ - 1);
    y1 = std::max<int64_t>(y1, 0);
    y2 = std::min<int64_t>(y2, height_ - 1);
    // Reversed rows simply end the loop, but reversed columns would wrap to a huge unsigned count.
    if (x1 > x2) return;
    for (int64_t y = y1; y <= y2; ++y)
        PenSpan(Row(int(y)) + x1, static_cast<size_t>(x2 - x1 + 1), color, blend_mode_);
}

void CSurface::SetPixel(int x, int y, PixelRGBA color) { Plot(x, y, color); }

void CSurface::Fill(PixelRGBA color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void CSurface::SetAlpha(int alpha, bool all) {
    const uint8_t a = static_cast<uint8_t>(alpha);
    for (PixelRGBA& p : pixels_)
        if (all || p.alpha != 0) p.alpha = a;
}

void CSurface::ReplaceColor(PixelRGBA old_color, PixelRGBA new_color) {
    for (PixelRGBA& p : pixels_)
        if (p == old_color) p = new_color;
}

bool CSurface::FindColor(PixelRGBA color, int* x, int* y) const {
    // Testing before decrementing lets the unsigned index reach 0 and stop. An empty surface never
    // divides by its zero width.
    for (size_t i = pixels_.size(); i-- > 0;) {
        if (pixels_[i] == color) {
            *x = static_cast<int>(i % width_);
            *y = static_cast<int>(i / width_);
            return true;
        }
    }
    return false;
}

void CSurface::ApplyLookup(int x, int y, int w, int h, const uint8_t red_table[256], const uint8_t green_table[256],
                           const uint8_t blue_table[256], const uint8_t alpha_table[256]) {
    const int64_t x1 = std::max<int64_t>(x, 0), y1 = std::max<int64_t>(y, 0);
    // These ends are exclusive, and widening before the addition prevents int overflow. A negative
    // w or h leaves the loops empty.
    const int64_t x2 = std::min<int64_t>(int64_t(x) + w, width_), y2 = std::min<int64_t>(int64_t(y) + h, height_);
    for (int64_t py = y1; py < y2; ++py) {
        PixelRGBA* row = Row(int(py));
        for (int64_t px = x1; px < x2; ++px) {
            PixelRGBA& p = row[px];
            p = PixelRGBA{red_table[p.red], green_table[p.green], blue_table[p.blue], alpha_table[p.alpha]};
        }
    }
}
