// The talvek_gl primitives on real pixels (64 × 48 screen, no magnification).
#include <climits>
#include <functional>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

// Draws through the loaded driver's function table on a black screen, reads the pixels back and
// compares them with what the shape should light. Most shapes are rows of one table that pairs a
// draw call with ASCII art, and ShapeTest compares the whole set of lit pixels, so a stray pixel
// fails as surely as a missing one. The other tests look at what art can't show: colours, alpha,
// blending, clipping and calls that must return. Point lists go through one shared buffer, so each
// list has to be used before the next one is built.
const VideoDriverTable& Driver() { return GetVideoDriver(); }

// Static storage keeps the records and the pointers to them alive after Points returns. A list may
// hold at most eight points.
DriverPoint g_points[8];
DriverPoint* g_point_ptrs[8];

// An array of pointers to records, as the series functions take it.
DriverPoint** Points(std::initializer_list<DriverPoint> points) {
    // Slots beyond the list keep what an earlier call left there, so the count handed to the
    // driver must match the list. For an empty list the result is still a non-null array, used
    // with a count of 0.
    int i = 0;
    for (const DriverPoint& p : points) {
        g_points[i] = p;
        g_point_ptrs[i] = &g_points[i];
        ++i;
    }
    // Valid until the next call of Points, which overwrites the same records. Two lists can't be
    // arguments of one draw call.
    return g_point_ptrs;
}

// The top row and the left and right columns of a frame one pixel thick
// whose bottom lies below the art.
std::vector<std::string> FrameArt(int width, int rows) {
    // Needs width of at least 2 and rows of at least 1, as both are reduced and then used as
    // unsigned lengths. FrameArt(4, 46) gives "####" and 45 rows of "#..#"; placed at row 2 it
    // ends at row 47, the last of the screen.
    std::vector<std::string> art(1, std::string(width, '#'));
    art.insert(art.end(), rows - 1, "#" + std::string(width - 2, '.') + "#");
    return art;
}

using PrimitivesTest = DriverTest;

TEST_F(PrimitivesTest, PointLandsAtItsIndexInAWholeScreenGrab) {
    Driver().DrawPoint(5, 7, kRed);
    const std::vector<PixelRGBA> screen = GrabScreen();
    // The grab is row by row from the top: on a screen 64 wide, point (5, 7) is at 7 · 64 + 5 =
    // 453.
    EXPECT_EQ(Pack(screen[7 * GetScreenWidth() + 5]), Pack(kRed));
    EXPECT_EQ(LitPixels(screen, GetScreenWidth()), (PixelSet{{5, 7}}));
}

// One row of the shape table. The draw call is wrapped in a function because the table is built
// when the tests are registered, while drawing has to wait for the body of the test. The name
// becomes part of the test's name, so it must be unique and made of letters and digits. left and
// top are the screen position of the art's first character.
struct ShapeCase {
    const char* name;
    std::function<void()> draw;
    int left;
    int top;
    std::vector<std::string> art;  // every lit pixel of the screen
};

class ShapeTest : public DriverTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, LightsExactlyThePixelsOfItsShape) {
    const ShapeCase& shape = GetParam();
    shape.draw();
    // The whole screen is read, not just the box of the art, so pixels lit outside the shape are
    // found too.
    const PixelSet lit = LitPixels();
    const PixelSet expected = ArtPixels(shape.left, shape.top, shape.art);
    EXPECT_EQ(lit, expected) << "lit: " << DescribeSet(lit) << "\nexpected: " << DescribeSet(expected);
}

