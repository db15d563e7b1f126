// Rectangles, triangles and polygons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/raster_math.h"
#include "engine/graphics/surface.h"

void CSurface::OutlinedRectangle(int x, int y, int w, int h, PixelRGBA color, int thickness) {
    const int64_t t = thickness < 0 ? 1 : thickness;
    if (h / 2 < t) {
        Rectangle(x, y, w, h, color);
        return;
    }
    const int64_t x1 = x, y1 = y, x2 = int64_t(x) + w - 1, y2 = int64_t(y) + h - 1;
    PlotBlock(x1, x2, y1, y1 + t - 1, color);  // top band
    PlotBlock(x1, x2, y2 - t + 1, y2, color);  // bottom band
    // The side bands are t columns each, however narrow the rectangle: when
    // w / 2 < t they overlap and those pixels are written twice.
    PlotBlock(x1, x1 + t - 1, y1 + t, y2 - t, color);
    PlotBlock(x2 - t + 1, x2, y1 + t, y2 - t, color);
}

void CSurface::Rectangle(int x, int y, int w, int h, PixelRGBA color) {
    if (w <= 0 || h <= 0) return;
    PlotBlock(x, int64_t(x) + w - 1, y, int64_t(y) + h - 1, color);
}

void CSurface::GradientRectangle(int x, int y, int w, int h, const PixelRGBA colors[4]) {
    if (w <= 0 || h <= 0) return;
    const PixelRGBA upper_left = colors[0], upper_right = colors[1], lower_right = colors[2], lower_left = colors[3];
    const int64_t x1 = std::max<int64_t>(x, 0), x2 = std::min<int64_t>(int64_t(x) + w, width_) - 1;
    const int64_t y1 = std::max<int64_t>(y, 0), y2 = std::min<int64_t>(int64_t(y) + h, height_) - 1;
    for (int64_t py = y1; py <= y2; ++py) {
        const PixelRGBA left = InterpolateColor(upper_left, lower_left, py - y, h);
        const PixelRGBA right = InterpolateColor(upper_right, lower_right, py - y, h);
        PixelRGBA* row = Row(int(py));
        for (int64_t px = x1; px <= x2; ++px) PenBlend(row[px], InterpolateColor(left, right, px - x, w), blend_mode_);
    }
}

namespace {

struct Vertex {
    int64_t x, y;
    PixelRGBA color;
};

// The colours along the two edges that bound the spans of one half.
struct EdgeColors {
    PixelRGBA upper_left, lower_left, upper_right, lower_right;
};

// (a * b + add) / d truncating toward zero; vertices far off the surface
// make a * b exceed 64 bits.
int64_t MulDiv(int64_t a, int64_t b, int64_t d, int64_t add = 0) {
    return static_cast<int64_t>((static_cast<__int128>(a) * b + add) / d);
}

// Fills a triangle by its two halves, which share row M.y (written twice).
// span(y, left, right, i, n) is called for every row in the surface with the
// unclipped span ends and the row's position i of n along the half.
template <class SpanFn>
void ScanTriangle(const Vertex& T, const Vertex& M, const Vertex& B, int height, SpanFn span) {
    const float slope = B.y != T.y ? static_cast<float>(B.x - T.x) / static_cast<float>(B.y - T.y) : 0.0f;
    if (T.y != M.y) {
        const int64_t v = B.y == M.y ? B.x : TruncToInt64(static_cast<float>(T.x) + slope * static_cast<float>(M.y - T.y));
        const int64_t L = std::min(v, M.x) - T.x, R = std::max(v, M.x) - T.x, d = M.y - T.y;
        const int64_t last = std::min<int64_t>(M.y, height - 1);
        for (int64_t y = std::max<int64_t>(T.y, 0); y <= last; ++y) {
            const int64_t k = y - T.y;
            span(y, T.x + MulDiv(L, k, d), T.x - 1 + MulDiv(R, k, d, d - 1), true, v, k, d);
        }
    }
    if (M.y != B.y) {
        const int64_t v = T.y == M.y ? T.x : TruncToInt64(static_cast<float>(B.x) + slope * static_cast<float>(M.y - B.y));
        const int64_t L = std::min(v, M.x) - B.x, R = std::max(v, M.x) - B.x, d = B.y - M.y;
        const int64_t last = std::min<int64_t>(B.y, height - 1);
        for (int64_t y = std::max<int64_t>(M.y, 0); y <= last; ++y) {
            const int64_t k = B.y - y;
            span(y, B.x + MulDiv(L, k, d), B.x - 1 + MulDiv(R, k, d, d - 1), false, v, y - M.y, d);
        }
    }
}

// Vertices by y; equal y keep their order.
void SortByY(Vertex v[3]) {
    std::stable_sort(v, v + 3, [](const Vertex& a, const Vertex& b) { return a.y < b.y; });
}

}  // namespace

