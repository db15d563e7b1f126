// Ellipses and circles. Both are centred between pixels: a circle of radius r
// at (cx, cy) covers columns cx - r .. cx + r - 1.
//
// The walks that define them take one step per unit of radius, and the
// filled circles one pixel per unit of area, however little of the shape
// lands on the surface. Every walk here therefore starts anew at the first
// step that can reach the surface: the state of each walk at a given step has
// a closed form (the walks only round the implicit equation of the curve), so
// steps that plot nothing visible are skipped, and the cost follows the
// visible rows and columns rather than the radius.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

namespace {

using Wide = __int128;

// floor(sqrt(n)): the double root is within one of it, and squares of
// values up to 2^32 fit 64 bits unsigned (with care at the very top).
int64_t ISqrt(uint64_t n) {
    uint64_t s = std::min<uint64_t>(static_cast<uint64_t>(std::sqrt(static_cast<double>(n))), UINT32_MAX);
    while (s * s > n) --s;
    while (s < UINT32_MAX && (s + 1) * (s + 1) <= n) ++s;
    return static_cast<int64_t>(s);
}

// The largest t in [lo, hi] for which holds(t), given holds(lo) and that
// holds is true up to some t and false after it.
template <class Pred>
int64_t LastTrue(int64_t lo, int64_t hi, Pred holds) {
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (holds(mid)) lo = mid; else hi = mid - 1;
    }
    return lo;
}

// Sorted, disjoint, inclusive ranges of walk steps.
struct StepRanges {
    int count = 0;
    int64_t lo[4], hi[4];
    void Add(int64_t from, int64_t to) {
        if (from <= to) lo[count] = from, hi[count] = to, ++count;
    }
    // Sorts, merges overlapping and adjacent ranges, and clips to [first, last].
    void Normalize(int64_t first, int64_t last) {
        int64_t l[4], h[4];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const int64_t a = std::max(lo[i], first), b = std::min(hi[i], last);
            if (a <= b) l[n] = a, h[n] = b, ++n;
        }
        for (int i = 1; i < n; ++i)  // insertion sort of at most four
            for (int j = i; j > 0 && l[j] < l[j - 1]; --j) std::swap(l[j], l[j - 1]), std::swap(h[j], h[j - 1]);
        count = 0;
        for (int i = 0; i < n; ++i) {
            if (count > 0 && l[i] <= hi[count - 1] + 1) {
                hi[count - 1] = std::max(hi[count - 1], h[i]);
            } else {
                lo[count] = l[i], hi[count] = h[i], ++count;
            }
        }
    }
    template <class Fn>
    void ForEach(Fn fn) const {
        for (int i = 0; i < count; ++i) fn(lo[i], hi[i]);
    }
};

// Offsets t >= 1 of a shape centred between pixels at c, whose two pixels
// c + t - 1 and c - t fall into [0, size) for some of them.
void AddVisibleOffsets(StepRanges& ranges, int64_t c, int64_t size) {
    ranges.Add(1 - c, size - c);
    ranges.Add(c - size + 1, c);
}

// --- Ellipses ---

// The two-region integer ellipse walk. In the first region y steps by one
// and x follows; in the second x steps by one and y follows. Its error term is
// always F(x, y) = rx²·y² + ry²·x² − rx²·ry², and x (region one) or y (region
// two) is the largest value whose half-step test keeps F below the curve, so
// the state at any step can be computed directly. I is wide enough for the
// walk's running sums; the direct forms always use 128 bits.
class EllipseWalk {
public:
    EllipseWalk(int64_t rx, int64_t ry) : rx_(rx), ry_(ry), rx2_(Wide(rx) * rx), ry2_(Wide(ry) * ry) {}

    // Region one: x at row step y, and the last y the region reaches (it runs
    // while ry²·x >= rx²·y).
    int64_t RegionOneX(int64_t y) const { return Follow(rx2_, ry2_, y); }
    int64_t RegionOneLastY() const {
        return LastTrue(0, ry_, [&](int64_t y) { return ry2_ * RegionOneX(y) >= rx2_ * y; });
    }
    // Region two: y at column step x, and the last x (it runs while
    // ry²·x <= rx²·y).
    int64_t RegionTwoY(int64_t x) const { return Follow(ry2_, rx2_, x); }
    int64_t RegionTwoLastX() const {
        return LastTrue(0, rx_, [&](int64_t x) { return ry2_ * x <= rx2_ * RegionTwoY(x); });
    }
    // Region two steps y from row value Y to Y - 1 on leaving column
    // RegionTwoLeaves(Y), the last column where y is still Y.
    int64_t RegionTwoLeaves(int64_t Y) const {
        const Wide k = 4 * rx2_ * ry2_ - rx2_ - rx2_ * Wide(2 * Y - 1) * (2 * Y - 1);
        return k < 0 ? -1 : ISqrt(static_cast<uint64_t>(k / (4 * ry2_)));
    }
    // The row value after region two's last step (from column last_x).
    int64_t RegionTwoFinalY(int64_t last_x) const {
        const int64_t y = RegionTwoY(last_x), x = last_x + 1;
        return 2 * Error(x, y) + rx2_ * (1 - 2 * Wide(y)) > 0 ? y - 1 : y;
    }