// A circle of radius r spans 2r pixels, from centre − r to centre + r − 1: radius 3 at 8 lights
// columns 5 to 10. The ellipses are not alike: with radius 4 at 8 the outline spans columns 3 to
// 12, the filled one 3 to 11. The two triangles are complements within their 5 × 5 box: the plain
// one lights 6 pixels, the inverted one the other 19.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"FilledCircleRadiusOne", [] { Driver().DrawFilledCircle(10, 10, 1, kWhite, 0); }, 9, 9,
                  {"##",
                   "##"}},
        ShapeCase{"OutlinedCircle", [] { Driver().DrawOutlinedCircle(8, 8, 3, kWhite, 0); }, 5, 5,
                  {"..##..",
                   ".#..#.",
                   "#....#",
                   "#....#",
                   ".#..#.",
                   "..##.."}},
        ShapeCase{"FilledCircle", [] { Driver().DrawFilledCircle(8, 8, 3, kWhite, 0); }, 5, 5,
                  {"..##..",
                   ".####.",
                   "######",
                   "######",
                   ".####.",
                   "..##.."}},
        ShapeCase{"OutlinedEllipse", [] { Driver().DrawOutlinedEllipse(8, 8, 4, 2, kWhite); }, 3, 5,
                  {"..######..",
                   ".#......#.",
                   "#........#",
                   "#........#",
                   ".#......#.",
                   "..######.."}},
        ShapeCase{"FilledEllipse", [] { Driver().DrawFilledEllipse(8, 8, 4, 2, kWhite); }, 3, 5,
                  {".#######.",
                   "#########",
                   "#########",
                   "#########",
                   "#########",
                   ".#######."}},
        ShapeCase{"Rectangle", [] { Driver().DrawRectangle(2, 3, 4, 2, kWhite); }, 2, 3,
                  {"####",
                   "####"}},
        ShapeCase{"HorizontalLineEndsBeforeItsLastPoint",
                  [] {
                      // The end point is left out: from 3 to 9 the line lights columns 3 to 8, six
                      // pixels.
                      const int x[2] = {3, 9};
                      const int y[2] = {4, 4};
                      Driver().DrawLine(x, y, kWhite);
                  },
                  3, 4, {"######"}},
        ShapeCase{"OutlinedRectangleFrame", [] { Driver().DrawOutlinedRectangle(2, 2, 6, 5, 1, kWhite); }, 2, 2,
                  {"######",
                   "#....#",
                   "#....#",
                   "#....#",
                   "######"}},
        ShapeCase{"OutlinedRectangleThickerThanHalfIsFilled",
                  [] { Driver().DrawOutlinedRectangle(2, 2, 6, 4, 5, kWhite); }, 2, 2,
                  {"######",
                   "######",
                   "######",
                   "######"}},
        ShapeCase{"OutlinedRectangleOfHeightOneDrawsNothing",
                  [] { Driver().DrawOutlinedRectangle(2, 2, 6, 1, 1, kWhite); }, 0, 0, {}},
        // Only the rows on the screen are drawn, so this finishes at once.
        ShapeCase{"OutlinedRectangleFarTallerThanTheScreen",
                  [] { Driver().DrawOutlinedRectangle(2, 2, 4, INT_MAX - 2, 1, kWhite); }, 2, 2,
                  FrameArt(4, 46)},
        ShapeCase{"OutlinedRectangleUnderAClipFarLargerThanTheScreen",
                  [] {
                      // The clip reaches far past the screen on all sides, so it can't limit the
                      // rows to be drawn; the screen itself has to. Its right and bottom edges, at
                      // 1000000000, still fit an int.
                      Driver().SetClippingRectangle(-1000000000, -1000000000, 2000000000, 2000000000);
                      // Top 2 plus height INT_MAX − 2 is exactly INT_MAX, the largest bottom edge
                      // that doesn't overflow.
                      Driver().DrawOutlinedRectangle(2, 2, 4, INT_MAX - 2, 1, kWhite);
                  },
                  2, 2, FrameArt(4, 46)},
        ShapeCase{"BezierWithStepAboveOneDrawsOnlyItsEnds",
                  [] {
                      // A step of 2.0 jumps over the whole parameter range from 0 to 1, so the
                      // control point (10, 30) leaves no trace and just (2, 2) and (20, 2) are
                      // lit. The fourth point lies off the screen.
                      const int x[4] = {2, 10, 20, 99};
                      const int y[4] = {2, 30, 2, 99};
                      Driver().DrawBezierCurve(x, y, 2.0, kWhite, 0);
                  },
                  2, 2, {"#.................#"}},
        ShapeCase{"CubicBezierEndsAtItsThirdPoint",
                  [] {
                      // All four points lie on row 2, so one row of art describes the result:
                      // columns 2 and 12, with nothing between them at a step of 1.0.
                      const int x[4] = {2, 2, 12, 12};
                      const int y[4] = {2, 2, 2, 2};
                      Driver().DrawBezierCurve(x, y, 1.0, kWhite, 1);
                  },
                  2, 2, {"#.........#"}},
        ShapeCase{"InvertedTriangleFillsTheCornersOfItsBox",
                  [] { Driver().DrawPolygon(Points({{2, 2}, {6, 2}, {2, 6}}), 3, 1, kWhite); }, 2, 2,
                  {"#...#",
                   "#..##",
                   "#.###",
                   "#####",
                   "#####"}},
        ShapeCase{"Triangle",
                  [] { Driver().DrawPolygon(Points({{2, 2}, {6, 2}, {2, 6}}), 3, 0, kWhite); }, 2, 2,
                  {".###.",
                   ".##..",
                   ".#..."}},
        ShapeCase{"PolygonWithoutPointsDrawsNothing", [] { Driver().DrawPolygon(Points({}), 0, 0, kWhite); }, 0, 0,
                  {}},
        ShapeCase{"LineStripOfTwoPointsIsOneSegment",
                  [] { Driver().DrawLineSeries(Points({{2, 2}, {6, 2}}), 2, kWhite, LINE_STRIP); }, 2, 2,
                  {"####"}},
        ShapeCase{"IndependentLinesAreSeparateSegments",
                  [] {
                      // The points are taken in pairs, each segment without its end point: columns
                      // 2 to 4 on row 2, columns 2 and 3 on row 4. Row 3 stays dark because
                      // nothing joins (5, 2) to (2, 4).
                      Driver().DrawLineSeries(Points({{2, 2}, {5, 2}, {2, 4}, {4, 4}}), 4, kWhite, LINE_MULTIPLE);
                  },
                  2, 2,
                  {"###",
                   "...",
                   "##."}},
        ShapeCase{"PointSeries", [] { Driver().DrawPointSeries(Points({{1, 1}, {3, 2}}), 2, kWhite); }, 1, 1,
                  {"#..",
                   "..#"}},
        ShapeCase{"OutlinedComplexIsARectangleWithARoundHole",
                  [] { Driver().DrawOutlinedComplex(2, 2, 5, 5, 4, 4, 2, kWhite, 0); }, 2, 2,
                  {"#####",
                   "#...#",
                   "#...#",
                   "#...#",
                   "#####"}},
        ShapeCase{"FilledComplexSectorOnly",
                  [] {
                      // The sector of half-width 0.5 around angle 0 (pointing right); outside colour is
                      // transparent, so only the sector shows.
                      const PixelRGBA colors[2] = {{0, 0, 0, 0}, kWhite};
                      // Pixel (6, 3) is 2 right and 1 up of the centre, at an angle of 0.46, and
                      // is lit; (5, 3) is at 0.79 and is not. (8, 4) is at distance 4, the radius
                      // itself, and stays dark.
                      Driver().DrawFilledComplex(0, 0, 9, 9, 4, 4, 4, 0.0f, 0.5f, 1, colors);
                  },
                  4, 3,
                  {"..##",
                   "####",
                   "..##"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Every primitive with a transparent colour leaves the screen as it was.
TEST_F(PrimitivesTest, TransparentColourChangesNothing) {
    // White with alpha 0: a primitive that ignored alpha would show up at once.
    const PixelRGBA clear = {255, 255, 255, 0};
    const PixelRGBA clear2[4] = {clear, clear, clear, clear};
    const int x[4] = {1, 30, 30, 1};
    const int y[4] = {1, 1, 30, 30};
    Driver().DrawPoint(4, 4, clear);
    Driver().DrawPointSeries(Points({{1, 1}, {3, 2}}), 2, clear);
    Driver().DrawLine(x, y, clear);
    Driver().DrawGradientLine(x, y, clear2);
    Driver().DrawLineSeries(Points({{1, 1}, {9, 9}}), 2, clear, LINE_STRIP);
    Driver().DrawBezierCurve(x, y, 0.01, clear, 1);
    Driver().DrawTriangle(x, y, clear);
    Driver().DrawGradientTriangle(x, y, clear2);
    Driver().DrawPolygon(Points({{1, 1}, {20, 1}, {1, 20}}), 3, 0, clear);
    Driver().DrawOutlinedRectangle(1, 1, 20, 20, 2, clear);
    Driver().DrawRectangle(1, 1, 20, 20, clear);
    Driver().DrawGradientRectangle(1, 1, 20, 20, clear2);
    Driver().DrawOutlinedComplex(1, 1, 20, 20, 10, 10, 5, clear, 1);
    Driver().DrawFilledComplex(1, 1, 20, 20, 10, 10, 5, 0, 0, 1, clear2);
    Driver().DrawGradientComplex(1, 1, 20, 20, 10, 10, 5, 0, 0, 1, clear2);
    Driver().DrawOutlinedEllipse(10, 10, 5, 3, clear);
    Driver().DrawFilledEllipse(10, 10, 5, 3, clear);
    Driver().DrawOutlinedCircle(10, 10, 5, clear, 1);
    Driver().DrawFilledCircle(10, 10, 5, clear, 1);
    Driver().DrawGradientCircle(10, 10, 5, clear2, 1);
    // One check serves all the calls above, so the listed pixels are the clue to which primitive
    // drew.
    EXPECT_TRUE(LitPixels().empty()) << DescribeSet(LitPixels());
}

TEST_F(PrimitivesTest, ComplexFillWithSectorWiderThanPiFillsTheWholeCircle) {
    const PixelRGBA colors[2] = {kBlue, kRed};
    // No angle is further than pi from the sector's direction, so a half-width of 4.0 takes in the
    // whole circle: the second colour inside it, the first in the rest of the box.
    Driver().DrawFilledComplex(0, 0, 20, 20, 10, 10, 5, 1.0f, 4.0f, 0, colors);
    const std::vector<PixelRGBA> screen = GrabScreen();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The edge is excluded: (14, 12) has 16 + 4 = 20 and is red, (15, 10) has exactly 25
            // and is blue.
            const bool inside = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 25;
            EXPECT_EQ(Pack(screen[y * GetScreenWidth() + x]), Pack(inside ? kRed : kBlue)) << x << "," << y;
        }
    }
}

