// vx-gl primitives on real pixels: one draw call each, with curve polygons.
#include <functional>

#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

using PrimitiveTest = VxTest;

// Primitives are drawn on the small test screen and judged by the set of pixels they light. The
// Shapes table reduces each drawing call to a function of its colour, so one parameterised test
// can check them all in transparent and opaque colours. The remaining tests pin down geometry,
// corner colours and limits such as zero widths, tiny radii and extreme curve steps. Lit pixels
// add up within a test, so ResetTestScreen has to come between drawings that are judged
// separately.
DriverPoint g_points[4] = {{4, 4}, {12, 4}, {4, 10}, {12, 10}};
// The driver takes arrays of point pointers. The points are in triangle-strip order (upper left,
// upper right, lower left, lower right), so DrawPolygon fills a rectangle, while a line loop
// through them crosses itself.
DriverPoint* g_point_list[4] = {&g_points[0], &g_points[1], &g_points[2], &g_points[3]};

// draw holds the fixed geometry of one primitive and leaves just the colour to the caller.
struct ShapeCase {
    const char* name;
    std::function<void(PixelRGBA)> draw;
};

// The table is built on the first call and shared afterwards. ShapeTest addresses entries by
// index, so the range in its instantiation has to match the number of entries here.
const std::vector<ShapeCase>& Shapes() {
    static const std::vector<ShapeCase> shapes = {
        {"point", [](PixelRGBA c) { Driver().DrawPoint(5, 5, c); }},
        {"point_series", [](PixelRGBA c) { Driver().DrawPointSeries(g_point_list, 4, c); }},
        {"line",
         [](PixelRGBA c) {
             const int x[2] = {2, 30};
             const int y[2] = {3, 20};
             Driver().DrawLine(x, y, c);
         }},
        {"line_series", [](PixelRGBA c) { Driver().DrawLineSeries(g_point_list, 4, c, LINE_LOOP); }},
        {"triangle",
         [](PixelRGBA c) {
             const int x[3] = {2, 30, 10};
             const int y[3] = {2, 5, 30};
             Driver().DrawTriangle(x, y, c);
         }},
        {"polygon", [](PixelRGBA c) { Driver().DrawPolygon(g_point_list, 4, 0, c); }},
        {"rectangle", [](PixelRGBA c) { Driver().DrawRectangle(3, 3, 20, 10, c); }},
        {"outlined_rectangle", [](PixelRGBA c) { Driver().DrawOutlinedRectangle(3, 3, 20, 10, 2, c); }},
        {"outlined_circle", [](PixelRGBA c) { Driver().DrawOutlinedCircle(30, 24, 10, c, 0); }},
        {"filled_circle", [](PixelRGBA c) { Driver().DrawFilledCircle(30, 24, 10, c, 0); }},
        {"outlined_ellipse", [](PixelRGBA c) { Driver().DrawOutlinedEllipse(30, 24, 12, 6, c); }},
        {"filled_ellipse", [](PixelRGBA c) { Driver().DrawFilledEllipse(30, 24, 12, 6, c); }},
        {"bezier",
         [](PixelRGBA c) {
             const int x[4] = {0, 30, 60, 10};
             const int y[4] = {0, 40, 0, 10};
             Driver().DrawBezierCurve(x, y, 0.05, c, 1);
         }},
    };
    return shapes;
}

class ShapeTest : public VxTest, public ::testing::WithParamInterface<size_t> {};

// The transparent drawing comes first, because pixels lit by the white one would hide whether it
// drew anything.
TEST_P(ShapeTest, DrawsInOpaqueColourAndNothingInTransparentColour) {
    const ShapeCase& shape = Shapes()[GetParam()];
    shape.draw(PixelRGBA{255, 255, 255, 0});
    EXPECT_TRUE(LitPixels().empty());
    shape.draw(kWhite);
    EXPECT_FALSE(LitPixels().empty());
}

// The range excludes its end and gives indices 0 to 12 for the 13 shapes. Raise it when adding a
// shape, or the new one is not tested; an end beyond the table would index past the vector.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::Range<size_t>(0, 13),
                         [](const auto& info) { return std::string(Shapes()[info.param].name); });

// The empty string stands for row 1 with nothing lit. The rectangle at (3,2), 4 wide and 2 high,
// fills columns 3 to 6 of rows 2 and 3.
TEST_F(PrimitiveTest, PointAndRectangleCoverExactlyTheirPixels) {
    Driver().DrawPoint(0, 0, kRed);
    Driver().DrawRectangle(3, 2, 4, 2, kWhite);
    EXPECT_EQ(LitPixels(), ArtPixels(0, 0, {"#", "", "   ####", "   ####"}));
}

