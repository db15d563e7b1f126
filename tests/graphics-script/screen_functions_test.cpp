// The screen drawing functions on the real driver: each hands its arguments
// to the driver entry in the right order with the right defaults and
// narrowing; grabs read the screen back; the skipped frame draws nothing.
#include <array>

#include "engine/devices/video.h"
#include "tests/graphics-script/script_fixture.h"

namespace graphics_script_test {
namespace {

using talvek_test::Pack;
using ScreenFunctionsTest = ScriptTest;

// Driver point arrays are arrays of pointers.
struct Points {
    // The addresses are taken only after the list has been moved into points, so they refer to the
    // member's elements and not to those of the parameter.
    explicit Points(std::vector<DriverPoint> list) : points(std::move(list)) {
        // The loop variable must be a reference: with a copy, each stored pointer would be the
        // address of a loop local that is gone after its turn.
        for (DriverPoint& p : points) pointers.push_back(&p);
    }
    // Must keep its size after construction: a reallocation would leave the entries of pointers
    // behind on freed memory.
    std::vector<DriverPoint> points;
    std::vector<DriverPoint*> pointers;
    DriverPoint** data() { return pointers.data(); }
};

// Script twins of the native points: three holds the same values as kThree, and square those
// written out in the Polygon cases, so a change on one side needs the same change on the other.
// The text takes up two script lines, which the line numbers expected by BadArgumentsAreReported
// count on.
const char* const kPointsPrelude =
    "var three = [{x: 2, y: 3}, {x: 40, y: 10}, {x: 12, y: 40}];\n"
    "var square = [{x: 0, y: 0}, {x: 20, y: 0}, {x: 20, y: 20}, {x: 0, y: 20}];\n";
// The count passed beside it decides how much is read. With 2 the driver sees only (2, 3) and (40,
// 10), which serves both the dropped odd point and the case whose script array has two points.
const std::vector<DriverPoint> kThree = {{2, 3}, {40, 10}, {12, 40}};

// Coordinate and colour sets as the driver takes them (unused entries are
// ignored); temporaries live to the end of the call that uses them.
using Ints = std::array<int, 4>;
using Colors = std::array<PixelRGBA, 4>;

// Pairs a script text with a native lambda that runs later, in ExpectScreensMatch. The lambdas
// capture nothing, so everything they draw with is built inside them or is a constant. Both sides
// start from a reset screen with the background drawn, and a new case has to change at least one
// pixel of it.
std::vector<ScreenCase> DrawingCases() {
    return {
        {"Point(3, 4, c2)", [] { g_video.DrawPoint(3, 4, kC2); }},
        {"PointSeries(three, c2)", [] { g_video.DrawPointSeries(Points(kThree).data(), 3, kC2); }},
        {"Line(1, 2, 30, 20, c1)",
         [] {
             // The script gives points as x, y pairs while the driver takes all x first and then
             // all y: 1, 2, 30, 20 becomes {1, 30} and {2, 20}. The triangles and curves are split
             // the same way.
             g_video.DrawLine(Ints{1, 30}.data(), Ints{2, 20}.data(), kC1);
         }},
        {"GradientLine(1, 2, 30, 20, c1, c2)",
         [] {
             g_video.DrawGradientLine(Ints{1, 30}.data(), Ints{2, 20}.data(), Colors{kC1, kC2}.data());
         }},
        // Three points as separate segments: the odd last one is dropped.
        {"LineSeries(three, c2)", [] { g_video.DrawLineSeries(Points(kThree).data(), 2, kC2, LINE_MULTIPLE); }},
        {"LineSeries(three, c2, -4)", [] { g_video.DrawLineSeries(Points(kThree).data(), 2, kC2, LINE_MULTIPLE); }},
        {"LineSeries(three, c2, LINE_STRIP)",
         [] { g_video.DrawLineSeries(Points(kThree).data(), 3, kC2, LINE_STRIP); }},
        {"LineSeries(three, c2, 9)", [] { g_video.DrawLineSeries(Points(kThree).data(), 3, kC2, LINE_LOOP); }},
        {"LineSeries([three[0], three[1]], c2, LINE_LOOP)",
         [] { g_video.DrawLineSeries(Points(kThree).data(), 2, kC2, LINE_MULTIPLE); }},
        {"BezierCurve(c2, 0.1, 1, 1, 60, 2, 20, 40)",
         [] {
             // Three points in the script: the fourth entries are fillers and the last argument is
             // 0. The colour, first in the script, comes after the step here.
             g_video.DrawBezierCurve(Ints{1, 60, 20, 0}.data(), Ints{1, 2, 40, 0}.data(), 0.1, kC2, 0);
         }},
        {"BezierCurve(c2, 0.1, 1, 1, 60, 2, 20, 40, 5, 45)",
         [] {
             // The two extra numbers 5, 45 become the fourth entries of the arrays and turn the
             // last argument to 1.
             g_video.DrawBezierCurve(Ints{1, 60, 20, 5}.data(), Ints{1, 2, 40, 45}.data(), 0.1, kC2, 1);
         }},
        {"Triangle(2, 3, 40, 10, 12, 40, c1)",
         [] {
             g_video.DrawTriangle(Ints{2, 40, 12}.data(), Ints{3, 10, 40}.data(), kC1);
         }},
        {"GradientTriangle(2, 3, 40, 10, 12, 40, c1, c2, c3)",
         [] {
             g_video.DrawGradientTriangle(Ints{2, 40, 12}.data(), Ints{3, 10, 40}.data(), Colors{kC1, kC2, kC3}.data());
         }},
        // The offsets move every point; an invert value other than 1 is 0.
        {"Polygon(square, c1, 3, 5, 6)",
         [] {
             // The script's 3 is the invert value and 5, 6 are the offsets, so the corner (20, 20)
             // is expected at (25, 26) and the flag at 0.
             g_video.DrawPolygon(Points({{5, 6}, {25, 6}, {25, 26}, {5, 26}}).data(), 4, 0, kC1);
         }},
        {"Polygon(square, c1, 1)",
         [] {
             // Without offsets in the script the points stay where they are, and an invert value
             // of exactly 1 is passed on.
             g_video.DrawPolygon(Points({{0, 0}, {20, 0}, {20, 20}, {0, 20}}).data(), 4, 1, kC1);
         }},
        // A frame thicker than half the height is the filled rectangle; one
        // of exactly half the height is still a frame.
        {"OutlinedRectangle(0, 0, 40, 10, c2, 6)", [] { g_video.DrawRectangle(0, 0, 40, 10, kC2); }},
        {"OutlinedRectangle(0, 0, 40, 10, c2, 5)", [] { g_video.DrawOutlinedRectangle(0, 0, 40, 10, 5, kC2); }},
        {"OutlinedRectangle(0, 0, 40, 10, c2, 4)", [] { g_video.DrawOutlinedRectangle(0, 0, 40, 10, 4, kC2); }},
        {"OutlinedRectangle(2, 2, 20, 20, c2)", [] { g_video.DrawOutlinedRectangle(2, 2, 20, 20, 1, kC2); }},
        {"OutlinedRectangle(2, 2, 20, 20, c2, -2)", [] { g_video.DrawOutlinedRectangle(2, 2, 20, 20, 1, kC2); }},
        {"Rectangle(3, 4, 20, 10, c1)", [] { g_video.DrawRectangle(3, 4, 20, 10, kC1); }},
        {"GradientRectangle(3, 4, 40, 30, c1, c2, c3, c4)",
         [] {
             // The four colours differ, so a swapped pair of corners shows up in the pixels.
             g_video.DrawGradientRectangle(3, 4, 40, 30, Colors{kC1, kC2, kC3, kC4}.data());
         }},
        {"OutlinedEllipse(30, 20, 20, 10, c2)", [] { g_video.DrawOutlinedEllipse(30, 20, 20, 10, kC2); }},
        {"FilledEllipse(30, 20, 20, 10, c1)", [] { g_video.DrawFilledEllipse(30, 20, 20, 10, kC1); }},
        {"OutlinedComplex(2, 2, 40, 30, 20, 15, 10, c2)",
         [] { g_video.DrawOutlinedComplex(2, 2, 40, 30, 20, 15, 10, kC2, 0); }},
        {"OutlinedComplex(2, 2, 40, 30, 20, 15, 10, c2, 1)",
         [] { g_video.DrawOutlinedComplex(2, 2, 40, 30, 20, 15, 10, kC2, 1); }},
        {"FilledComplex(2, 2, 40, 30, 20, 15, 10, 0.5, 0.25, 1, c1, c2)",
         [] {
             // Script numbers are doubles and the driver gets floats here. Both 0.5 and 0.25 are
             // exact in a float, so the narrowing itself cannot cause a difference.
             g_video.DrawFilledComplex(2, 2, 40, 30, 20, 15, 10, 0.5f, 0.25f, 1, Colors{kC1, kC2}.data());
         }},
        {"GradientComplex(2, 2, 40, 30, 20, 15, 10, 1.5, 0.75, 0, c1, c2, c3)",
         [] {
             g_video.DrawGradientComplex(2, 2, 40, 30, 20, 15, 10, 1.5f, 0.75f, 0, Colors{kC1, kC2, kC3}.data());
         }},
        {"OutlinedCircle(20, 20, 10, c2)", [] { g_video.DrawOutlinedCircle(20, 20, 10, kC2, 0); }},
        {"FilledCircle(20, 20, 10, c1, 1)", [] { g_video.DrawFilledCircle(20, 20, 10, kC1, 1); }},
        {"GradientCircle(20, 20, 10, c1, c2, 1)",
         [] {
             g_video.DrawGradientCircle(20, 20, 10, Colors{kC1, kC2}.data(), 1);
         }},
        {"ApplyColorMask(CreateColor(0, 0, 0, 128))",
         [] {
             // The mask has no position or size in the script; it has to match a filled rectangle
             // over the whole screen.
             g_video.DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), PixelRGBA{0, 0, 0, 128});
         }},
        {"SetClippingRectangle(5, 6, 10, 12); Rectangle(0, 0, 64, 48, c2)",
         [] {
             // The clipping rectangle outlives the case. It does not spoil the following one
             // because both sides reset the screen, clipping included, before they draw again.
             g_video.SetClippingRectangle(5, 6, 10, 12);
             // Asks for the full 64 x 48 screen, so that only the clipping limits the result to 10
             // x 12 pixels at (5, 6).
             g_video.DrawRectangle(0, 0, 64, 48, kC2);
         }},
        // The opaque c2 is written over c1 as it is.
        {"var s = CreateSurface(3, 2, c1); s.setPixel(1, 1, c2); s.blit(4, 5)",
         [] {
             // The surface is 3 wide and stored row by row, so setPixel(1, 1) changes index 1 * 3
             // + 1 = 4 of the 6 pixels.
             std::vector<PixelRGBA> pixels(6, kC1);
             pixels[4] = kC2;
             g_video.DirectBlit(4, 5, 3, 2, pixels.data());
         }},
    };
}