    // Calls step(x, y) for region one's steps y = from .. to.
    template <class I, class StepFn>
    void WalkRegionOne(int64_t from, int64_t to, StepFn step) const {
        const I rx2 = I(rx2_), ry2 = I(ry2_), two_rx2 = 2 * rx2, two_ry2 = 2 * ry2;
        I x = RegionOneX(from), y = from;
        I x_change = ry2 * (1 - 2 * x), y_change = rx2 * (2 * y + 1), error = I(Error(int64_t(x), from));
        for (;;) {
            step(int64_t(x), int64_t(y));
            if (y == to) break;
            ++y;
            error += y_change;
            y_change += two_rx2;
            if (2 * error + x_change > 0) {
                --x;
                error += x_change;
                x_change += two_ry2;
            }
        }
    }
    // Calls step(x, y) for region two's steps x = from .. to.
    template <class I, class StepFn>
    void WalkRegionTwo(int64_t from, int64_t to, StepFn step) const {
        const I rx2 = I(rx2_), ry2 = I(ry2_), two_rx2 = 2 * rx2, two_ry2 = 2 * ry2;
        I x = from, y = RegionTwoY(from);
        I x_change = ry2 * (2 * x + 1), y_change = rx2 * (1 - 2 * y), error = I(Error(from, int64_t(y)));
        for (;;) {
            step(int64_t(x), int64_t(y));
            if (x == to) break;
            ++x;
            error += x_change;
            x_change += two_ry2;
            if (2 * error + y_change > 0) {
                --y;
                error += y_change;
                y_change += two_rx2;
            }
        }
    }
    // The whole walk, region by region as the loops run them: cheaper than
    // finding where the regions end when there are few steps.
    // region_two_row(x, y) is called where the second region steps y.
    template <class I, class OneFn, class TwoFn, class RowFn>
    void WalkWhole(OneFn step_one, TwoFn step_two, RowFn region_two_row) const {
        const I rx = rx_, ry = ry_, rx2 = I(rx2_), ry2 = I(ry2_), two_rx2 = 2 * rx2, two_ry2 = 2 * ry2;
        {
            I x = rx, y = 0, x_change = ry2 * (1 - 2 * rx), y_change = rx2, error = 0, stop_x = two_ry2 * rx, stop_y = 0;
            while (stop_x >= stop_y) {
                step_one(int64_t(x), int64_t(y));
                ++y;
                stop_y += two_rx2;
                error += y_change;
                y_change += two_rx2;
                if (2 * error + x_change > 0) {
                    --x;
                    stop_x -= two_ry2;
                    error += x_change;
                    x_change += two_ry2;
                }
            }
        }
        {
            I x = 0, y = ry, x_change = ry2, y_change = rx2 * (1 - 2 * ry), error = 0, stop_x = 0, stop_y = two_rx2 * ry;
            while (stop_x <= stop_y) {
                step_two(int64_t(x), int64_t(y));
                ++x;
                stop_x += two_ry2;
                error += x_change;
                x_change += two_ry2;
                if (2 * error + y_change > 0) {
                    region_two_row(int64_t(x), int64_t(y));
                    --y;
                    stop_y -= two_rx2;
                    error += y_change;
                    y_change += two_rx2;
                }
            }
        }
    }
    // Walked whole when it has no more steps than the rows and columns of
    // the surface give anyway.
    bool IsShort(int width, int height) const { return rx_ + ry_ <= 2 * (int64_t(width) + height) + 32; }
    // 64-bit running sums suffice while 2·r²·r stays below 2^62.
    bool Fits64() const { return rx_ <= (1 << 19) && ry_ <= (1 << 19); }

private:
    // The largest v >= 0 with b²·(2v − 1)² + 4a²·t² − 4a²·b² + b² <= 0: the
    // value the walk keeps for the coordinate that follows step t.
    static int64_t Follow(Wide a2, Wide b2, int64_t t) {
        const Wide n = 4 * a2 * (b2 - Wide(t) * t) - b2;
        if (n < 0) return 0;
        return (ISqrt(static_cast<uint64_t>(n / b2)) + 1) / 2;
    }
    Wide Error(int64_t x, int64_t y) const { return rx2_ * Wide(y) * y + ry2_ * Wide(x) * x - rx2_ * ry2_; }