TEST_F(PrimitiveTest, HorizontalLineLightsItsRowFromTheFirstEnd) {
    const int x[2] = {2, 10};
    const int y[2] = {3, 3};
    Driver().DrawLine(x, y, kWhite);
    const PixelSet lit = LitPixels();
    // OpenGL leaves the last end pixel to the next segment.
    for (int i = 2; i < 10; ++i) EXPECT_TRUE(lit.count({i, 3})) << i;
    // Pixel 10, the last end, may be lit or not; anything further right or on another row is an
    // error.
    for (const auto& p : lit) {
        EXPECT_EQ(p.second, 3);
        EXPECT_LE(p.first, 10);
    }
}

TEST_F(PrimitiveTest, LineSeriesTypes) {
    DriverPoint a = {2, 2}, b = {12, 2}, c = {2, 6}, d = {12, 6};
    DriverPoint* two[2] = {&a, &b};
    Driver().DrawLineSeries(two, 2, kWhite, LINE_STRIP);
    PixelSet lit = LitPixels();
    EXPECT_TRUE(lit.count({7, 2}));
    for (const auto& p : lit) EXPECT_EQ(p.second, 2);
    ResetTestScreen();
    // Independent segments a-b and c-d: nothing joins b to c.
    DriverPoint* four[4] = {&a, &b, &c, &d};
    Driver().DrawLineSeries(four, 4, kWhite, LINE_MULTIPLE);
    lit = LitPixels();
    EXPECT_TRUE(lit.count({7, 2}));
    EXPECT_TRUE(lit.count({7, 6}));
    // A segment joining b (12,2) to c (2,6) would light pixels on rows 3 to 5.
    for (const auto& p : lit) EXPECT_TRUE(p.second == 2 || p.second == 6) << p.first << "," << p.second;
}

TEST_F(PrimitiveTest, OutlinedRectangleDrawsAFrameInsideTheRectangle) {
    // A line width of 0 draws nothing, not a thinnest possible frame.
    Driver().DrawOutlinedRectangle(4, 4, 10, 8, 0, kWhite);
    EXPECT_TRUE(LitPixels().empty());
    Driver().DrawOutlinedRectangle(4, 4, 10, 8, 2, kWhite);
    // The 2-pixel frame grows inwards: columns 4 to 13 and rows 4 to 11 are the rectangle's own
    // bounds, and nothing outside them is lit.
    EXPECT_EQ(LitPixels(), ArtPixels(4, 4,
                                     {"##########", "##########", "##      ##", "##      ##", "##      ##",
                                      "##      ##", "##########", "##########"}));
}

TEST_F(PrimitiveTest, SmallCirclesAreOnePoint) {
    Driver().DrawFilledCircle(20, 20, 2, kWhite, 0);
    Driver().DrawOutlinedCircle(30, 20, 1, kWhite, 0);
    const PixelRGBA colors[2] = {kRed, kGreen};
    Driver().DrawGradientCircle(40, 20, 0, colors, 0);
    Driver().DrawFilledEllipse(50, 20, 2, 1, kWhite);  // trunc(2 × π/2) = 3 vertices
    EXPECT_EQ(LitPixels(), (PixelSet{{20, 20}, {30, 20}, {40, 20}, {50, 20}}));
    // The single point takes the first colour, although in a full gradient circle the centre has
    // the second.
    EXPECT_EQ(Pack(ScreenPixel(40, 20)), Pack(kRed));
}

// Radius 10 with the fast factor: 15 vertices, a polygon inside the circle
// that reaches its rightmost point.
TEST_F(PrimitiveTest, FilledCircleIsAPolygonInsideTheCircle) {
    Driver().DrawFilledCircle(30, 24, 10, kWhite, 0);
    const PixelSet lit = LitPixels();
    EXPECT_TRUE(lit.count({30, 24}));
    // The rightmost vertex lies at x = 40, so column 39 is the last one inside the polygon.
    EXPECT_TRUE(lit.count({39, 24}));
    EXPECT_TRUE(lit.count({30, 17}));
    for (const auto& p : lit) {
        const int dx = p.first - 30, dy = p.second - 24;
        // The limit is 11 rather than 10 to allow one pixel for rounding at the edge.
        EXPECT_LE(dx * dx + dy * dy, 11 * 11) << p.first << "," << p.second;
    }
}