// One script draws and grabs all the cases first, then the native side repeats them. The preludes
// go in front because the calls use c1 to c4, three and square. The run is asserted, since a
// script that stopped early would leave too few grabs to compare.
TEST_F(ScreenFunctionsTest, EachFunctionDrawsAsTheDriverEntry) {
    const std::vector<ScreenCase> cases = DrawingCases();
    ASSERT_EQ(Run(std::string(kColorPrelude) + kPointsPrelude + ScreenCasesScript(cases)), "");
    ExpectScreensMatch(cases);
}

TEST_F(ScreenFunctionsTest, GrabsReadTheScreenBackClippedToIt) {
    std::vector<PixelRGBA> pixels(64 * 48);
    // Red encodes the column and green the row, so a grab that is off by one pixel cannot match.
    // The largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit a byte. Index 130 is column 2,
    // row 2 and gets red 8, green 10 and blue 4 * 30 = 120.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = PixelRGBA{uint8_t(i % 64 * 4), uint8_t(i / 64 * 5), uint8_t(i % 7 * 30), 255};
    GetVideoDriver().DirectBlit(0, 0, 64, 48, pixels.data());
    ASSERT_EQ(Run("var s = GrabSurface(-2, 3, 20, 100); TakeSurface(s);\n"
                  "var i = GrabImage(60, -1, 10, 3); TakeSurface(i.createSurface());\n"
                  "Report(s.width + 'x' + s.height + ' ' + i.width + 'x' + i.height);\n"),
              "");
    // The first grab spans x from -2 to 18 and y from 3 to 103, which the 64 x 48 screen cuts to 0
    // to 18 and 3 to 48: 18 x 45. The second spans 60 to 70 and -1 to 2, cut to 60 to 64 and 0 to
    // 2: 4 x 2.
    EXPECT_EQ(Reported(), "18x45 4x2\n");
    ASSERT_EQ(Taken().size(), 2u);
    // The expected pixels are read from the screen and not taken from the pattern, so the check is
    // about the grabs alone and not about how the driver stores what it is given.
    const std::vector<PixelRGBA> screen = talvek_test::GrabScreen();
    // x and y are the origins after clipping: the grab asked for at -2, 3 starts at 0, 3 and the
    // one at 60, -1 starts at 60, 0. The grab members refer to elements of Taken(), which must not
    // grow while they are in use.
    const struct {
        int x, y;
        const CSurface& grab;
    } grabs[] = {{0, 3, Taken()[0]}, {60, 0, Taken()[1]}};
    for (const auto& grab : grabs) {
        for (int y = 0; y < grab.grab.GetHeight(); ++y) {
            for (int x = 0; x < grab.grab.GetWidth(); ++x)
                ASSERT_EQ(Pack(grab.grab.GetPixel(x, y)), Pack(screen[(grab.y + y) * 64 + grab.x + x]))
                    << x << "," << y;
        }
    }
}

