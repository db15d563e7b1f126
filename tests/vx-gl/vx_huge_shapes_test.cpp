// vx-gl curves of huge radii: their polygons have a bounded number of
// corners, so each is one short draw whatever the radius.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

using HugeShapeTest = VxTest;

size_t ScreenArea() { return static_cast<size_t>(GetScreenWidth()) * GetScreenHeight(); }

TEST_F(HugeShapeTest, FilledShapesAroundTheScreenCoverIt) {
    const PixelRGBA colors[2] = {kWhite, kWhite};
    Driver().DrawFilledCircle(5, 4, 65536, kWhite, 0);
    EXPECT_EQ(LitPixels().size(), ScreenArea());
    ResetTestScreen();
    Driver().DrawGradientCircle(5, 4, 1 << 20, colors, 0);
    EXPECT_EQ(LitPixels().size(), ScreenArea());
    ResetTestScreen();
    Driver().DrawFilledEllipse(32, 24, 1 << 20, 1 << 20, kWhite);
    EXPECT_EQ(LitPixels().size(), ScreenArea());
}

TEST_F(HugeShapeTest, OutlinesFarAroundTheScreenDrawNothingOnIt) {
    Driver().DrawOutlinedCircle(5, 4, INT_MAX, kWhite, 0);
    Driver().DrawOutlinedEllipse(5, 4, INT_MAX, INT_MAX, kWhite);
    Driver().DrawFilledCircle(INT_MIN + 5, INT_MAX - 5, INT_MAX, kWhite, 0);
    EXPECT_TRUE(LitPixels().empty()) << DescribeSet(LitPixels());
}

// A ring of more vertices than are drawn whole keeps every one of them
// where it crosses the screen: its outline there is exactly the segments
// between its vertices (computed here as the driver computes them: float
// angles i × 2π / (n − 2), truncated), not a coarser polygon.
TEST_F(HugeShapeTest, HugeRingsKeepAllTheirVerticesOnTheScreen) {
    constexpr PixelRGBA kTint = {200, 100, 50, 128};
    const int radius = 100000, cx = 40 - radius, cy = 24;
    const int64_t n = static_cast<int64_t>(std::trunc(static_cast<double>(1.5707964f) * radius));
    const float step = 6.2831855f / static_cast<float>(n - 2);
    auto vertex = [&](int64_t i, int* x, int* y) {
        const float angle = static_cast<float>(i) * step;
        *x = static_cast<int>(std::trunc(static_cast<float>(cx) + 0.5f + static_cast<float>(radius) * std::cos(angle)));
        *y = static_cast<int>(std::trunc(static_cast<float>(cy) + 0.5f + static_cast<float>(radius) * std::sin(angle)));
    };
    Driver().DrawOutlinedCircle(cx, cy, radius, kTint, 0);
    const std::vector<PixelRGBA> ring = GrabScreen();
    ASSERT_FALSE(LitPixels(ring, GetScreenWidth()).empty());

    ResetTestScreen();
    for (int64_t i = 0; i < n; ++i) {
        int x[2], y[2];
        vertex(i, &x[0], &y[0]);
        vertex((i + 1) % n, &x[1], &y[1]);
        const bool near = std::max(x[0], x[1]) >= -2 && std::min(x[0], x[1]) <= GetScreenWidth() + 2 &&
                          std::max(y[0], y[1]) >= -2 && std::min(y[0], y[1]) <= GetScreenHeight() + 2;
        if (near) Driver().DrawLine(x, y, kTint);
    }
    EXPECT_EQ(Packed(ring), Packed(GrabScreen()));
}

}  // namespace
}  // namespace talvek_test
