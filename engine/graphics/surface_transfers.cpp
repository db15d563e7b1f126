// Drawing one surface onto another: blits, masked blits, and the quadrilateral
// transfer behind rotation, zoom and free transforms.
#include <algorithm>
#include <cmath>

#include "engine/graphics/blend_spans.h"
#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

namespace {

// True only when all four channels are 255. BlitMaskSurface treats such a mask as no mask,
// whatever the mask mode.
bool IsOpaqueWhite(PixelRGBA c) { return PackPixel(c) == 0xFFFFFFFFu; }

// The part of a source of size sw × sh at (x, y) that lies on a w × h
// destination: destination and source corners and the size.
struct Visible {
    // w or h is 0 when nothing overlaps, and the corners must not be used then.
    int dx, dy, sx, sy, w, h;
};
Visible VisiblePart(int x, int y, int sw, int sh, int w, int h) {
    // The left and upper clipping moves the source corner by the same amount. For x = -3, sw = 10
    // and w = 8, x1 is 0 and x2 is 7, so seven columns are copied starting at source column 3.
    const int64_t x1 = std::max<int64_t>(x, 0), y1 = std::max<int64_t>(y, 0);
    // The sums are made in 64 bits because x + sw can exceed an int for a position near its limit.
    const int64_t x2 = std::min<int64_t>(int64_t(x) + sw, w), y2 = std::min<int64_t>(int64_t(y) + sh, h);
    return Visible{int(x1), int(y1), int(x1 - x), int(y1 - y), int(std::max<int64_t>(x2 - x1, 0)),
                   int(std::max<int64_t>(y2 - y1, 0))};
}

// base + trunc(num * k / den) for k = k0, k0 + 1, ..., without a division per
// step (den > 0). Truncation toward zero is kept for negative num.
class TruncStepper {
public:
    // Needs k0 >= 0. The division works on the magnitude of num and Value() puts the sign back,
    // which gives truncation toward zero. For num = -7 and den = 3, k = 1, 2, 3 yield base - 2,
    // base - 4 and base - 7.
    TruncStepper(int64_t base, int64_t num, int64_t den, int64_t k0)
        : base_(base), negative_(num < 0), den_(den) {
        const int64_t magnitude = negative_ ? -num : num;
        step_quotient_ = magnitude / den;
        step_remainder_ = magnitude % den;
        // Both factors are below 2^31 here, so the product stays below 2^62.
        if (magnitude <= INT32_MAX && k0 <= INT32_MAX) {
            quotient_ = magnitude * k0 / den;
            remainder_ = magnitude * k0 % den;
        } else {  // coordinates far off the surface: the product needs 128 bits
            const __int128 start = static_cast<__int128>(magnitude) * k0;
            quotient_ = static_cast<int64_t>(start / den);
            remainder_ = static_cast<int64_t>(start % den);
        }
    }
    int64_t Value() const { return negative_ ? base_ - quotient_ : base_ + quotient_; }
    void Next() {
        remainder_ += step_remainder_;
        // Both remainders are below den_, so their sum is below 2 * den_ and one carry is enough.
        const bool carry = remainder_ >= den_;
        quotient_ += step_quotient_ + carry;
        remainder_ -= carry ? den_ : 0;
    }

private:
    int64_t base_;
    bool negative_;
    int64_t den_;
    // After each step, magnitude * k equals quotient_ * den_ + remainder_, with 0 <= remainder_ <
    // den_.
    int64_t quotient_, remainder_, step_quotient_, step_remainder_;
};

// The same values from a 32.32 fixed-point step, for spans and deltas below
// 2^16. With F = ceil(num * 2^32 / den), k * F / 2^32 exceeds num * k / den
// by less than k / 2^32 <= den / 2^32 < 1 / den, which never reaches the next
// integer (the fraction of num * k / den is at most 1 - 1 / den).
class FixedStepper {
public:
    static bool Fits(int64_t num, int64_t den) { return den < 65536 && num < 65536 && num > -65536; }
    FixedStepper(int64_t base, int64_t num, int64_t den, int64_t k0) : base_(base), negative_(num < 0) {
        const uint64_t magnitude = static_cast<uint64_t>(negative_ ? -num : num);
        // Adding den - 1 makes the division round up. Rounded down, num = 1 and den = 3 would
        // reach only 2^32 - 1 at k = 3, and Value() would give 0 instead of 1.
        step_ = ((magnitude << 32) + static_cast<uint64_t>(den) - 1) / static_cast<uint64_t>(den);
        accumulator_ = step_ * static_cast<uint64_t>(k0);
    }
    int64_t Value() const {
        const int64_t q = static_cast<int64_t>(accumulator_ >> 32);
        // The sign is applied after the shift, so negative deltas truncate toward zero as in
        // TruncStepper.
        return negative_ ? base_ - q : base_ + q;
    }
    void Next() { accumulator_ += step_; }

private:
    int64_t base_;
    bool negative_;
    uint64_t step_, accumulator_;
};

// One side of the quadrilateral with its texture coordinates, the end of
// smaller y first.
struct QuadEdge {
    // ya <= yb holds for edges from MakeEdge; u and v are the source column and row at each end.
    int64_t xa, ya, ua, va;
    int64_t xb, yb, ub, vb;
};

QuadEdge MakeEdge(int64_t x1, int64_t y1, int64_t u1, int64_t v1, int64_t x2, int64_t y2, int64_t u2, int64_t v2) {
    // Whole ends are swapped, so each corner keeps its texture coordinates. A horizontal edge
    // keeps the order it was given, and QuadTransfer then uses its first end.
    if (y1 > y2) return QuadEdge{x2, y2, u2, v2, x1, y1, u1, v1};
    return QuadEdge{x1, y1, u1, v1, x2, y2, u2, v2};
}

// (k * (b - a)) / d + a, truncating; 0 <= k <= d.
int64_t Lerp(int64_t a, int64_t b, int64_t k, int64_t d) {
    // Dividing before a is added rounds the result toward a: a = 10, b = 3, k = 1, d = 2 gives -7
    // / 2 = -3, hence 7. At k = d the result is exactly b.
    const int64_t delta = b - a;
    if (k <= INT32_MAX && delta <= INT32_MAX && delta >= -INT32_MAX) return k * delta / d + a;
    return static_cast<int64_t>(static_cast<__int128>(k) * delta / d) + a;
}

}  // namespace

