// talvek_gl's circles and ellipses visit only the steps that can land inside
// the clipping rectangle: the pixels match the plain walk over every step
// (shape_reference.h) for ordinary sizes, and huge sizes finish at once.
#include <climits>

#include "tests/video/driver_test.h"
#include "tests/video/shape_reference.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

// name becomes the end of the test's name, where googletest takes letters, digits and underscores.
struct ClipCase {
    const char* name;
    int x, y, width, height;
};

class BoundedShapeTest : public DriverTest,
                         public ::testing::WithParamInterface<std::tuple<ReferenceShape, ClipCase>> {};

// Draws the shape twice under one clip, first by the reference walk, then by the driver. Whole
// screens are compared, so a stray pixel outside the clip fails too. The clip is set again after
// the reset instead of being relied on to outlive it.
TEST_P(BoundedShapeTest, DrawsWhatTheFullWalkDraws) {
    const ReferenceShape& shape = std::get<0>(GetParam());
    const ClipCase& clip = std::get<1>(GetParam());
    Driver().SetClippingRectangle(clip.x, clip.y, clip.width, clip.height);
    shape.walk();
    const std::vector<uint32_t> expected = Packed(GrabScreen());
    ResetTestScreen();
    Driver().SetClippingRectangle(clip.x, clip.y, clip.width, clip.height);
    shape.driver();
    EXPECT_EQ(Packed(GrabScreen()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BoundedShapeTest,
    ::testing::Combine(::testing::ValuesIn(ReferenceShapes(64, 48)),
                       ::testing::Values(ClipCase{"screen", 0, 0, 64, 48}, ClipCase{"box", 10, 6, 21, 17})),
    [](const auto& info) { return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name; });

using PrimitivesHugeTest = DriverTest;

PixelSet AllPixels() {
    PixelSet all;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) all.insert({x, y});
    }
    return all;
}

// Moves each pixel to column 0, so one entry is left per row: {3, 24} and {9, 24} both become {0,
// 24}.
PixelSet RowsOf(const PixelSet& pixels) {
    PixelSet rows;
    for (const auto& p : pixels) rows.insert({0, p.second});
    return rows;
}

// Each of these would take minutes or hours if every step were walked.
TEST_F(PrimitivesHugeTest, FilledShapesCoveringTheScreenFillIt) {
    const PixelRGBA colors[2] = {kWhite, kWhite};
    // 65536 squared is 2^32, more than a 32-bit integer holds.
    Driver().DrawFilledCircle(5, 4, 65536, kWhite, 0);
    EXPECT_EQ(LitPixels(), AllPixels());
    ResetTestScreen();
    Driver().DrawFilledCircle(5, 4, INT_MAX, kWhite, 1);
    EXPECT_EQ(LitPixels(), AllPixels());
    ResetTestScreen();
    // Both colours are white, so the shade is the same however far a pixel lies from the centre.
    Driver().DrawGradientCircle(-1000, 2000, INT_MAX, colors, 1);
    EXPECT_EQ(LitPixels(), AllPixels());
    ResetTestScreen();
    Driver().DrawFilledEllipse(32, 24, INT_MAX, INT_MAX, kWhite);
    EXPECT_EQ(LitPixels(), AllPixels());
    ResetTestScreen();
    // The box around this ellipse ends at column INT_MIN + 5 + INT_MAX = 4 and starts at row -5,
    // so it overlaps the screen, but the curve bends away long before that corner.
    Driver().DrawFilledEllipse(INT_MIN + 5, INT_MAX - 5, INT_MAX, INT_MAX, kWhite);
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(PrimitivesHugeTest, OutlinesFarOffTheScreenDrawNothing) {
    Driver().DrawOutlinedCircle(5, 4, INT_MAX, kWhite, 0);
    Driver().DrawOutlinedCircle(5, 4, INT_MAX, kWhite, 1);
    Driver().DrawOutlinedEllipse(5, 4, INT_MAX, INT_MAX, kWhite);
    // The left tip reaches column 0, but in rows near INT_MIN.
    Driver().DrawOutlinedEllipse(INT_MAX, INT_MIN, INT_MAX, 1, kWhite);
    EXPECT_TRUE(LitPixels().empty()) << DescribeSet(LitPixels());
}

// The top of a huge circle or ellipse crosses the screen as a nearly
// straight run along row 24.
TEST_F(PrimitivesHugeTest, HugeOutlinesCrossingTheScreenDrawTheirRun) {
    // The centre row 24 + 2^30 fits an int; the bottom of the shape, 24 + 2^31, does not. Across
    // 32 columns the arc drops 32 · 32 / 2^31 of a pixel, hence a single row.
    const int radius = 1 << 30;
    Driver().DrawOutlinedCircle(32, 24 + radius, radius, kWhite, 0);
    PixelSet lit = LitPixels();
    EXPECT_EQ(lit.size(), 64u) << DescribeSet(lit);
    EXPECT_EQ(RowsOf(lit), (PixelSet{{0, 24}})) << DescribeSet(lit);
    ResetTestScreen();
    Driver().DrawOutlinedEllipse(32, 24 + radius, INT_MAX, radius, kWhite);
    lit = LitPixels();
    EXPECT_EQ(lit.size(), 64u) << DescribeSet(lit);
    // An ellipse starts one row higher than a circle of the same radius: 24 - 1 = 23.
    EXPECT_EQ(RowsOf(lit), (PixelSet{{0, 23}})) << DescribeSet(lit);
    ResetTestScreen();
    // Half height 2 covers rows 24 - 2 - 1 = 21 to 24 + 2 = 26, six in all.
    Driver().DrawFilledEllipse(32, 24, INT_MAX, 2, kWhite);
    EXPECT_EQ(RowsOf(LitPixels()), (PixelSet{{0, 21}, {0, 22}, {0, 23}, {0, 24}, {0, 25}, {0, 26}}));
    EXPECT_EQ(LitPixels().size(), 6u * 64);
}

}  // namespace
}  // namespace talvek_test
