// Rings are drawn whole while their vertex count is of the order of the
// visible area's size. Larger ones are cut: a range of vertices whose
// bounding box cannot reach the visible area contributes nothing visible
// and is skipped, or, inside a fill, stands in as one triangle; ranges that
// can reach it are halved down to the single segments and triangles the
// whole ring would have drawn there. The cost is then bounded by what is
// visible, whatever the radius.
#include "drivers/vx-gl/vx_ring.h"

#include <algorithm>
#include <cmath>

#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

constexpr float kCentre = 0.5f;
// Below this many vertices per side of the visible area a ring is queued whole.
constexpr int64_t kWholeRingBase = 1024;
constexpr int64_t kWholeRingPerSide = 4;
constexpr int64_t kFineTriangles = 65536;
// A range of this many vertices within one pixel counts as dense.
constexpr int64_t kDenseRange = 16;
// A range this short is queued vertex by vertex.
constexpr int64_t kShortRange = 8;
// Radians: see FanCut.
constexpr double kWidestGradientStep = 0.06;

BatchVertex ShapeVertex(float x, float y, PixelRGBA color) { return BatchVertex{x, y, 0, 0, color}; }

// One segment or triangle of a shape into the batch, cut when it reaches far.
void AppendLine(const BatchVertex& a, const BatchVertex& b) {
    if (IsFar(a) || IsFar(b)) return AppendCutLine(g_state.white_texture, a, b);
    BatchVertex* v = AppendVertices(GL_LINES, g_state.white_texture, 0, 2);
    v[0] = a;
    v[1] = b;
}

void AppendTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    if (IsFar(a) || IsFar(b) || IsFar(c)) return AppendCutTriangle(g_state.white_texture, 0, a, b, c);
    BatchVertex* v = AppendVertices(GL_TRIANGLES, g_state.white_texture, 0, 3);
    v[0] = a;
    v[1] = b;
    v[2] = c;
}

// The rectangle (edges on pixel boundaries) as the two triangles of its fan.
void AppendRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom, PixelRGBA color) {
    const float xy[8] = {float(left), float(top), float(right), float(top), float(right), float(bottom),
                         float(left), float(bottom)};
    DrawVerticesOneColor(GL_TRIANGLE_FAN, xy, color, 4);
}

struct Box {
    double left, top, right, bottom;
    bool Meets(const VisibleArea& a) const {
        return right >= double(a.left) && left <= double(a.right) && bottom >= double(a.top) &&
               top <= double(a.bottom);
    }
    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

bool WholeRing(const Ring& ring, const VisibleArea& a) {
    const int64_t sides = (a.right - a.left) + (a.bottom - a.top);
    return ring.n <= kWholeRingBase + kWholeRingPerSide * sides;
}

bool Empty(const VisibleArea& a) { return a.left >= a.right || a.top >= a.bottom; }

// Walks the ring's vertex ranges against the visible area.
class RingCut {
public:
    RingCut(const Ring& ring, const VisibleArea& area) : ring_(ring), area_(area) {
        // How far a computed vertex (float arithmetic, truncation, pixel
        // centre, line width) can lie from the exact ellipse point.
        margin_ = 4.0 + 5e-7 * (std::fabs(double(ring.cx)) + std::fabs(double(ring.cy)) +
                                std::fabs(double(ring.rx)) + std::fabs(double(ring.ry)));
    }

    // Bounding box of vertices first … last and the arc between them.
    Box ArcBox(int64_t first, int64_t last) const {
        const double a0 = ring_.Angle(first), a1 = ring_.Angle(last);
        double cos_min = std::min(std::cos(a0), std::cos(a1)), cos_max = std::max(std::cos(a0), std::cos(a1));
        double sin_min = std::min(std::sin(a0), std::sin(a1)), sin_max = std::max(std::sin(a0), std::sin(a1));
        // Extremes of cos and sin at multiples of π/2 inside the range.
        const double quarter = M_PI / 2;
        for (double k = std::ceil(a0 / quarter); k * quarter <= a1; k += 1) {
            switch (static_cast<int64_t>(k) & 3) {
                case 0: cos_max = 1; break;
                case 1: sin_max = 1; break;
                case 2: cos_min = -1; break;
                default: sin_min = -1; break;
            }
            if (k - std::ceil(a0 / quarter) > 4) break;  // all four seen
        }
        const double x0 = ring_.cx + 0.5 + ring_.rx * cos_min, x1 = ring_.cx + 0.5 + ring_.rx * cos_max;
        const double y0 = ring_.cy + 0.5 + ring_.ry * sin_min, y1 = ring_.cy + 0.5 + ring_.ry * sin_max;
        return Box{std::min(x0, x1) - margin_, std::min(y0, y1) - margin_, std::max(x0, x1) + margin_,
                   std::max(y0, y1) + margin_};
    }

