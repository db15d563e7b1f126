// Points, lines, line series and Bézier curves.
#include <algorithm>
#include <cmath>

#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

namespace {

// The finest Bezier sampling step: a million points per curve.
constexpr double kSmallestBezierStep = 1e-6;

// The walk of a single line: clipping in two passes against x and then y
// with a single-precision slope, then a single-precision accumulator along
// the major axis. Calls plot(x, y, steps_along_x) for each pixel.
template <class PlotFn>
void WalkLine(int width, int height, int64_t x1, int64_t y1, int64_t x2, int64_t y2, PlotFn plot) {
    const int64_t right = width - 1, bottom = height - 1;
    auto rejected = [&] {
        return (x1 < 0 && x2 < 0) || (x1 > right && x2 > right) || (y1 < 0 && y2 < 0) ||
               (y1 > bottom && y2 > bottom);
    };
    if (rejected()) return;
    // A surface one pixel wide or high (or empty) takes no lines at all.
    if (width < 2 || height < 2) return;

    if (x1 == x2) {
        const int64_t from = std::clamp<int64_t>(y1, 0, bottom), to = std::clamp<int64_t>(y2, 0, bottom);
        const int64_t step = from <= to ? 1 : -1;
        for (int64_t y = from;; y += step) {
            plot(x1, y, false);
            if (y == to) break;
        }
        return;
    }
    if (y1 == y2) {
        const int64_t from = std::clamp<int64_t>(x1, 0, right), to = std::clamp<int64_t>(x2, 0, right);
        const int64_t step = from <= to ? 1 : -1;
        for (int64_t x = from;; x += step) {
            plot(x, y1, true);
            if (x == to) break;
        }
        return;
    }

    const float slope = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    {
        int64_t& lx = x1 < x2 ? x1 : x2;
        int64_t& ly = x1 < x2 ? y1 : y2;
        int64_t& rx = x1 < x2 ? x2 : x1;
        int64_t& ry = x1 < x2 ? y2 : y1;
        if (lx < 0) {
            ly -= TruncToInt64(slope * static_cast<float>(lx));
            lx = 0;
        }
        if (rx > right) {
            ry -= TruncToInt64(slope * static_cast<float>(rx - right));
            rx = right;
        }
    }
    if (rejected()) return;
    {
        const float inverse = 1.0f / slope;
        int64_t& ty = y1 < y2 ? y1 : y2;
        int64_t& tx = y1 < y2 ? x1 : x2;
        int64_t& by = y1 < y2 ? y2 : y1;
        int64_t& bx = y1 < y2 ? x2 : x1;
        if (ty < 0) {
            tx -= TruncToInt64(inverse * static_cast<float>(ty));
            ty = 0;
        }
        if (by > bottom) {
            bx -= TruncToInt64(inverse * static_cast<float>(by - bottom));
            by = bottom;
        }
    }
    if (rejected()) return;
    auto inside = [&](int64_t x, int64_t y) { return x >= 0 && x <= right && y >= 0 && y <= bottom; };
    if (!inside(x1, y1) || !inside(x2, y2)) return;

    const float c = x2 == x1 ? static_cast<float>(y2 - y1) : static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    if (std::fabs(c) < 1) {
        const int64_t step = x1 <= x2 ? 1 : -1;
        const float delta = step > 0 ? c : -c;
        float e = static_cast<float>(y1);
        for (int64_t x = x1;; x += step) {
            plot(x, TruncToInt64(static_cast<double>(e) + 0.5), true);
            if (x == x2) break;
            e += delta;
        }
    } else {
        const int64_t step = y1 <= y2 ? 1 : -1;
        const float inverse = 1.0f / c;
        const float delta = step > 0 ? inverse : -inverse;
        float e = static_cast<float>(x1);
        for (int64_t y = y1;; y += step) {
            plot(TruncToInt64(static_cast<double>(e) + 0.5), y, false);
            if (y == y2) break;
            e += delta;
        }
    }
}

}  // namespace

int NarrowLineSeriesType(int type, int count) {
    type = std::clamp(type, static_cast<int>(LINE_MULTIPLE), static_cast<int>(LINE_LOOP));
    if (type == LINE_LOOP && count < 3) type = LINE_MULTIPLE;
    return type;
}

void CSurface::PointSeries(const DriverPoint* points, int count, PixelRGBA color) {
    for (int i = 0; i < count; ++i) Plot(points[i].x, points[i].y, color);
}

void CSurface::Line(int x1, int y1, int x2, int y2, PixelRGBA color) {
    WalkLine(width_, height_, x1, y1, x2, y2, [&](int64_t x, int64_t y, bool) { Plot(x, y, color); });
}