void CSurface::BlitSurface(const CSurface& source, int x, int y) {
    // Overlapping areas would otherwise read pixels that this call has already written. The copy
    // has another address, so the inner call takes the normal path; if the copy fails, nothing is
    // drawn.
    if (&source == this) {
        const CSurface before = Clone();
        if (before.IsValid()) BlitSurface(before, x, y);
        return;
    }
    const Visible v = VisiblePart(x, y, source.width_, source.height_, width_, height_);
    // Only the width needs a test, since the loop does not run for a height of 0.
    if (v.w <= 0) return;
    for (int row = 0; row < v.h; ++row)
        TransferSpan(Row(v.dy + row) + v.dx, source.Row(v.sy + row) + v.sx, size_t(v.w), blend_mode_);
}

void CSurface::BlitMaskSurface(const CSurface& source, int x, int y, PixelRGBA mask, BlendMode mask_mode) {
    // Tested before the self-copy, because BlitSurface makes its own copy when it needs one.
    if (IsOpaqueWhite(mask)) {
        BlitSurface(source, x, y);
        return;
    }
    if (&source == this) {
        const CSurface before = Clone();
        if (before.IsValid()) BlitMaskSurface(before, x, y, mask, mask_mode);
        return;
    }
    const Visible v = VisiblePart(x, y, source.width_, source.height_, width_, height_);
    if (v.w <= 0) return;
    for (int row = 0; row < v.h; ++row)
        MaskedTransferSpan(Row(v.dy + row) + v.dx, source.Row(v.sy + row) + v.sx, size_t(v.w), mask, mask_mode,
                           blend_mode_);
}