    int64_t rx_, ry_;
    Wide rx2_, ry2_;
};

// Row steps y of region one whose rows cy + y or cy - y - 1 are on the
// surface; column steps x of region two whose columns cx + x or cx - x - 1
// are (both as offsets t = step + 1 of the centred pair).
StepRanges VisibleSteps(int64_t c, int64_t size, int64_t last) {
    StepRanges r;
    AddVisibleOffsets(r, c, size);
    r.Normalize(1, last + 1);
    for (int i = 0; i < r.count; ++i) --r.lo[i], --r.hi[i];
    return r;
}

}  // namespace

void CSurface::OutlinedEllipse(int cx, int cy, int rx, int ry, PixelRGBA color) {
    if (rx <= 0 || ry <= 0) return;
    // The quick test uses the box one pixel inside the drawn shape.
    if (OutsideBounds(int64_t(cx) - rx, int64_t(cx) + rx - 1, int64_t(cy) - ry, int64_t(cy) + ry - 1)) return;
    auto four = [&](int64_t x, int64_t y) {
        Plot(cx + x, cy + y, color);
        Plot(cx - x - 1, cy + y, color);
        Plot(cx - x - 1, cy - y - 1, color);
        Plot(cx + x, cy - y - 1, color);
    };
    const EllipseWalk walk(rx, ry);
    if (walk.IsShort(width_, height_)) {
        walk.WalkWhole<int64_t>(four, four, [](int64_t, int64_t) {});
        return;
    }
    const bool fits = walk.Fits64();
    VisibleSteps(cy, height_, walk.RegionOneLastY()).ForEach([&](int64_t from, int64_t to) {
        fits ? walk.WalkRegionOne<int64_t>(from, to, four) : walk.WalkRegionOne<Wide>(from, to, four);
    });
    VisibleSteps(cx, width_, walk.RegionTwoLastX()).ForEach([&](int64_t from, int64_t to) {
        fits ? walk.WalkRegionTwo<int64_t>(from, to, four) : walk.WalkRegionTwo<Wide>(from, to, four);
    });
}

void CSurface::FilledEllipse(int cx, int cy, int rx, int ry, PixelRGBA color) {
    if (rx <= 0 || ry <= 0) return;
    if (OutsideBounds(int64_t(cx) - rx, int64_t(cx) + rx - 1, int64_t(cy) - ry, int64_t(cy) + ry - 1)) return;
    auto rows = [&](int64_t x, int64_t y) {
        PlotSpan(cx - x - 1, cx + x, cy + y, color);
        PlotSpan(cx - x - 1, cx + x, cy - y - 1, color);
    };
    const EllipseWalk walk(rx, ry);
    if (walk.IsShort(width_, height_)) {
        walk.WalkWhole<int64_t>(rows, [](int64_t, int64_t) {}, rows);
        return;
    }
    // The first region fills at every step.
    VisibleSteps(cy, height_, walk.RegionOneLastY()).ForEach([&](int64_t from, int64_t to) {
        walk.Fits64() ? walk.WalkRegionOne<int64_t>(from, to, rows) : walk.WalkRegionOne<Wide>(from, to, rows);
    });
    // The second fills only when y steps, after x has moved on: once for each
    // row value it leaves, from ry down to the one after its last step.
    const int64_t lowest = walk.RegionTwoFinalY(walk.RegionTwoLastX()) + 1;
    VisibleSteps(cy, height_, ry).ForEach([&](int64_t from, int64_t to) {
        for (int64_t Y = std::max(from, lowest); Y <= to; ++Y) rows(walk.RegionTwoLeaves(Y) + 1, Y);
    });
}

// --- Circles ---