TEST_F(PrimitiveTest, GradientCircleHasTheSecondColourAtTheCentre) {
    const PixelRGBA colors[2] = {kRed, kBlue};
    Driver().DrawGradientCircle(30, 24, 16, colors, 0);
    const PixelRGBA centre = ScreenPixel(30, 24);
    // This pixel is 14 of 16 pixels out. Linear interpolation gives about 255 * 14/16 = 223 red
    // and 32 blue, well within the loose limits below.
    const PixelRGBA edge = ScreenPixel(44, 24);
    EXPECT_GT(centre.blue, 200);
    EXPECT_GT(edge.red, 150);
    EXPECT_LT(edge.blue, 100);
}

TEST_F(PrimitiveTest, GradientShapesPutEachColourAtItsCorner) {
    // The rectangle takes its colours clockwise from the upper left: red, green, blue, white. The
    // triangle drawn later uses the first three, one for each vertex in order.
    const PixelRGBA colors[4] = {kRed, kGreen, kBlue, kWhite};
    Driver().DrawGradientRectangle(0, 0, 40, 40, colors);
    EXPECT_GT(ScreenPixel(0, 0).red, 240);
    EXPECT_GT(ScreenPixel(39, 0).green, 240);
    EXPECT_GT(ScreenPixel(39, 39).blue, 240);
    EXPECT_GT(Pack(ScreenPixel(0, 39)) & 0xff, 240u);
    ResetTestScreen();
    const int x[3] = {0, 40, 0};
    const int y[3] = {0, 0, 40};
    Driver().DrawGradientTriangle(x, y, colors);
    EXPECT_GT(ScreenPixel(0, 0).red, 240);
    EXPECT_GT(ScreenPixel(38, 0).green, 220);
    EXPECT_GT(ScreenPixel(0, 38).blue, 220);
}

// Step 0.5: two points, at t = 0.5 and t = 0 (the end); the start is not drawn.
TEST_F(PrimitiveTest, BezierCurvePointsFollowTheSteps) {
    const int x[4] = {0, 10, 10, -999};  // a quadratic curve never reads the fourth point
    const int y[4] = {0, 0, 10, -999};
    Driver().DrawBezierCurve(x, y, 0.5, kWhite, 0);
    EXPECT_EQ(LitPixels(), (PixelSet{{7, 2}, {10, 10}}));
    ResetTestScreen();
    // A step of 0 would never advance along the curve, so nothing is drawn.
    Driver().DrawBezierCurve(x, y, 0.0, kWhite, 0);
    EXPECT_TRUE(LitPixels().empty());
    // Above 1 counts as 1: the end point only.
    Driver().DrawBezierCurve(x, y, 5.0, kWhite, 0);
    EXPECT_EQ(LitPixels(), (PixelSet{{10, 10}}));
    // A step too small for a point count is sampled at the finest step.
    ResetTestScreen();
    // Dividing 1 by this step gives about 1e300, far beyond any integer count. The end point must
    // still be reached.
    Driver().DrawBezierCurve(x, y, 1e-300, kWhite, 0);
    EXPECT_TRUE(LitPixels().count({10, 10}));
}

TEST_F(PrimitiveTest, ConvexQuadrilateralInStripOrderFills) {
    DriverPoint a = {2, 2}, b = {12, 2}, c = {12, 8}, d = {2, 8};
    // Strip order swaps the last two corners: the triangles a-b-d and b-d-c together cover the
    // rectangle. In the order a, b, c, d they would overlap and leave a gap.
    DriverPoint* strip[4] = {&a, &b, &d, &c};
    Driver().DrawPolygon(strip, 4, 1, kWhite);  // invert is not used
    PixelSet expected;
    // The right and bottom edges are exclusive, so the corners at x = 12 and y = 8 light columns 2
    // to 11 and rows 2 to 7.
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 12; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(LitPixels(), expected);
}

// All three calls get opaque colours and an area on the screen, so an empty result means that they
// draw nothing, not that the shape was invisible or clipped.
TEST_F(PrimitiveTest, ComplexShapesLeaveTheScreenUnchanged) {
    const PixelRGBA colors[3] = {kRed, kGreen, kBlue};
    Driver().DrawOutlinedComplex(0, 0, 40, 40, 20, 20, 10, kWhite, 0);
    Driver().DrawFilledComplex(0, 0, 40, 40, 20, 20, 10, 0.5f, 1.0f, 1, colors);
    Driver().DrawGradientComplex(0, 0, 40, 40, 20, 20, 10, 0.5f, 1.0f, 1, colors);
    EXPECT_TRUE(LitPixels().empty());
}

}  // namespace
}  // namespace talvek_test
