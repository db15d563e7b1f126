// Circles and ellipses as polygons whose vertex count grows with the
// radius (curve factor k: π accurate, π/2 fast), and Bézier curves as points.
// Rings of more vertices than a screen needs are cut to the part that can
// reach the visible area (vx_ring.cpp), so a huge radius costs what is
// visible and is still drawn with all of its vertices.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_ring.h"
#include "drivers/vx-gl/vx_state.h"

using namespace vxgl;

namespace {

// Rings of up to this many vertices are drawn whole from one array.
constexpr int64_t kMostWholeVertices = 1 << 16;

// trunc(k × radius), computed wide: 2^31 × π needs more than an int.
int64_t VertexCount(float factor, int radius) {
    return static_cast<int64_t>(std::trunc(static_cast<double>(factor) * radius));
}

// n vertices around the centre; the last two pass the starting angle again.
// Outlines are shifted by offset onto pixel centres like every line.
std::vector<float> RingVertices(int cx, int cy, int rx, int ry, int n, float offset = 0.0f) {
    std::vector<float> xy(static_cast<size_t>(n) * 2);
    const float step = 6.2831855f / static_cast<float>(n - 2);
    for (int i = 0; i < n; ++i) {
        const float angle = static_cast<float>(i) * step;
        xy[2 * i] = std::trunc(static_cast<float>(cx) + 0.5f + static_cast<float>(rx) * std::cos(angle)) + offset;
        xy[2 * i + 1] = std::trunc(static_cast<float>(cy) + 0.5f + static_cast<float>(ry) * std::sin(angle)) + offset;
    }
    return xy;
}

}  // namespace

void DrawOutlinedCircle(int x, int y, int radius, PixelRGBA color, int) {
    if (radius <= 2) return DrawPoint(x, y, color);
    const int64_t n = VertexCount(g_state.curve_factor, radius);
    if (n > kMostWholeVertices) return AppendRingOutline(Ring(x, y, radius, radius, n), color);
    const std::vector<float> xy = RingVertices(x, y, radius, radius, n, 0.5f);
    DrawVerticesOneColor(GL_LINE_LOOP, xy.data(), color, n);
}

void DrawFilledCircle(int x, int y, int radius, PixelRGBA color, int) {
    if (radius <= 2) return DrawPoint(x, y, color);
    const int64_t n = VertexCount(g_state.curve_factor, radius);
    if (n > kMostWholeVertices) return AppendRingFill(Ring(x, y, radius, radius, n), color);
    const std::vector<float> xy = RingVertices(x, y, radius, radius, n);
    DrawVerticesOneColor(GL_TRIANGLE_FAN, xy.data(), color, n);
}

// colors[1] at the centre, colors[0] at the edge.
void DrawGradientCircle(int x, int y, int radius, const PixelRGBA colors[2], int) {
    if (radius <= 2) return DrawPoint(x, y, colors[0]);
    const int64_t n = VertexCount(g_state.curve_factor, radius);
    if (n > kMostWholeVertices) return AppendRingGradient(Ring(x, y, radius, radius, n), colors[1], colors[0]);
    std::vector<float> xy = RingVertices(x, y, radius, radius, n);
    xy.insert(xy.begin(), {static_cast<float>(x), static_cast<float>(y)});
    std::vector<PixelRGBA> fill(static_cast<size_t>(n) + 1, colors[0]);
    fill[0] = colors[1];
    DrawVertices(GL_TRIANGLE_FAN, xy.data(), fill.data(), n + 1);
}

void DrawOutlinedEllipse(int x, int y, int radius_x, int radius_y, PixelRGBA color) {
    const int64_t n = VertexCount(g_state.curve_factor, std::max(radius_x, radius_y));
    if (n <= 4) return DrawPoint(x, y, color);
    if (n > kMostWholeVertices) return AppendRingOutline(Ring(x, y, radius_x, radius_y, n), color);
    const std::vector<float> xy = RingVertices(x, y, radius_x, radius_y, n, 0.5f);
    DrawVerticesOneColor(GL_LINE_LOOP, xy.data(), color, n);
}

void DrawFilledEllipse(int x, int y, int radius_x, int radius_y, PixelRGBA color) {
    const int64_t n = VertexCount(g_state.curve_factor, std::max(radius_x, radius_y));
    if (n <= 4) return DrawPoint(x, y, color);
    if (n > kMostWholeVertices) return AppendRingFill(Ring(x, y, radius_x, radius_y, n), color);
    const std::vector<float> xy = RingVertices(x, y, radius_x, radius_y, n);
    DrawVerticesOneColor(GL_TRIANGLE_FAN, xy.data(), color, n);
}

// Points at t = 1 - step, 1 - 2 step, ... (the start point itself is not
// drawn). A quadratic curve never reads the fourth point.
void DrawBezierCurve(const int x[4], const int y[4], double step, PixelRGBA color, int cubic) {
    if (step == 0 || std::isnan(step)) return;
    // Negative steps and positive ones too small for a point count that fits
    // an int both sample at the finest step.
    if (step < 0.000001) step = 0.000001;
    if (step > 1) step = 1;
    const int n = static_cast<int>(1.0 / step);
    std::vector<float> xy(static_cast<size_t>(n) * 2);
    double t = 1.0;
    for (int i = 0; i < n; ++i) {
        t -= step;
        const double f = 1.0 - t;
        double px, py;
        if (cubic) {
            px = t * t * t * x[0] + 3 * t * t * f * x[1] + 3 * t * f * f * x[3] + f * f * f * x[2];
            py = t * t * t * y[0] + 3 * t * t * f * y[1] + 3 * t * f * f * y[3] + f * f * f * y[2];
        } else {
            px = t * t * x[0] + 2 * t * f * x[1] + f * f * x[2];
            py = t * t * y[0] + 2 * t * f * y[1] + f * f * y[2];
        }
        xy[2 * i] = static_cast<float>(static_cast<int>(px)) + 0.5f;
        xy[2 * i + 1] = static_cast<float>(static_cast<int>(py)) + 0.5f;
    }
    DrawVerticesOneColor(GL_POINTS, xy.data(), color, n);
    glFlush();
}