namespace {

// The circle's edge walk: for u = 1, 2, ... while u <= e, with e starting at r
// and stepping down whenever that brings u² + e² closer to r². Past the first
// column, e is the integer nearest sqrt(r² − u²) in that sense (ties keep the
// larger), which gives the walk's state at any column.
class CircleWalk {
public:
    explicit CircleWalk(int64_t r) : r_(r), r2_(r * r) {
        last_u_ = LastTrue(1, r, [&](int64_t u) { return u <= Edge(u); });
    }
    int64_t Edge(int64_t u) const {
        if (u <= 1) return r_;
        const int64_t t = r2_ - u * u;
        const int64_t s = ISqrt(static_cast<uint64_t>(t));
        return s + (t > s * s + s);
    }
    // The last column the walk processes.
    int64_t LastColumn() const { return last_u_; }
    // The filled circle's extent on row offset b: column offsets 1 .. X(b).
    // Up to the last column this is e(b); beyond it, the last column whose e
    // still reaches b, that is whose r² − u² >= b² − b + 1.
    int64_t RowExtent(int64_t b) const {
        if (b <= last_u_) return Edge(b);
        const int64_t t = r2_ - b * b + b - 1;
        return t < 0 ? 0 : std::min(last_u_, ISqrt(static_cast<uint64_t>(t)));
    }
    // Calls column(u, e) for the columns u = from .. to.
    template <class ColumnFn>
    void Walk(int64_t from, int64_t to, ColumnFn column) const {
        int64_t e = Edge(from);
        for (int64_t u = from;;) {
            column(u, e);
            if (u == to) break;
            ++u;
            if (std::llabs((e - 1) * (e - 1) + u * u - r2_) < std::llabs(e * e + u * u - r2_)) --e;
        }
    }

private:
    int64_t r_, r2_, last_u_;
};

constexpr float kHalfPi = 1.5707964f;

// The eight pixels of offset (u, v): columns cx + u - 1 and cx - u, rows cy - v
// and cy + v - 1, and the same with u and v exchanged when they differ.
template <class PlotFn>
void EightPoints(int64_t cx, int64_t cy, int64_t u, int64_t v, PlotFn plot) {
    plot(cx + u - 1, cy - v);
    plot(cx - u, cy - v);
    plot(cx + u - 1, cy + v - 1);
    plot(cx - u, cy + v - 1);
    if (u != v) {
        plot(cx + v - 1, cy - u);
        plot(cx - v, cy - u);
        plot(cx + v - 1, cy + u - 1);
        plot(cx - v, cy + u - 1);
    }
}

}  // namespace

void CSurface::OutlinedCircle(int cx, int cy, int r, PixelRGBA color, bool antialias) {
    if (r <= 0) return;
    if (OutsideBounds(int64_t(cx) - r, int64_t(cx) + r - 1, int64_t(cy) - r, int64_t(cy) + r - 1)) return;
    const CircleWalk walk(r);
    // Column u plots at columns cx + u - 1, cx - u and, exchanged, at rows
    // cy - u, cy + u - 1: other columns cannot reach the surface.
    StepRanges columns;
    AddVisibleOffsets(columns, cx, width_);
    AddVisibleOffsets(columns, cy, height_);
    columns.Normalize(1, walk.LastColumn());
    auto plot_with = [&](PixelRGBA c) { return [this, c](int64_t x, int64_t y) { Plot(x, y, c); }; };
    if (!antialias) {
        columns.ForEach([&](int64_t from, int64_t to) {
            walk.Walk(from, to, [&](int64_t u, int64_t e) { EightPoints(cx, cy, u, e, plot_with(color)); });
        });
        return;
    }
    const int64_t r2 = int64_t(r) * r, inner2 = (int64_t(r) - 2) * (r - 2);
    columns.ForEach([&](int64_t from, int64_t to) {
        walk.Walk(from, to, [&](int64_t u, int64_t e) {
            // D only shrinks as v goes down, so the ring ends at the first miss.
            for (int64_t v = e; v >= u; --v) {
                const int64_t D = std::min(u * u + v * v, r2);
                if (!(inner2 < D)) break;
                const double distance = static_cast<float>(std::sqrt(static_cast<double>(D)));
                const double half_pi = kHalfPi;
                const double weight = std::sin(half_pi * std::sin(half_pi * (1 - std::fabs(distance - r + 1))));
                PixelRGBA c = color;
                c.alpha = static_cast<uint8_t>(TruncToInt(color.alpha * weight));
                EightPoints(cx, cy, u, v, plot_with(c));
            }
        });
    });
}