// Reads values back from the script rather than pixels: one report line for the clipping rectangle
// and screen size, one for the collision results.
TEST_F(ScreenFunctionsTest, ClippingRectangleScreenSizeAndCollisions) {
    ASSERT_EQ(Run(kPointsPrelude +
                  std::string(
                      "SetClippingRectangle(10, 20, 30, 40);\n"
                      "var r = GetClippingRectangle(); r.x = 99;\n"
                      "Report([r.x, r.y, r.width, r.height, Object.keys(r).join(), GetScreenWidth(),"
                      "        GetScreenHeight()].join(' '));\n"
                      "var sq = [{x: 0, y: 0}, {x: 10, y: 0}, {x: 10, y: 10}, {x: 0, y: 10}];\n"
                      "var tri = [{x: 5, y: 5}, {x: 20, y: 5}, {x: 20, y: 20}];\n"
                      "var far = [{x: 100, y: 100}, {x: 120, y: 100}, {x: 110, y: 120}];\n"
                      "var big = [{x: -2000000000, y: -2000000000}, {x: 2000000000, y: -2000000000},"
                      "           {x: 2000000000, y: 2000000000}, {x: -2000000000, y: 2000000000}];\n"
                      "Report([PolygonCollision(sq, tri), PolygonCollision(tri, sq), PolygonCollision(tri, far),"
                      "        PolygonCollision(sq, tri, 100, 100), PolygonCollision(sq, far, 100, 95),"
                      "        PolygonCollision(sq, far, 0, 0, -100, -95), PolygonCollision(big, tri)].join(' '));\n")),
              "");
    // r.x is still 10 after the script assigned 99, so the assignment must have no effect.
    // Swapping sq and tri turns -1 into 1. The first offset pair moves the first polygon and the
    // second pair the second one: moving sq by 100, 95 gives the same 3 as moving far by -100,
    // -95. The sides of big are 4000000000 long, beyond a 32-bit int, and must still give a proper
    // result.
    EXPECT_EQ(Reported(), "10 20 30 40 x,y,width,height 64 48\n-1 1 0 0 3 3 -1\n");
}