    // Vertices first … last crowd into less than a pixel: a flat ellipse
    // many times wider than the screen puts thousands of them on each pixel
    // near its ends. (Rings of ordinary shape space their vertices pixels apart.)
    bool Dense(int64_t first, int64_t last) const {
        if (last - first < kDenseRange) return false;
        const Box box = ArcBox(first, last);
        return box.right - box.left < 2 * margin_ + 1 && box.bottom - box.top < 2 * margin_ + 1;
    }

    Box WithPoint(Box box, double x, double y) const {
        box.Add(x - margin_, y - margin_);
        box.Add(x + margin_, y + margin_);
        return box;
    }

    const Ring& ring() const { return ring_; }
    const VisibleArea& area() const { return area_; }
    double margin() const { return margin_; }

private:
    const Ring& ring_;
    VisibleArea area_;
    double margin_;
};

BatchVertex RingVertex(const Ring& ring, int64_t i, float offset, PixelRGBA color) {
    float x, y;
    ring.At(i, &x, &y);
    return ShapeVertex(x + offset, y + offset, color);
}

void AppendSegment(const Ring& ring, int64_t from, int64_t to, PixelRGBA color) {
    AppendLine(RingVertex(ring, from, kCentre, color), RingVertex(ring, to, kCentre, color));
}

struct OutlineCut {
    const RingCut& cut;
    PixelRGBA color;
    bool merge_dense = false;  // a dense range stands in as one segment
    int64_t budget = 0;  // segments left before counting gives up
};

// Segments first … last − 1 that can reach the visible area, in order; with
// queue false only counts them against the budget.
bool OutlineRange(OutlineCut& o, int64_t first, int64_t last, bool queue) {
    const RingCut& cut = o.cut;
    if (!cut.ArcBox(first, last).Meets(cut.area())) return true;
    if (o.merge_dense && cut.Dense(first, last)) {
        if (queue) AppendSegment(cut.ring(), first, last, o.color);
        return true;
    }
    if (last - first > kShortRange) {
        const int64_t middle = first + (last - first) / 2;
        return OutlineRange(o, first, middle, queue) && OutlineRange(o, middle, last, queue);
    }
    for (int64_t i = first; i < last; ++i) {
        const BatchVertex a = RingVertex(cut.ring(), i, kCentre, o.color);
        const BatchVertex b = RingVertex(cut.ring(), i + 1, kCentre, o.color);
        Box box{a.x, a.y, a.x, a.y};
        box.Add(b.x, b.y);
        if (!Box{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}.Meets(cut.area())) continue;
        if (!queue && --o.budget < 0) return false;
        if (queue) AppendLine(a, b);
    }
    return true;
}

// A fan from hub over ring vertices, as triangles (hub, i, i + 1).
struct FanCut {
    const RingCut& cut;
    BatchVertex hub;
    PixelRGBA edge;
    // Ranges whose arc stays away from the visible area stand in as one
    // triangle (hub, first, last): the part of the fan between that chord and
    // the arc lies in the arc's box. A fill covers the same pixels; a gradient
    // only takes ranges so narrow that its colours move by under 1/8 level.
    bool merge = false;
    bool merge_only_narrow = false;
    int64_t budget = 0;  // triangles left before counting gives up
};

// Triangles for i in first … last − 1 that can reach the visible area, in
// order; with queue false only counts them against the budget.
bool FanRange(FanCut& f, int64_t first, int64_t last, bool queue) {
    const RingCut& cut = f.cut;
    const Box arc = cut.ArcBox(first, last);
    if (!cut.WithPoint(arc, f.hub.x, f.hub.y).Meets(cut.area())) return true;
    bool merge = f.merge && !arc.Meets(cut.area());
    if (merge && f.merge_only_narrow) {
        merge = double(cut.ring().Angle(last)) - cut.ring().Angle(first) <= kWidestGradientStep;
    }
    // Past the budget a dense range stands in as one triangle too, near the
    // screen or not: its vertices lie within a pixel.
    merge = merge || (f.merge && cut.Dense(first, last));
    if (last - first == 1 || merge) {
        if (!queue) return --f.budget >= 0;
        AppendTriangle(f.hub, RingVertex(cut.ring(), first, 0, f.edge), RingVertex(cut.ring(), last, 0, f.edge));
        return true;
    }
    const int64_t middle = first + (last - first) / 2;
    return FanRange(f, first, middle, queue) && FanRange(f, middle, last, queue);
}

// The fine triangles that reach the visible area when there are few of
// them; otherwise (deep inside a huge ring) merged ranges.
void AppendFan(FanCut& f, int64_t first, int64_t last, int64_t budget) {
    f.budget = budget;
    if (!FanRange(f, first, last, false)) f.merge = true;
    FanRange(f, first, last, true);
}

// Up to this many fine triangles are queued as the whole fan has them; only
// beyond it (deep inside a huge ring) do ranges stand in for them.
int64_t FanBudget(const VisibleArea& a) {
    return kFineTriangles + 8 * kWholeRingPerSide * ((a.right - a.left) + (a.bottom - a.top));
}

// The rectangle lies inside the polygon, clear of its edges.
bool InsidePolygon(const Ring& ring, const VisibleArea& a, double margin) {
    if (ring.rx == 0 || ring.ry == 0) return false;
    // The widest angle between neighbouring vertices: float(i) loses whole
    // steps once i needs more than 24 bits.
    double spacing = 1;
    if (ring.n > (int64_t{1} << 24)) spacing = std::ldexp(1.0, int(std::floor(std::log2(double(ring.n)))) - 23);
    const double widest = double(ring.step) * spacing * (1 + 1e-6);
    const double shrink = (1 - std::cos(widest / 2)) + margin / std::min(std::fabs(double(ring.rx)), std::fabs(double(ring.ry)));
    if (shrink >= 1) return false;
    const double limit = (1 - shrink) * (1 - shrink);
    const double xs[2] = {double(a.left), double(a.right)}, ys[2] = {double(a.top), double(a.bottom)};
    for (double x : xs) {
        for (double y : ys) {
            const double u = (x - ring.cx - 0.5) / ring.rx, v = (y - ring.cy - 0.5) / ring.ry;
            if (u * u + v * v > limit) return false;
        }
    }
    return true;
}

}  // namespace

