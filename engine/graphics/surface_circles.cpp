// Ellipses and circles. Both are centred between pixels: a circle of radius r
// at (cx, cy) covers columns cx - r .. cx + r - 1.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

namespace {

// The two-region integer ellipse walk. step(x, y) is called where the four
// symmetric points of a step are plotted; region_two_row(x, y) where the
// second region steps y (after x has moved). I is wide enough for 2·r²·r.
template <class I, class StepFn, class RowFn>
void WalkEllipse(I rx, I ry, StepFn step, RowFn region_two_row) {
    const I rx2 = rx * rx, ry2 = ry * ry, two_rx2 = 2 * rx2, two_ry2 = 2 * ry2;
    {
        I x = rx, y = 0, x_change = ry2 * (1 - 2 * rx), y_change = rx2, error = 0, stop_x = two_ry2 * rx, stop_y = 0;
        while (stop_x >= stop_y) {
            step(int64_t(x), int64_t(y));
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
            step(int64_t(x), int64_t(y), true);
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

// 64-bit sums suffice while 2·r²·r (and the error terms) stay below 2^62.
template <class StepFn, class RowFn>
void WalkEllipseAnySize(int rx, int ry, StepFn step, RowFn row) {
    if (rx <= (1 << 19) && ry <= (1 << 19))
        WalkEllipse<int64_t>(rx, ry, step, row);
    else
        WalkEllipse<__int128>(rx, ry, step, row);
}

// The circle's edge walk: for u = 1, 2, ... while u <= e, with e starting at r
// and stepping down whenever that brings u² + e² closer to r².
template <class ColumnFn>
void WalkCircle(int64_t r, ColumnFn column) {
    const int64_t r2 = r * r;
    int64_t e = r;
    for (int64_t u = 1; u <= e;) {
        column(u, e);
        ++u;
        if (std::llabs((e - 1) * (e - 1) + u * u - r2) < std::llabs(e * e + u * u - r2)) --e;
    }
}

constexpr float kHalfPi = 1.5707964f;

}  // namespace

void CSurface::OutlinedEllipse(int cx, int cy, int rx, int ry, PixelRGBA color) {
    if (rx <= 0 || ry <= 0) return;
    // The quick test uses the box one pixel inside the drawn shape.
    if (OutsideBounds(int64_t(cx) - rx, int64_t(cx) + rx - 1, int64_t(cy) - ry, int64_t(cy) + ry - 1)) return;
    auto four = [&](int64_t x, int64_t y, bool = false) {
        Plot(cx + x, cy + y, color);
        Plot(cx - x - 1, cy + y, color);
        Plot(cx - x - 1, cy - y - 1, color);
        Plot(cx + x, cy - y - 1, color);
    };
    WalkEllipseAnySize(rx, ry, four, [](int64_t, int64_t) {});
}

void CSurface::FilledEllipse(int cx, int cy, int rx, int ry, PixelRGBA color) {
    if (rx <= 0 || ry <= 0) return;
    if (OutsideBounds(int64_t(cx) - rx, int64_t(cx) + rx - 1, int64_t(cy) - ry, int64_t(cy) + ry - 1)) return;
    auto rows = [&](int64_t x, int64_t y) {
        PlotSpan(cx - x - 1, cx + x, cy + y, color);
        PlotSpan(cx - x - 1, cx + x, cy - y - 1, color);
    };
    // The first region fills at every step; the second only when y steps.
    auto step = [&](int64_t x, int64_t y, bool region_two = false) {
        if (!region_two) rows(x, y);
    };
    WalkEllipseAnySize(rx, ry, step, rows);
}

namespace {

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
    auto plot_with = [&](PixelRGBA c) { return [this, c](int64_t x, int64_t y) { Plot(x, y, c); }; };
    if (!antialias) {
        WalkCircle(r, [&](int64_t u, int64_t e) { EightPoints(cx, cy, u, e, plot_with(color)); });
        return;
    }
    const int64_t r2 = int64_t(r) * r, inner2 = (int64_t(r) - 2) * (r - 2);
    WalkCircle(r, [&](int64_t u, int64_t e) {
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
}

void CSurface::FilledCircle(int cx, int cy, int r, PixelRGBA color, bool antialias) {
    if (r <= 0) return;
    if (OutsideBounds(int64_t(cx) - r, int64_t(cx) + r - 1, int64_t(cy) - r, int64_t(cy) + r - 1)) return;
    if (antialias) {
        const int64_t r2 = int64_t(r) * r, ring2 = (int64_t(r) - 1) * (r - 1);
        WalkCircle(r, [&](int64_t u, int64_t e) {
            for (int64_t v = e; v >= u; --v) {
                const int64_t D = std::min(u * u + v * v, r2);
                PixelRGBA c = color;
                if (ring2 < D) {
                    const float distance = static_cast<float>(std::sqrt(static_cast<double>(D)));
                    c.alpha = static_cast<uint8_t>(TruncToInt((static_cast<float>(r) - distance) * color.alpha));
                }
                EightPoints(cx, cy, u, v, [&](int64_t x, int64_t y) { Plot(x, y, c); });
            }
        });
        return;
    }
    // Without antialiasing every pixel of the circle has the same colour and is
    // written once, so whole rows are filled: row offset b (rows cy - b and
    // cy + b - 1) spans column offsets 1 .. X(b) (columns cx - X .. cx + X - 1).
    // For b up to the last walked column U, X(b) = e(b); beyond it, X(b) is
    // the last column u whose e(u) still reaches b.
    auto row = [&](int64_t b, int64_t extent) {
        PlotSpan(int64_t(cx) - extent, int64_t(cx) + extent - 1, int64_t(cy) - b, color);
        PlotSpan(int64_t(cx) - extent, int64_t(cx) + extent - 1, int64_t(cy) + b - 1, color);
    };
    int64_t last_u = 0, last_e = 0;
    WalkCircle(r, [&](int64_t u, int64_t e) {
        row(u, e);
        for (int64_t b = e + 1; b <= last_e; ++b) row(b, last_u);
        last_u = u;
        last_e = e;
    });
    for (int64_t b = last_u + 1; b <= last_e; ++b) row(b, last_u);
}

void CSurface::GradientCircle(int cx, int cy, int r, PixelRGBA inner, PixelRGBA outer, bool antialias) {
    if (r <= 0) return;
    if (OutsideBounds(int64_t(cx) - r, int64_t(cx) + r - 1, int64_t(cy) - r, int64_t(cy) + r - 1)) return;
    const float radius = static_cast<float>(r);
    WalkCircle(r, [&](int64_t u, int64_t e) {
        for (int64_t v = e; v >= u; --v) {
            float C = static_cast<float>(std::sqrt(static_cast<double>(u * u + v * v)));
            if (C > radius) C = radius;
            const float f = static_cast<float>(std::sin(static_cast<double>((1 - C / radius) * kHalfPi)));
            auto channel = [&](uint8_t in, uint8_t out) {
                return static_cast<uint8_t>(TruncToInt(out - f * static_cast<float>(out - in)));
            };
            PixelRGBA c{channel(inner.red, outer.red), channel(inner.green, outer.green),
                        channel(inner.blue, outer.blue), channel(inner.alpha, outer.alpha)};
            if (antialias && C > radius - 1) c.alpha = static_cast<uint8_t>(TruncToInt(c.alpha * (radius - C)));
            EightPoints(cx, cy, u, v, [&](int64_t x, int64_t y) { Plot(x, y, c); });
        }
    });
}