template <class ColorFn>
void CSurface::FillCircle(int cx, int cy, int r, ColorFn color_at) {
    // Every pixel of the filled circle is written once, its colour a function
    // of its offsets (u, v) from the centre. While the circle is about as
    // large as its part on the surface, the walk visits each offset pair once
    // and writes its eight pixels; otherwise the visible rows are filled
    // directly from each row's extent.
    const CircleWalk walk(r);
    const int64_t box_w = std::min<int64_t>(int64_t(cx) + r, width_) - std::max<int64_t>(int64_t(cx) - r, 0);
    const int64_t box_h = std::min<int64_t>(int64_t(cy) + r, height_) - std::max<int64_t>(int64_t(cy) - r, 0);
    if (int64_t(r) * r <= 2 * box_w * box_h) {
        walk.Walk(1, walk.LastColumn(), [&](int64_t u, int64_t e) {
            for (int64_t v = e; v >= u; --v) {
                const PixelRGBA c = color_at(u, v);
                EightPoints(cx, cy, u, v, [&](int64_t x, int64_t y) { Plot(x, y, c); });
            }
        });
        return;
    }
    StepRanges rows, columns;
    AddVisibleOffsets(rows, cy, height_);
    rows.Normalize(1, r);
    AddVisibleOffsets(columns, cx, width_);
    rows.ForEach([&](int64_t first_b, int64_t last_b) {
        for (int64_t b = first_b; b <= last_b; ++b) {
            StepRanges span = columns;
            span.Normalize(1, walk.RowExtent(b));
            span.ForEach([&](int64_t from, int64_t to) {
                for (int64_t u = from; u <= to; ++u) {
                    const PixelRGBA c = color_at(u, b);
                    Plot(int64_t(cx) + u - 1, int64_t(cy) - b, c);
                    Plot(int64_t(cx) - u, int64_t(cy) - b, c);
                    Plot(int64_t(cx) + u - 1, int64_t(cy) + b - 1, c);
                    Plot(int64_t(cx) - u, int64_t(cy) + b - 1, c);
                }
            });
        }
    });
}

void CSurface::FilledCircle(int cx, int cy, int r, PixelRGBA color, bool antialias) {
    if (r <= 0) return;
    if (OutsideBounds(int64_t(cx) - r, int64_t(cx) + r - 1, int64_t(cy) - r, int64_t(cy) + r - 1)) return;
    if (antialias) {
        const int64_t r2 = int64_t(r) * r, ring2 = (int64_t(r) - 1) * (r - 1);
        FillCircle(cx, cy, r, [&](int64_t u, int64_t v) {
            const int64_t D = std::min(u * u + v * v, r2);
            PixelRGBA c = color;
            if (ring2 < D) {
                const float distance = static_cast<float>(std::sqrt(static_cast<double>(D)));
                c.alpha = static_cast<uint8_t>(TruncToInt((static_cast<float>(r) - distance) * color.alpha));
            }
            return c;
        });
        return;
    }
    // Without antialiasing every pixel has the same colour: whole rows are
    // filled. Row offset b (rows cy - b and cy + b - 1) spans column offsets
    // 1 .. X(b) (columns cx - X .. cx + X - 1).
    const CircleWalk walk(r);
    StepRanges rows;
    AddVisibleOffsets(rows, cy, height_);
    rows.Normalize(1, r);
    rows.ForEach([&](int64_t from, int64_t to) {
        for (int64_t b = from; b <= to; ++b) {
            const int64_t extent = walk.RowExtent(b);
            PlotSpan(int64_t(cx) - extent, int64_t(cx) + extent - 1, int64_t(cy) - b, color);
            PlotSpan(int64_t(cx) - extent, int64_t(cx) + extent - 1, int64_t(cy) + b - 1, color);
        }
    });
}

void CSurface::GradientCircle(int cx, int cy, int r, PixelRGBA inner, PixelRGBA outer, bool antialias) {
    if (r <= 0) return;
    if (OutsideBounds(int64_t(cx) - r, int64_t(cx) + r - 1, int64_t(cy) - r, int64_t(cy) + r - 1)) return;
    const float radius = static_cast<float>(r);
    FillCircle(cx, cy, r, [&](int64_t u, int64_t v) {
        float C = static_cast<float>(std::sqrt(static_cast<double>(u * u + v * v)));
        if (C > radius) C = radius;
        const float f = static_cast<float>(std::sin(static_cast<double>((1 - C / radius) * kHalfPi)));
        auto channel = [&](uint8_t in, uint8_t out) {
            return static_cast<uint8_t>(TruncToInt(out - f * static_cast<float>(out - in)));
        };
        PixelRGBA c{channel(inner.red, outer.red), channel(inner.green, outer.green), channel(inner.blue, outer.blue),
                    channel(inner.alpha, outer.alpha)};
        if (antialias && C > radius - 1) c.alpha = static_cast<uint8_t>(TruncToInt(c.alpha * (radius - C)));
        return c;
    });
}