// FlipScreen after a frame that ran past its deadline skips the next one.
const char* const kSkipFrame = "SetFrameRate(1000); var t = GetTime(); while (GetTime() - t < 5); FlipScreen();\n";

// Point with a 5 as its colour would normally stop the script, so an empty error shows that the
// drawing calls return before they look at their arguments. PolygonCollision and drawing into the
// surface s are not screen output and must work as usual.
TEST_F(ScreenFunctionsTest, ASkippedFrameDrawsNothingAndChecksNoArguments) {
    ASSERT_EQ(
        Run(std::string(kColorPrelude) + "var s = CreateSurface(4, 4, c2), img = s.createImage();\n" + kSkipFrame +
            "Point(0, 0, 5); Rectangle(0, 0, 64, 48, c2); Line(1, 2, 3, 4, 5); ApplyColorMask('x');\n"
            "img.blit(0, 0); img.zoomBlit(0, 0, 'x'); s.blit(0, 0);\n"
            "s.rectangle(0, 0, 2, 2, c1); TakeSurface(s);\n"
            "Report(PolygonCollision([{x: 0, y: 0}, {x: 9, y: 0}, {x: 0, y: 9}], [{x: 1, y: 1}, {x: 2, y: 1}, "
            "{x: 1, y: 2}]));\n"
            "GrabScreen();\n"),
        "");
    EXPECT_EQ(Reported(), "-1\n");
    ASSERT_EQ(Screens().size(), 1u);
    EXPECT_TRUE(talvek_test::LitPixels(Screens()[0], 64).empty()) << "something was drawn in a skipped frame";
    ASSERT_EQ(Taken().size(), 1u);
    // s was filled with c2, and the rectangle in c1 covers (0, 0), so an unchanged pixel would
    // mean that the surface call was skipped too.
    EXPECT_NE(Taken()[0].GetPixel(0, 0), kC2) << "drawing into surfaces goes on";

    EXPECT_EQ(Run(std::string(kColorPrelude) + kSkipFrame + "SetFrameRate(0);\nPoint(0, 0, 5);"),
              Error("Point - Argument 2, invalid Color...\n\"5\"", 4));
}

