// Colour-matrix filters over a rectangle of a surface.
#include <algorithm>
#include <cstdlib>

#include "engine/graphics/surface.h"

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
inline uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// True when every weighted sum of the matrix fits 32 bits.
bool FitsInt32(const ColorMatrix& m) {
    const int64_t limit = INT64_C(2147483647) / (3 * 255) - 1;  // three channel products of at most 255
    for (int i = 0; i < ColorMatrix::kCount; ++i)
        if (i % 4 != 0 && std::llabs(m[i]) > limit) return false;
    return true;
}

// The common case in 32-bit lanes, which the compiler vectorises (signed
// division by the constant 255 included).
// The weighted part is below 2^31 / 255 < 2^24 in size, so a constant term
// beyond ±2^24 decides the clamped result alone and can be narrowed to it.
int32_t NarrowConstant(int32_t n) { return std::clamp<int32_t>(n, -(1 << 24), 1 << 24); }

void ColorFXRow32(PixelRGBA* __restrict row, int64_t count, const ColorMatrix& m) {
    const int32_t rn = NarrowConstant(m.rn), rr = m.rr, rg = m.rg, rb = m.rb;
    const int32_t gn = NarrowConstant(m.gn), gr = m.gr, gg = m.gg, gb = m.gb;
    const int32_t bn = NarrowConstant(m.bn), br = m.br, bg = m.bg, bb = m.bb;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t r = row[i].red, g = row[i].green, b = row[i].blue;
        const int32_t nr = rn + (rr * r + rg * g + rb * b) / 255;
        const int32_t ng = gn + (gr * r + gg * g + gb * b) / 255;
        const int32_t nb = bn + (br * r + bg * g + bb * b) / 255;
        row[i].red = Clamp8(nr);
        row[i].green = Clamp8(ng);
        row[i].blue = Clamp8(nb);
    }
}

}  // namespace

void CSurface::ApplyColorFX(int x, int y, int w, int h, const ColorMatrix& m) {
    const Clipped c = ClipToSurface(x, y, w, h, width_, height_);
    if (c.w <= 0 || c.h <= 0) return;
    const bool fast = FitsInt32(m);
    for (int64_t py = c.y; py < c.y + c.h; ++py) {
        PixelRGBA* row = Row(int(py)) + c.x;
        if (fast) {
            ColorFXRow32(row, c.w, m);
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
