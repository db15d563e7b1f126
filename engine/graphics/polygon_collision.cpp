#include "engine/graphics/polygon_collision.h"

namespace {

struct Point64 {
    int64_t x, y;
};

// Even-odd test of p against the edges (q[n-1], q[0]), (q[0], q[1]), ...:
// an edge counts when exactly one end lies left of p, and toggles when p lies
// below the line from its left end L to its right end R.
bool Inside(Point64 p, const DriverPoint* q, int n, int64_t dx, int64_t dy) {
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const DriverPoint& first = q[i == 0 ? n - 1 : i - 1];
        const DriverPoint& second = q[i];
        const Point64 e1{first.x + dx, first.y + dy}, e2{second.x + dx, second.y + dy};
        if ((e1.x < p.x) == (e2.x < p.x)) continue;
        // For equal x the second end is L (cannot happen for a counting edge).
        const Point64 L = e1.x < e2.x ? e1 : e2;
        const Point64 R = e1.x < e2.x ? e2 : e1;
        // Moved coordinates span 33 bits, so the products are taken in 128.
        if (static_cast<__int128>(R.x - L.x) * (p.y - L.y) < static_cast<__int128>(p.x - L.x) * (R.y - L.y))
            inside = !inside;
    }
    return inside;
}

}  // namespace

int PolygonCollision(const DriverPoint* a, int a_count, int64_t a_dx, int64_t a_dy, const DriverPoint* b,
                     int b_count, int64_t b_dx, int64_t b_dy) {
    for (int i = 0; i < a_count; ++i)
        if (Inside(Point64{a[i].x + a_dx, a[i].y + a_dy}, b, b_count, b_dx, b_dy)) return i + 1;
    for (int j = 0; j < b_count; ++j)
        if (Inside(Point64{b[j].x + b_dx, b[j].y + b_dy}, a, a_count, a_dx, a_dy)) return -(j + 1);
    return 0;
}