TEST_F(ScreenFunctionsTest, BadArgumentsAreReported) {
    const std::string setup = std::string(kColorPrelude) + kPointsPrelude + "var p = {x: 1, y: 1};\n";
    const struct {
        const char* script;
        // The message without its heading, which Error adds unless the text ends in a line feed.
        // In the last case the height is cut at the screen's lower edge to 48 - 60 = -12, and that
        // clipped value is what the message shows.
        std::string error;
    } cases[] = {
        {"PointSeries([], c1)", "PointSeries() failed: Not enough points in array"},
        {"PointSeries([{x: 1}], c1)", "PointSeries() failed: Invalid object at array index 0"},
        {"LineSeries([p], c1)", "LineSeries() failed: Not enough points in array"},
        {"LineSeries([p, 'q'], c1)", "LineSeries() failed: Invalid object at array index 1"},
        {"Polygon([p, p], c1)", "Polygon() failed: Not enough points in array"},
        {"Polygon([p, p, {y: 1}], c1)", "Polygon() failed: Invalid object at array index 2"},
        {"PolygonCollision([p, p], three)", "PolygonCollision() failed: Not enough points in first array"},
        {"PolygonCollision(three, [p])", "PolygonCollision() failed: Not enough points in second array"},
        {"PolygonCollision([p, p, 7], three)", "PolygonCollision() failed: Invalid object at first array index 2"},
        {"PolygonCollision(three, [p, p, p, null])",
         "PolygonCollision() failed: Invalid object at second array index 3"},
        {"PolygonCollision(three, p)", "PolygonCollision - Argument 1, invalid Array...\n\"[object Object]\""},
        {"Point(0, 0, 5)", "Point - Argument 2, invalid Color...\n\"5\""},
        {"Line(0, 0, 1)", "Line called with less than 5 parameters"},
        {"FilledComplex(0, 0, 1, 1, 0, 0, 1, 0, 0, 0, c1)", "FilledComplex called with less than 12 parameters"},
        {"FilledComplex(0, 0, 1, 1, 0, 0, 1, '0', 0, 0, c1, c2)",
         "FilledComplex - Argument 7, invalid double...\n\"0\""},
        {"SetClippingRectangle(0, 0, 1)", "SetClippingRectangle called with less than 4 parameters"},
        {"GrabImage(0, 0, -1, 5)", "Invalid width or height: (-1, 5)\n"},
        {"GrabImage(0, 60, 5, 5)", "Invalid width or height: (5, -12)\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        // Each script runs on a new host, so an error in one case leaves nothing behind for the
        // next.
        EXPECT_EQ(Run(setup + test.script), Error(test.error, 5));
    }
}

}  // namespace
}  // namespace graphics_script_test