Ring::Ring(int cx_, int cy_, int rx_, int ry_, int64_t n_)
    : cx(cx_), cy(cy_), rx(rx_), ry(ry_), n(n_), step(6.2831855f / static_cast<float>(n_ - 2)) {}

void Ring::At(int64_t i, float* x, float* y) const {
    const float angle = Angle(i);
    *x = std::trunc(static_cast<float>(cx) + 0.5f + static_cast<float>(rx) * std::cos(angle));
    *y = std::trunc(static_cast<float>(cy) + 0.5f + static_cast<float>(ry) * std::sin(angle));
}

void AppendRingOutline(const Ring& ring, PixelRGBA color) {
    const VisibleArea area = GetVisibleArea();
    if (Empty(area) || !g_state.context) return;
    if (WholeRing(ring, area)) {
        for (int64_t i = 0; i + 1 < ring.n; ++i) AppendSegment(ring, i, i + 1, color);
    } else {
        // The segments near the visible area as the whole ring has them, when
        // there are not too many; dense ranges merged otherwise.
        const RingCut cut(ring, area);
        OutlineCut o{cut, color};
        o.budget = FanBudget(area);
        if (!OutlineRange(o, 0, ring.n - 1, false)) o.merge_dense = true;
        OutlineRange(o, 0, ring.n - 1, true);
    }
    // The loop closes from the last vertex back to the first.
    AppendSegment(ring, ring.n - 1, 0, color);
}

void AppendRingFill(const Ring& ring, PixelRGBA color) {
    const VisibleArea area = GetVisibleArea();
    if (Empty(area) || !g_state.context) return;
    const BatchVertex hub = RingVertex(ring, 0, 0, color);
    if (WholeRing(ring, area)) {
        for (int64_t i = 1; i + 1 < ring.n; ++i) {
            AppendTriangle(hub, RingVertex(ring, i, 0, color), RingVertex(ring, i + 1, 0, color));
        }
        return;
    }
    const RingCut cut(ring, area);
    // Wholly inside the polygon the visible area is covered once, as the
    // whole fan would cover it.
    if (InsidePolygon(ring, area, cut.margin())) {
        AppendRectangle(area.left, area.top, area.right, area.bottom, color);
        return;
    }
    FanCut f{cut, hub, color};
    f.budget = FanBudget(area);
    if (!FanRange(f, 1, ring.n - 1, false)) f.merge = true;
    FanRange(f, 1, ring.n - 1, true);
}

void AppendRingGradient(const Ring& ring, PixelRGBA centre_color, PixelRGBA edge_color) {
    const VisibleArea area = GetVisibleArea();
    if (Empty(area) || !g_state.context) return;
    const BatchVertex hub = ShapeVertex(float(ring.cx), float(ring.cy), centre_color);
    if (WholeRing(ring, area)) {
        for (int64_t i = 0; i + 1 < ring.n; ++i) {
            AppendTriangle(hub, RingVertex(ring, i, 0, edge_color), RingVertex(ring, i + 1, 0, edge_color));
        }
        return;
    }
    const RingCut cut(ring, area);
    FanCut f{cut, hub, edge_color};
    f.merge_only_narrow = true;
    AppendFan(f, 0, ring.n - 1, FanBudget(area));
}

}  // namespace vxgl
