// Colour-matrix filters over a rectangle of a surface.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/color_fx_math.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/wide_kernels.h"

namespace {

// The rectangle cut to the surface: a negative corner moves to 0 and
// shortens the size by as much.
struct Clipped {
    int64_t x, y, w, h;
};
Clipped ClipToSurface(int x, int y, int w, int h, int width, int height) {
    Clipped c{x, y, w, h};
    if (c.x < 0) {
        c.w += c.x;
        c.x = 0;
    }
    if (c.y < 0) {
        c.h += c.y;
        c.y = 0;
    }
    if (c.x + c.w > width) c.w = width - c.x;
    if (c.y + c.h > height) c.h = height - c.y;
    return c;
}

inline uint8_t Clamp8(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// True when every weighted sum of the matrix stays below 2^24 in size.
bool HasSmallWeights(const ColorMatrix& m) {
    for (int channel = 0; channel < 3; ++channel) {
        int64_t total = 0;
        for (int k = 1; k <= 3; ++k) total += std::llabs(int64_t(m[channel * 4 + k]));
        if (total > kSmallColorWeights) return false;
    }
    return true;
}

// The weighted part of a channel is below 2^24 / 255 < 2^17 in size here, so
// a constant term beyond ±2^20 decides the clamped result alone and can be
// narrowed to it without changing anything.
int32_t NarrowConstant(int32_t n) { return std::clamp<int32_t>(n, -(1 << 20), 1 << 20); }

inline uint32_t Clamp8u(int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The common case on whole pixel words in 32-bit lanes.
TALVEK_ALWAYS_INLINE void ColorFXRowSmallBody(PixelRGBA* __restrict row, size_t count, const ColorMatrix& m) {
    const int32_t rn = NarrowConstant(m.rn), rr = m.rr, rg = m.rg, rb = m.rb;
    const int32_t gn = NarrowConstant(m.gn), gr = m.gr, gg = m.gg, gb = m.gb;
    const int32_t bn = NarrowConstant(m.bn), br = m.br, bg = m.bg, bb = m.bb;
    for (size_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, row + i, 4);
        const int32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
        const int32_t nr = rn + DivideBy255Small(rr * r + rg * g + rb * b);
        const int32_t ng = gn + DivideBy255Small(gr * r + gg * g + gb * b);
        const int32_t nb = bn + DivideBy255Small(br * r + bg * g + bb * b);
        word = (word & 0xFF000000u) | Clamp8u(nr) | Clamp8u(ng) << 8 | Clamp8u(nb) << 16;
        std::memcpy(row + i, &word, 4);
    }
}
TALVEK_DEFINE_KERNEL(ColorFXRowSmall, (PixelRGBA* __restrict row, size_t count, const ColorMatrix& m), (row, count, m))

}  // namespace

void CSurface::ApplyColorFX(int x, int y, int w, int h, const ColorMatrix& m) {
    const Clipped c = ClipToSurface(x, y, w, h, width_, height_);
    if (c.w <= 0 || c.h <= 0) return;
    const bool small = HasSmallWeights(m);
    for (int64_t py = c.y; py < c.y + c.h; ++py) {
        PixelRGBA* row = Row(int(py)) + c.x;
        if (small) {
            ColorFXRowSmall(row, size_t(c.w), m);
        } else {
            for (int64_t i = 0; i < c.w; ++i) row[i] = ApplyColorMatrix(m, row[i]);
        }
    }
}

void CSurface::ApplyColorFX4(int x, int y, int w, int h, const ColorMatrix& top_left, const ColorMatrix& top_right,
                             const ColorMatrix& bottom_left, const ColorMatrix& bottom_right) {
    const Clipped c = ClipToSurface(x, y, w, h, width_, height_);
    if (c.w < 1 || c.h < 1) return;
    // Weights use the unclipped rectangle; clipping only shrinks it, so w and
    // h are positive here.
    for (int64_t py = c.y; py < c.y + c.h; ++py) {
        const int64_t v = py - y, u = int64_t(y) + h - py;
        int64_t left[ColorMatrix::kCount], right[ColorMatrix::kCount];
        for (int k = 0; k < ColorMatrix::kCount; ++k) {
            left[k] = (bottom_left[k] * v + top_left[k] * u) / h;
            right[k] = (top_right[k] * u + bottom_right[k] * v) / h;
        }
        PixelRGBA* row = Row(int(py));
        for (int64_t px = c.x; px < c.x + c.w; ++px) {
            const int64_t t = ((px - x) * 256) / w, s = 256 - t;
            int64_t K[ColorMatrix::kCount];
            for (int k = 0; k < ColorMatrix::kCount; ++k) K[k] = right[k] * t + left[k] * s;
            PixelRGBA& p = row[px];
            const int64_t r = p.red, g = p.green, b = p.blue;
            // >> on negative values rounds toward minus infinity (arithmetic
            // shift), as intended.
            const int64_t nr = ((K[1] * r + K[2] * g + K[3] * b) >> 16) + (K[0] >> 8);
            const int64_t ng = ((K[5] * r + K[6] * g + K[7] * b) >> 16) + (K[4] >> 8);
            const int64_t nb = ((K[9] * r + K[10] * g + K[11] * b) >> 16) + (K[8] >> 8);
            p.red = Clamp8(nr);
            p.green = Clamp8(ng);
            p.blue = Clamp8(nb);
        }
    }
}