// Each row is filled as one span between the leftmost and rightmost crossing of the four edges,
// with texture coordinates interpolated linearly between those two crossings. A concave or
// self-crossing quadrilateral is therefore filled across its gaps.
template <class RowWriter>
void CSurface::QuadTransfer(const CSurface& source, const int x[4], const int y[4], RowWriter write_row) {
    const int64_t sw = source.width_, sh = source.height_;
    // An empty source has no pixel to sample.
    if (sw <= 0 || sh <= 0 || width_ <= 0 || height_ <= 0) return;
    // The same writer serves the inner call, as it receives its destination pointer with each run.
    if (&source == this) {
        const CSurface before = Clone();
        if (before.IsValid()) QuadTransfer(before, x, y, write_row);
        return;
    }
    // Corners upper-left, upper-right, lower-right, lower-left take the source
    // corners; the edges in the order in which ties are decided.
    const QuadEdge edges[4] = {
        MakeEdge(x[3], y[3], 0, sh - 1, x[0], y[0], 0, 0),
        MakeEdge(x[2], y[2], sw - 1, sh - 1, x[3], y[3], 0, sh - 1),
        MakeEdge(x[1], y[1], sw - 1, 0, x[2], y[2], sw - 1, sh - 1),
        MakeEdge(x[0], y[0], 0, 0, x[1], y[1], sw - 1, 0),
    };
    constexpr int64_t kTexelRun = 256;
    PixelRGBA texel_run[kTexelRun];
    // A quadrilateral wholly above or below the surface clamps to a single border row. No edge
    // holds that row, so the starting values below make it an empty span.
    const int64_t top = std::clamp<int64_t>(*std::min_element(y, y + 4), 0, height_ - 1);
    const int64_t bottom = std::clamp<int64_t>(*std::max_element(y, y + 4), 0, height_ - 1);
    for (int64_t py = top; py <= bottom; ++py) {
        // Starting values beyond either side, so a row without crossings ends up with end <=
        // start.
        int64_t left_x = width_, left_u = 0, left_v = 0;
        int64_t right_x = -1, right_u = 0, right_v = 0;
        for (const QuadEdge& e : edges) {
            // Both ends are inclusive, so a corner's row is seen by both edges that meet there.
            if (py < e.ya || py > e.yb) continue;
            // A horizontal edge offers just this end; its other corner comes from the neighbouring
            // edge.
            int64_t ex = e.xa, eu = e.ua, ev = e.va;
            if (e.ya != e.yb) {
                const int64_t k = py - e.ya, d = e.yb - e.ya;
                ex = Lerp(e.xa, e.xb, k, d);
                eu = Lerp(e.ua, e.ub, k, d);
                ev = Lerp(e.va, e.vb, k, d);
            }
            // The strict comparisons let the earlier edge keep its texture coordinates on a tie,
            // so the order of the edges array affects the picture. The two tests are independent
            // because the first crossing may set both sides.
            if (ex < left_x) {
                left_x = ex;
                left_u = eu;
                left_v = ev;
            }
            if (ex > right_x) {
                right_x = ex;
                right_u = eu;
                right_v = ev;
            }
        }
        const int64_t start = std::clamp<int64_t>(left_x, 0, width_ - 1);
        const int64_t end = std::clamp<int64_t>(right_x, 0, width_ - 1);
        // Also drops rows that miss the surface: to the left of it both ends clamp to 0, to the
        // right both to width_ - 1. Any row that passes has both sides set by real crossings.
        if (end <= start) continue;
        // Taken from the unclipped ends, so clipping does not shift or stretch the texture.
        const int64_t dx = right_x - left_x;  // > 0, as start < end
        // Texels are gathered into a small buffer and written run by run.
        const int64_t count = end - start + 1;
        const PixelRGBA* texels = source.pixels_.data();
        PixelRGBA* out = Row(int(py)) + start;
        // The steppers are taken by reference and run on from one buffer load to the next. A span
        // of 600 pixels is written as 256, 256 and 88.
        auto gather = [&](auto& tu, auto& tv) {
            for (int64_t done = 0; done < count; done += kTexelRun) {
                const int64_t n = std::min<int64_t>(kTexelRun, count - done);
                for (int64_t i = 0; i < n; ++i) {
                    // Source rows lie sw pixels apart without padding. Both coordinates stay
                    // between the values at the two crossings, which keeps the index inside the
                    // source.
                    texel_run[i] = texels[tv.Value() * sw + tu.Value()];
                    tu.Next();
                    tv.Next();
                }
                write_row(out + done, texel_run, size_t(n));
            }
        };
        // Steps lost to clipping on the left: with left_x = -20 the span starts at column 0 and at
        // step 20.
        const int64_t k0 = start - left_x;
        // Both deltas must fit, as gather runs the two coordinates together. The choice affects
        // speed, not the texels picked.
        if (FixedStepper::Fits(right_u - left_u, dx) && FixedStepper::Fits(right_v - left_v, dx)) {
            FixedStepper tu(left_u, right_u - left_u, dx, k0), tv(left_v, right_v - left_v, dx, k0);
            gather(tu, tv);
        } else {
            TruncStepper tu(left_u, right_u - left_u, dx, k0), tv(left_v, right_v - left_v, dx, k0);
            gather(tu, tv);
        }
    }
}

