// Polygon collision by vertices, including coordinates whose products
// overflow 32 bits.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/polygon_collision.h"

namespace {

using Points = std::vector<DriverPoint>;

int Collide(const Points& a, const Points& b, int64_t adx = 0, int64_t ady = 0, int64_t bdx = 0, int64_t bdy = 0) {
    return PolygonCollision(a.data(), int(a.size()), adx, ady, b.data(), int(b.size()), bdx, bdy);
}

TEST(PolygonCollision, ReportsTheFirstVertexInside) {
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Points triangle = {{5, 5}, {20, 5}, {20, 20}};
    // No vertex of the square is inside the triangle ((10, 10) lies on its
    // edge and counts as outside); the triangle's vertex 0 is in the square.
    EXPECT_EQ(Collide(square, triangle), -1);
    EXPECT_EQ(Collide(triangle, square), 1);

    const Points far_triangle = {{30, 30}, {40, 30}, {35, 40}};
    EXPECT_EQ(Collide(square, far_triangle), 0);
    // Offsets move each polygon before the test.
    EXPECT_EQ(Collide(square, far_triangle, 0, 0, -28, -28), -1);
    EXPECT_EQ(Collide(far_triangle, square, 0, 0, 28, 28), 1);
}

TEST(PolygonCollision, CrossingWithoutAVertexInsideIsNoCollision) {
    const Points horizontal = {{0, 4}, {10, 4}, {10, 6}, {0, 6}};
    const Points vertical = {{4, 0}, {6, 0}, {6, 10}, {4, 10}};
    EXPECT_EQ(Collide(horizontal, vertical), 0);
}

TEST(PolygonCollision, HugeCoordinatesAndOffsetsDoNotOverflow) {
    const Points huge = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                         {-2000000000, 2000000000}};
    const Points small = {{0, 0}, {1, 0}, {0, 1}};
    // The cross products reach 8e18 · 2, beyond 32 bits by far.
    EXPECT_EQ(Collide(small, huge), 1);
    // Moved by 2e9 the small triangle lies at x = 4e9, right of the square;
    // wrapped to 32 bits it would land inside it.
    const Points edge = {{2000000000, 0}, {2000000001, 0}, {2000000000, 1}};
    EXPECT_EQ(Collide(edge, huge, 2000000000, 0), 0);
}

}  // namespace
