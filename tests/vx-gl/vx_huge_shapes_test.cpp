// vx-gl curves of huge radii: their polygons have a bounded number of
// corners, so each is one short draw whatever the radius.
#include <climits>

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

}  // namespace
}  // namespace talvek_test