TEST_F(PrimitivesTest, GradientCircleRunsFromCentreToEdgeColour) {
    const PixelRGBA colors[2] = {kWhite, kBlack};
    Driver().DrawGradientCircle(20, 20, 10, colors, 0);
    // The pixels next to the centre are nearly the centre colour, the outer
    // ring nearly the edge colour, and the shade falls outwards.
    const int centre = ScreenPixel(20, 20).red;
    const int middle = ScreenPixel(25, 20).red;
    const int edge = ScreenPixel(29, 20).red;
    EXPECT_GT(centre, 240);
    EXPECT_LT(edge, 40);
    EXPECT_GT(centre, middle);
    EXPECT_GT(middle, edge);
}

// Radius 8, column 1: the outermost pixel (20, 12) gets alpha (8 - 8) · 255 = 0,
// the next one (20, 13) alpha (8 - sqrt(50)) · 255 = 236; inner pixels stay opaque.
TEST_F(PrimitivesTest, AntialiasedFilledCircleFadesOnlyAtItsRim) {
    Driver().DrawFilledCircle(20, 20, 8, kWhite, 1);
    EXPECT_EQ(Pack(ScreenPixel(20, 20)), Pack(kWhite));
    EXPECT_EQ(Pack(ScreenPixel(20, 12)), Pack(kBlack));
    EXPECT_NEAR(ScreenPixel(20, 13).red, 236, 1);
    // With the same measure, column 1 and row 6 give 8 - sqrt(37) = 1.9, which is above 1 and so
    // counts as fully opaque.
    EXPECT_EQ(Pack(ScreenPixel(20, 14)), Pack(kWhite));
}