void CSurface::Triangle(const int x[3], const int y[3], PixelRGBA color) {
    Vertex v[3] = {{x[0], y[0], color}, {x[1], y[1], color}, {x[2], y[2], color}};
    SortByY(v);
    const int64_t min_x = std::min({v[0].x, v[1].x, v[2].x}), max_x = std::max({v[0].x, v[1].x, v[2].x});
    if (OutsideBounds(min_x, max_x, v[0].y, v[2].y)) return;
    ScanTriangle(v[0], v[1], v[2], height_, [&](int64_t y, int64_t left, int64_t right, bool, int64_t, int64_t, int64_t) {
        PlotSpan(left, right, y, color);
    });
}

void CSurface::GradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]) {
    Vertex v[3] = {{x[0], y[0], colors[0]}, {x[1], y[1], colors[1]}, {x[2], y[2], colors[2]}};
    SortByY(v);
    const Vertex &T = v[0], &M = v[1], &B = v[2];
    const int64_t min_x = std::min({T.x, M.x, B.x}), max_x = std::max({T.x, M.x, B.x});
    if (OutsideBounds(min_x, max_x, T.y, B.y)) return;
    // The long edge T-B is split at row M.y; the colour there is computed once
    // and each half interpolates along its own two edges.
    const PixelRGBA split = InterpolateColor(T.color, B.color, M.y - T.y, B.y - T.y);
    const int64_t clip_right = width_ - 1;
    ScanTriangle(T, M, B, height_,
                 [&](int64_t y, int64_t left, int64_t right, bool upper, int64_t v, int64_t i, int64_t n) {
                     // Upper half: edges T-M (short) and T-split (long);
                     // lower half: M-B and split-B.
                     const PixelRGBA short_color = upper ? InterpolateColor(T.color, M.color, i, n)
                                                         : InterpolateColor(M.color, B.color, i, n);
                     const PixelRGBA long_color = upper ? InterpolateColor(T.color, split, i, n)
                                                        : InterpolateColor(split, B.color, i, n);
                     const bool long_is_left = v < M.x;
                     const PixelRGBA left_color = long_is_left ? long_color : short_color;
                     const PixelRGBA right_color = long_is_left ? short_color : long_color;
                     const int64_t from = std::max<int64_t>(left, 0), to = std::min(right, clip_right);
                     if (from > to) return;
                     PixelRGBA* row = Row(int(y));
                     for (int64_t px = from; px <= to; ++px)
                         PenBlend(row[px], InterpolateColor(left_color, right_color, px - left, right - left),
                                  blend_mode_);
                 });
}

void CSurface::Polygon(const DriverPoint* points, int count, PixelRGBA color, bool invert) {
    if (count < 1) return;
    int64_t min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
    for (int i = 1; i < count; ++i) {
        min_x = std::min<int64_t>(min_x, points[i].x);
        max_x = std::max<int64_t>(max_x, points[i].x);
        min_y = std::min<int64_t>(min_y, points[i].y);
        max_y = std::max<int64_t>(max_y, points[i].y);
    }
    if (OutsideBounds(min_x, max_x, min_y, max_y)) return;
    const int64_t x1 = std::max<int64_t>(min_x, 0), x2 = std::min<int64_t>(max_x, width_ - 1);
    const int64_t y1 = std::max<int64_t>(min_y, 0), y2 = std::min<int64_t>(max_y, height_ - 1);

    // An edge (Pi, Pj) whose half-open y range holds the row toggles the
    // inside flag of a pixel px when both xi, xj >= px or px lies left of
    // the edge's x at that row. Both conditions hold exactly for px below a
    // threshold, so the flag of px is the parity of the thresholds above it.
    std::vector<int64_t> thresholds;
    thresholds.reserve(count);
    for (int64_t py = y1; py <= y2; ++py) {
        thresholds.clear();
        for (int i = 0; i < count; ++i) {
            const DriverPoint& a = points[i];
            const DriverPoint& b = points[i == 0 ? count - 1 : i - 1];
            if (py < std::min(a.y, b.y) || py >= std::max(a.y, b.y)) continue;
            const double edge_x = a.x + static_cast<double>(int64_t(b.x) - a.x) * static_cast<double>(py - a.y) /
                                            static_cast<double>(int64_t(b.y) - a.y);
            thresholds.push_back(std::max<int64_t>(std::min(a.x, b.x) + int64_t(1), TruncToInt64(std::ceil(edge_x))));
        }
        std::sort(thresholds.begin(), thresholds.end());
        size_t passed = std::upper_bound(thresholds.begin(), thresholds.end(), x1) - thresholds.begin();
        for (int64_t px = x1; px <= x2;) {
            // Pixels px .. end - 1 share one flag.
            const int64_t end = passed < thresholds.size() ? std::min(thresholds[passed], x2 + 1) : x2 + 1;
            const bool inside = (thresholds.size() - passed) % 2 == 1;
            if (inside != invert) PlotSpan(px, end - 1, py, color);
            px = end;
            while (passed < thresholds.size() && thresholds[passed] <= px) ++passed;
        }
    }
}