void CSurface::TransformBlitSurface(const CSurface& source, const int x[4], const int y[4]) {
    const BlendMode mode = blend_mode_;
    QuadTransfer(source, x, y,
                 [mode](PixelRGBA* d, const PixelRGBA* s, size_t count) { TransferSpan(d, s, count, mode); });
}

void CSurface::TransformBlitMaskSurface(const CSurface& source, const int x[4], const int y[4], PixelRGBA mask,
                                        BlendMode mask_mode) {
    const BlendMode mode = blend_mode_;
    QuadTransfer(source, x, y, [=](PixelRGBA* d, const PixelRGBA* s, size_t count) {
        MaskedTransferSpan(d, s, count, mask, mask_mode, mode);
    });
}

// Turns the rectangle about its centre by angle radians, clockwise when y grows downward. The
// corners come out as upper-left, upper-right, lower-right, lower-left of the unturned picture,
// the order QuadTransfer expects.
void RotationCorners(int x, int y, int w, int h, double angle, int cx[4], int cy[4]) {
    if (angle == 0) {
        // Unturned, the corners are the rectangle's own. The formula below
        // would truncate values like w - 1e-15 to w - 1 for many sizes.
        const int right = TruncToInt(double(x) + w), lower = TruncToInt(double(y) + h);
        cx[0] = x, cy[0] = y;
        cx[1] = right, cy[1] = y;
        cx[2] = right, cy[2] = lower;
        cx[3] = x, cy[3] = lower;
        return;
    }
    // r is half the diagonal and theta the angle between the diagonal and the vertical. For w = 6,
    // h = 8 at (0, 0), r is 5 and the centre (3, 4); a quarter turn takes the upper-left corner to
    // about (7, 1) before truncation.
    const double r = std::sqrt(double(w) * w + double(h) * h) / 2;
    const double theta = std::atan(double(w) / double(h));
    const double mx = x + w / 2.0, my = y + h / 2.0;
    // Opposite corners lie half a turn apart, hence the M_PI in the last two.
    const double angles[4] = {angle - theta, angle + theta, angle + M_PI - theta, angle + theta + M_PI};
    for (int i = 0; i < 4; ++i) {
        cx[i] = TruncToInt(mx + r * std::sin(angles[i]));
        cy[i] = TruncToInt(my - r * std::cos(angles[i]));
    }
}

void ZoomCorners(int x, int y, int w, int h, double factor, int cx[4], int cy[4]) {
    // The size is truncated before the position is added, so it does not depend on where the
    // picture lies: factor 1.5 turns a width of 5 into 7.
    const int zw = TruncToInt(factor * w), zh = TruncToInt(factor * h);
    const int right = TruncToInt(double(x) + zw), lower = TruncToInt(double(y) + zh);
    cx[0] = x, cy[0] = y;
    cx[1] = right, cy[1] = y;
    cx[2] = right, cy[2] = lower;
    cx[3] = x, cy[3] = lower;
}

void CSurface::RotateBlitSurface(const CSurface& source, int x, int y, double angle) {
    // An unturned picture is copied pixel for pixel instead of being resampled.
    if (angle == 0) {
        BlitSurface(source, x, y);
        return;
    }
    int cx[4], cy[4];
    RotationCorners(x, y, source.width_, source.height_, angle, cx, cy);
    TransformBlitSurface(source, cx, cy);
}

void CSurface::RotateBlitMaskSurface(const CSurface& source, int x, int y, double angle, PixelRGBA mask,
                                     BlendMode mask_mode) {
    if (angle == 0) {
        BlitMaskSurface(source, x, y, mask, mask_mode);
        return;
    }
    int cx[4], cy[4];
    RotationCorners(x, y, source.width_, source.height_, angle, cx, cy);
    TransformBlitMaskSurface(source, cx, cy, mask, mask_mode);
}

// The upper-left corner stays at (x, y) for every factor. A negative factor puts the other corners
// on the opposite side of it, which mirrors the picture both ways.
void CSurface::ZoomBlitSurface(const CSurface& source, int x, int y, double factor) {
    int cx[4], cy[4];
    ZoomCorners(x, y, source.width_, source.height_, factor, cx, cy);
    TransformBlitSurface(source, cx, cy);
}

void CSurface::ZoomBlitMaskSurface(const CSurface& source, int x, int y, double factor, PixelRGBA mask,
                                   BlendMode mask_mode) {
    int cx[4], cy[4];
    ZoomCorners(x, y, source.width_, source.height_, factor, cx, cy);
    TransformBlitMaskSurface(source, cx, cy, mask, mask_mode);
}