// Work that would never end: a step that no longer changes the parameter,
// and an ellipse of no size.
TEST_F(PrimitivesTest, DegenerateArgumentsFinish) {
    const int x[4] = {0, 10, 20, 30};
    const int y[4] = {0, 10, 0, 10};
    Driver().DrawBezierCurve(x, y, 1e-300, kWhite, 1);
    Driver().DrawOutlinedEllipse(10, 10, 0, 0, kWhite);
    Driver().DrawFilledEllipse(10, 10, 0, 0, kWhite);
    // The corners are up to 4000000000 apart, more than an int can hold, so edge arithmetic has to
    // be wider.
    Driver().DrawPolygon(Points({{-2000000000, -2000000000}, {2000000000, 0}, {0, 2000000000}}), 3, 0, kWhite);
    EXPECT_EQ(Pack(ScreenPixel(30, 30)), Pack(kWhite));  // the huge triangle covers the screen
}

TEST_F(PrimitivesTest, PrimitivesAreClipped) {
    Driver().SetClippingRectangle(4, 4, 3, 2);
    Driver().DrawRectangle(0, 0, 20, 20, kWhite);
    EXPECT_EQ(LitPixels(), ArtPixels(4, 4, {"###", "###"}));
}

TEST_F(PrimitivesTest, BlitInAddModeLeavesPrimitivesBlendingNormally) {
    const PixelRGBA pixel = {10, 10, 10, 255};
    // The blit is here for the blend mode it sets; its pixel at (0, 0) is away from the one
    // tested.
    DriverImage image = Driver().CreateImage(1, 1, &pixel);
    Driver().BlitImage(image, 0, 0, ADD);
    Driver().DestroyImage(image);
    Driver().DrawRectangle(4, 4, 1, 1, PixelRGBA{200, 100, 0, 128});
    const PixelRGBA blended = ScreenPixel(4, 4);
    // Normal blending on black gives 200 · 128 / 255 = 100 and 100 · 128 / 255 = 50; a plain sum
    // would leave 200 and 100.
    EXPECT_NEAR(blended.red, 100, 1);
    EXPECT_NEAR(blended.green, 50, 1);
}