void CSurface::GradientLine(int x1, int y1, int x2, int y2, PixelRGBA color1, PixelRGBA color2) {
    // i counts from the unclipped start along the stepping axis, n is the
    // whole unclipped length on that axis: (x1, y1) gets color2.
    auto mix = [&](int64_t i, int64_t n) {
        if (n == 0) return color1;
        auto channel = [&](int64_t a, int64_t b) { return static_cast<int>((a * i + b * (n - i)) / n); };
        return MakePixel(channel(color1.red, color2.red), channel(color1.green, color2.green),
                         channel(color1.blue, color2.blue), channel(color1.alpha, color2.alpha));
    };
    WalkLine(width_, height_, x1, y1, x2, y2, [&](int64_t x, int64_t y, bool along_x) {
        const PixelRGBA c = along_x ? mix(x - x1, int64_t(x2) - x1) : mix(y - y1, int64_t(y2) - y1);
        Plot(x, y, c);
    });
}

void CSurface::LineSeries(const DriverPoint* points, int count, PixelRGBA color, int type) {
    if (count < 2) return;
    type = NarrowLineSeriesType(type, count);
    const int64_t right = width_ - 1, bottom = height_ - 1;
    // An integer walk; the end point is plotted only when include_end, so that
    // strips and loops plot shared vertices once.
    auto segment = [&](const DriverPoint& p, const DriverPoint& q, bool include_end) {
        if (OutsideBounds(std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y))) return;
        const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
        const int64_t sx = Sign(dx), sy = Sign(dy);
        const bool x_major = std::llabs(dx) >= std::llabs(dy);
        const int64_t t = std::max(std::llabs(dx), std::llabs(dy)), o = std::min(std::llabs(dx), std::llabs(dy));
        const int64_t n = include_end ? t + 1 : t;
        int64_t x = p.x, y = p.y, error = t / 2;
        // A start far outside is skipped in one jump to the first step whose
        // major coordinate reaches the surface. After k steps the error has
        // been lowered by k·o and raised by t once per minor step m, staying
        // in [0, t): so m = ceil((k·o - t / 2) / t).
        const int64_t major = x_major ? x : y, major_step = x_major ? sx : sy;
        const int64_t major_last = x_major ? right : bottom;
        int64_t skip = 0;
        if (major_step > 0 && major < 0) skip = -major;
        if (major_step < 0 && major > major_last) skip = major - major_last;
        if (skip >= n) return;
        if (skip > 0) {
            const __int128 lowered = static_cast<__int128>(skip) * o - error;
            const int64_t minor_steps = static_cast<int64_t>((lowered + t - 1) / t);
            error = static_cast<int64_t>(static_cast<__int128>(minor_steps) * t - lowered);
            if (x_major) {
                x += skip * sx;
                y += minor_steps * sy;
            } else {
                y += skip * sy;
                x += minor_steps * sx;
            }
        }
        for (int64_t k = skip; k < n; ++k) {
            Plot(x, y, color);
            error -= o;
            if (error < 0) {
                error += t;
                if (x_major) y += sy; else x += sx;
            }
            if (x_major) x += sx; else y += sy;
            // Both coordinates move monotonically: once one has passed the
            // far edge, no later pixel can be inside.
            if ((sx > 0 && x > right) || (sx < 0 && x < 0) || (sy > 0 && y > bottom) || (sy < 0 && y < 0)) break;
        }
    };
    switch (type) {
        case LINE_MULTIPLE:
            for (int i = 0; i + 1 < count; i += 2) segment(points[i], points[i + 1], true);
            break;
        case LINE_LOOP:
            segment(points[count - 1], points[0], false);
            [[fallthrough]];
        case LINE_STRIP:
            for (int i = 1; i < count; ++i) segment(points[i - 1], points[i], false);
            break;
    }
}

void CSurface::BezierCurve(const int x[4], const int y[4], double step, PixelRGBA color, bool cubic) {
    if (step <= 0) step = 0.001;
    else if (step > 1) step = 1;
    // A step too small to move `a` away from 1 would never end the walk.
    else if (step < kSmallestBezierStep) step = kSmallestBezierStep;
    const int n = cubic ? 4 : 3;
    if (OutsideBounds(*std::min_element(x, x + n), *std::max_element(x, x + n), *std::min_element(y, y + n),
                      *std::max_element(y, y + n)))
        return;
    const double x1 = x[0], y1 = y[0], x2 = x[1], y2 = y[1], x3 = x[2], y3 = y[2];
    const double x4 = cubic ? x[3] : 0, y4 = cubic ? y[3] : 0;
    bool first = true;
    int64_t last_x = 0, last_y = 0;
    for (double a = 1; a >= 0; a -= step) {
        const double b = 1 - a;
        double px, py;
        if (cubic) {
            px = x1 * a * a * a + 3 * x2 * a * a * b + 3 * x4 * a * b * b + x3 * b * b * b;
            py = y1 * a * a * a + 3 * y2 * a * a * b + 3 * y4 * a * b * b + y3 * b * b * b;
        } else {
            px = x1 * a * a + 2 * x2 * a * b + x3 * b * b;
            py = y1 * a * a + 2 * y2 * a * b + y3 * b * b;
        }
        const int64_t ix = TruncToInt64(px), iy = TruncToInt64(py);
        if (first || ix != last_x || iy != last_y) Plot(ix, iy, color);
        first = false;
        last_x = ix;
        last_y = iy;
    }
}
