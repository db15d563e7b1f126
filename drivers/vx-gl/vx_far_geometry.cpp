// Shapes reaching far beyond the visible area (coordinates up to ±2^31 from
// a script) are cut to it before OpenGL sees them: Mesa loses primitives
// whose coordinates reach 2^31, and floats hold whole pixels only up to
// 2^24. Everything nearer goes to the batch untouched, so its pixels stay
// as they are.
#include <algorithm>
#include <cmath>

#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Beyond this many pixels outside the visible area a vertex counts as far.
constexpr double kFar = 1 << 24;
// Cut edges lie this far outside the visible area, where they light nothing.
constexpr double kCutMargin = 4;

struct Point {
    double x, y, u, v, r, g, b, a;
};

Point FromVertex(const BatchVertex& v) {
    return Point{v.x, v.y, v.u, v.v, double(v.color.red), double(v.color.green), double(v.color.blue),
                 double(v.color.alpha)};
}

uint8_t Channel(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

BatchVertex ToVertex(const Point& p) {
    return BatchVertex{float(p.x), float(p.y), float(p.u), float(p.v),
                  PixelRGBA{Channel(p.r), Channel(p.g), Channel(p.b), Channel(p.a)}};
}

Point Between(const Point& p, const Point& q, double t) {
    return Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.u + t * (q.u - p.u), p.v + t * (q.v - p.v),
                 p.r + t * (q.r - p.r), p.g + t * (q.g - p.g), p.b + t * (q.b - p.b), p.a + t * (q.a - p.a)};
}

struct CutBox {
    double left, top, right, bottom;
};

CutBox BoxAround(const VisibleArea& a, double margin) {
    return CutBox{a.left - margin, a.top - margin, a.right + margin, a.bottom + margin};
}

bool Inside(const BatchVertex& v, const CutBox& box) {
    return v.x >= box.left && v.x <= box.right && v.y >= box.top && v.y <= box.bottom;
}

// Distance of p inside edge e of the box (negative outside).
double Inside(const Point& p, const CutBox& box, int edge) {
    switch (edge) {
        case 0: return p.x - box.left;
        case 1: return box.right - p.x;
        case 2: return p.y - box.top;
        default: return box.bottom - p.y;
    }
}

}  // namespace

VisibleArea GetVisibleArea() {
    const ClipRect& c = g_state.clip;
    VisibleArea a;
    a.left = std::max<int64_t>(c.x, 0);
    a.top = std::max<int64_t>(c.y, 0);
    a.right = std::min<int64_t>(int64_t{c.x} + c.width, g_state.screen_width);
    a.bottom = std::min<int64_t>(int64_t{c.y} + c.height, g_state.screen_height);
    return a;
}

bool IsFar(const BatchVertex& v) { return !Inside(v, BoxAround(GetVisibleArea(), kFar)); }

bool AnyFar(const BatchVertex* v, int count) {
    const CutBox box = BoxAround(GetVisibleArea(), kFar);
    return std::any_of(v, v + count, [&box](const BatchVertex& p) { return !Inside(p, box); });
}

bool AnyFar(const float* xy, int count) {
    const CutBox box = BoxAround(GetVisibleArea(), kFar);
    for (int i = 0; i < count; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        if (!(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)) return true;
    }
    return false;
}

void AppendCutTriangle(GLuint texture, int blend_mode, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    const CutBox box = BoxAround(GetVisibleArea(), kCutMargin);
    // The triangle cut by each edge of the box in turn (at most 7 corners).
    if (!g_state.context) return;
    Point polygon[8] = {FromVertex(a), FromVertex(b), FromVertex(c)};
    int count = 3;
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        Point cut[8];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % count];
            const double dp = Inside(p, box, edge), dq = Inside(q, box, edge);
            if (dp >= 0) cut[kept++] = p;
            if ((dp >= 0) != (dq >= 0)) cut[kept++] = Between(p, q, dp / (dp - dq));
        }
        std::copy(cut, cut + kept, polygon);
        count = kept;
    }
    for (int i = 1; i + 1 < count; ++i) {
        BatchVertex* v = AppendVertices(GL_TRIANGLES, texture, blend_mode, 3);
        v[0] = ToVertex(polygon[0]);
        v[1] = ToVertex(polygon[i]);
        v[2] = ToVertex(polygon[i + 1]);
    }
}

void AppendCutLine(GLuint texture, const BatchVertex& a, const BatchVertex& b) {
    const CutBox box = BoxAround(GetVisibleArea(), kCutMargin);
    if (!g_state.context) return;
    const Point p = FromVertex(a), q = FromVertex(b);
    double enter = 0, leave = 1;
    for (int edge = 0; edge < 4; ++edge) {
        const double dp = Inside(p, box, edge), dq = Inside(q, box, edge);
        if (dp < 0 && dq < 0) return;
        if (dp < 0) enter = std::max(enter, dp / (dp - dq));
        if (dq < 0) leave = std::min(leave, dp / (dp - dq));
    }
    if (enter >= leave) return;
    BatchVertex* v = AppendVertices(GL_LINES, texture, 0, 2);
    v[0] = ToVertex(Between(p, q, enter));
    v[1] = ToVertex(Between(p, q, leave));
}

}  // namespace vxgl