// Opaque shapes (drawn without blending) cover what lies under them with the
// very pixels they give on black, and a translucent shape after one of them
// blends again.
TEST_F(PrimitivesTest, OpaqueShapesCoverWhatIsUnderThemAndTranslucentOnesStillBlend) {
    const PixelRGBA ramp[4] = {kRed, kGreen, kBlue, kWhite};
    const int x[4] = {2, 40, 30, 4};
    const int y[4] = {3, 8, 40, 36};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    // No case may draw black pixels, since the loop below tells the shape from the ground by what
    // is not black in the first grab.
    const Case cases[] = {
        {"point", [] { Driver().DrawPoint(9, 9, kRed); }},
        {"points", [] { Driver().DrawPointSeries(Points({{3, 3}, {20, 9}}), 2, kGreen); }},
        {"line", [&] { Driver().DrawLine(x, y, kWhite); }},
        {"gradient line", [&] { Driver().DrawGradientLine(x, y, ramp); }},
        {"line loop", [] { Driver().DrawLineSeries(Points({{2, 2}, {30, 5}, {9, 30}}), 3, kBlue, LINE_LOOP); }},
        {"triangle", [&] { Driver().DrawTriangle(x, y, kGreen); }},
        {"gradient triangle", [&] { Driver().DrawGradientTriangle(x, y, ramp); }},
        {"rectangle", [] { Driver().DrawRectangle(5, 6, 30, 20, kWhite); }},
        {"gradient rectangle", [&] { Driver().DrawGradientRectangle(3, 2, 41, 37, ramp); }},
        {"outlined rectangle", [] { Driver().DrawOutlinedRectangle(2, 3, 40, 30, 3, kRed); }},
    };
    const PixelRGBA ground = {90, 60, 30, 255};
    const PixelRGBA glass = {0, 0, 200, 128};
    for (const Case& c : cases) {
        ResetTestScreen();
        c.draw();
        const std::vector<PixelRGBA> on_black = GrabScreen();
        ResetTestScreen();
        Driver().DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), ground);
        c.draw();
        const std::vector<PixelRGBA> covered = GrabScreen();
        // Drawn with no reset after the shape: if blending had stayed off, the screen would turn
        // to plain blue 200 with no red or green.
        Driver().DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), glass);
        const std::vector<PixelRGBA> glazed = GrabScreen();
        int shape_pixels = 0;
        for (size_t i = 0; i < covered.size(); ++i) {
            const bool in_shape = Pack(on_black[i]) != Pack(kBlack);
            shape_pixels += in_shape;
            const PixelRGBA under = in_shape ? on_black[i] : ground;
            // Asserting stops at the first wrong pixel instead of reporting thousands. Over the
            // ground the glass then gives 44, 29 and 115, within 1 for rounding.
            ASSERT_EQ(Pack(covered[i]), Pack(under)) << c.name << " at " << i << ": " << Describe(covered[i]);
            // The glass over it: under · 127 / 255, and 200 · 128 / 255 more in blue.
            ASSERT_NEAR(glazed[i].red, under.red * 127 / 255, 1) << c.name << " at " << i;
            ASSERT_NEAR(glazed[i].green, under.green * 127 / 255, 1) << c.name << " at " << i;
            ASSERT_NEAR(glazed[i].blue, (200 * 128 + under.blue * 127) / 255, 1) << c.name << " at " << i;
        }
        // A shape that drew nothing would pass the loop, as every pixel would count as ground.
        EXPECT_GT(shape_pixels, 0) << c.name;
    }
}

}  // namespace
}  // namespace talvek_test
