// Lines, gradient lines, line series and Bézier curves, pixel by pixel.
#include <cstdlib>
#include <random>

#include "tests/graphics/surface_test_util.h"

namespace {

// Draws lines and curves on surfaces a few pixels wide and compares each result with a picture
// written as text, one character per pixel and one string per row. Surfaces read through Mask show
// only whether a pixel was drawn; those in ADD mode, read through Counts, also show how often,
// which exposes vertices or curve points plotted twice. Line, GradientLine and BezierCurve are
// checked against fixed pictures and colours, while LineSeries is also compared with
// ReferenceSegment, a plain step-by-step walk, on random segments.
const PixelRGBA kWhite = MakePixel(255, 255, 255, 255);
// An ADD pen of red 50: Counts(s, 50) shows how often each pixel was hit.
const PixelRGBA kTally = MakePixel(50, 0, 0, 0);

struct LineCase {
    const char* name;
    int w, h, x1, y1, x2, y2;
    // Needs h strings of w characters, top row first.
    Rows expected;
};

// Both ends are drawn, and the minor coordinate is rounded with halves going up: in the leftward
// case x = 3 gives y = 0.5, so row 1, and x = 1 gives 1.5, so row 2. Surfaces one pixel wide or
// high stay empty even when the line lies on them.
TEST(Line, PixelsOfTheWalkAndTheClipping) {
    const LineCase cases[] = {
        {"single point", 4, 4, 2, 1, 2, 1, {"....", "..#.", "....", "...."}},
        {"both ends left of the surface", 4, 4, -5, 1, -1, 3, {"....", "....", "....", "...."}},
        {"surface one pixel wide", 1, 4, 0, 0, 0, 3, {".", ".", ".", "."}},
        {"surface one pixel high", 4, 1, 0, 0, 3, 0, {"...."}},
        {"shallow, rounded half up", 8, 4, 0, 0, 7, 3, {"##......", "..##....", "....##..", "......##"}},
        {"steep", 3, 5, 0, 0, 1, 4, {"#..", "#..", ".#.", ".#.", ".#."}},
        {"leftward", 5, 3, 4, 0, 0, 2, {"....#", "..##.", "##..."}},
        {"clipped on both axes to one pixel", 5, 5, -4, 0, 4, 8, {".....", ".....", ".....", ".....", "#...."}},
        {"clipped at the right edge", 5, 5, 2, 0, 9, 7, {"..#..", "...#.", "....#", ".....", "....."}},
        {"horizontal, clamped", 4, 3, -3, 1, 10, 1, {"....", "####", "...."}},
        {"vertical, clamped", 3, 3, 1, 5, 1, -2, {".#.", ".#.", ".#."}},
    };
    for (const LineCase& t : cases) {
        CSurface s = MakeSurface(t.w, t.h);
        s.Line(t.x1, t.y1, t.x2, t.y2, kWhite);
        EXPECT_EQ(Mask(s), t.expected) << t.name;
    }
}

TEST(Line, BlendsThroughTheSurfaceMode) {
    CSurface s = MakeSurface(4, 2, MakePixel(0, 0, 0, 0), ADD);
    s.Line(0, 0, 3, 0, kTally);
    s.Line(1, 0, 2, 0, kTally);
    // Columns 1 and 2 receive 50 from each line, so their red is 100 and reads as 2.
    EXPECT_EQ(Counts(s, 50), (Rows{"1221", "0000"}));
}

TEST(GradientLine, StartGetsTheSecondColourAndEndTheFirst) {
    const PixelRGBA c1 = MakePixel(200, 0, 0, 255), c2 = MakePixel(0, 100, 0, 255);
    CSurface s = MakeSurface(5, 2);
    s.GradientLine(0, 0, 4, 0, c1, c2);
    EXPECT_EQ(s.GetPixel(0, 0), c2);
    // One step of four from the start: a quarter of c1's red (50) and three quarters of c2's green
    // (75).
    EXPECT_EQ(s.GetPixel(1, 0), MakePixel(50, 75, 0, 255));
    EXPECT_EQ(s.GetPixel(4, 0), c1);

    // Positions count from the unclipped start: (0, 0) is halfway.
    CSurface clipped = MakeSurface(5, 2);
    // The whole line has eight steps and column 0 is the fourth. A gradient restarted at the
    // clipped edge would give c2 there.
    clipped.GradientLine(-4, 0, 4, 0, c1, c2);
    EXPECT_EQ(clipped.GetPixel(0, 0), MakePixel(100, 50, 0, 255));
    EXPECT_EQ(clipped.GetPixel(4, 0), c1);

    // A steep line steps along y.
    CSurface steep = MakeSurface(2, 5);
    steep.GradientLine(0, 0, 1, 4, c1, c2);
    EXPECT_EQ(steep.GetPixel(0, 0), c2);
    EXPECT_EQ(steep.GetPixel(0, 1), MakePixel(50, 75, 0, 255));
    EXPECT_EQ(steep.GetPixel(1, 4), c1);
}

struct SeriesCase {
    const char* name;
    // A plain int, so that cases can pass values outside the named types, such as 7 and -3.
    int type;
    std::vector<DriverPoint> points;
    Rows expected;
};

TEST(LineSeries, SharedVerticesArePlottedOnce) {
    // As a loop, the closing segment runs diagonally from (4, 4) back to (0, 0) and leaves out its
    // end, since the first segment already drew it. A corner drawn by both of its segments would
    // read 2.
    const std::vector<DriverPoint> corner = {{0, 0}, {4, 0}, {4, 4}};
    const SeriesCase cases[] = {
        // A strip leaves each segment's end to the next, so the last point stays.
        {"strip", LINE_STRIP, corner, {"11111", "00001", "00001", "00001", "00000"}},
        // Pairs only: the odd third point is dropped.
        {"multiple", LINE_MULTIPLE, corner, {"11111", "00000", "00000", "00000", "00000"}},
        {"loop", LINE_LOOP, corner, {"11111", "01001", "00101", "00011", "00001"}},
        {"loop of two points is one segment", LINE_LOOP, {{0, 0}, {4, 0}},
         {"11111", "00000", "00000", "00000", "00000"}},
        {"types above the range are loops", 7, corner, {"11111", "01001", "00101", "00011", "00001"}},
        {"types below the range are pairs", -3, corner, {"11111", "00000", "00000", "00000", "00000"}},
        {"integer walk", LINE_MULTIPLE, {{0, 0}, {4, 2}}, {"11000", "00110", "00001", "00000", "00000"}},
        {"segments off the surface are skipped", LINE_MULTIPLE, {{-9, 1}, {-1, 3}, {0, 4}, {4, 4}},
         {"00000", "00000", "00000", "00000", "11111"}},
    };
    for (const SeriesCase& t : cases) {
        CSurface s = MakeSurface(5, 5, MakePixel(0, 0, 0, 0), ADD);
        s.LineSeries(t.points.data(), int(t.points.size()), kTally, t.type);
        EXPECT_EQ(Counts(s, 50), t.expected) << t.name;
    }
}

TEST(LineSeries, StopsOnceTheWalkHasLeftTheSurface) {
    // A segment running a billion pixels away must end promptly, with the
    // same pixels as the full walk.
    CSurface s = MakeSurface(5, 3, MakePixel(0, 0, 0, 0), ADD);
    const DriverPoint far[] = {{0, 1}, {1000000000, 1}};
    s.LineSeries(far, 2, kTally, LINE_MULTIPLE);
    EXPECT_EQ(Counts(s, 50), (Rows{"00000", "11111", "00000"}));
}

// The integer walk of one segment plotted literally, every step.
void ReferenceSegment(CSurface& s, DriverPoint p, DriverPoint q, bool include_end, PixelRGBA c) {
    const long long dx = q.x - p.x, dy = q.y - p.y;
    const long long sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    // t is the number of steps along the longer axis, o the distance along the shorter. Equal
    // points give t = 0: one pixel with the end included, none without.
    const long long t = std::max(std::llabs(dx), std::llabs(dy)), o = std::min(std::llabs(dx), std::llabs(dy));
    // Starting at half of t makes the shorter axis step once the line is more than half a pixel
    // away. From (0, 0) to (4, 2), error goes 2, 0, then -2, which wraps to 2 and steps y, so (1,
    // 0) stays on row 0 where Line would round 0.5 up to row 1.
    long long x = p.x, y = p.y, error = t / 2;
    for (long long k = 0; k < (include_end ? t + 1 : t); ++k) {
        // Pixels off the surface are skipped but the walk goes on, so error stays right when it
        // enters.
        if (x >= 0 && y >= 0 && x < s.GetWidth() && y < s.GetHeight()) s.SetPixel(int(x), int(y), c);
        error -= o;
        if (error < 0) {
            // Adding t once is enough: error was not negative before the subtraction and o is at
            // most t.
            error += t;
            if (x_major) y += sy; else x += sx;
        }
        if (x_major) x += sx; else y += sy;
    }
}

TEST(LineSeries, FarStartsJumpToTheSamePixels) {
    std::mt19937 random(17);
    for (int round = 0; round < 500; ++round) {
        // Values lie within far of 6, the middle column of the 13 by 11 surface. The fixed seed
        // makes a failing round repeatable.
        auto coordinate = [&](int far) { return int(random() % (2 * far + 1)) - far + 6; };
        const int far = round % 2 ? 100000 : 40;
        const DriverPoint p{coordinate(far), coordinate(far)}, q{coordinate(12), coordinate(12)};
        const bool strip = round % 3 == 0;
        const DriverPoint points[2] = {p, q};
        CSurface s = MakeSurface(13, 11, MakePixel(0, 0, 0, 0), ADD), expected = s;
        s.LineSeries(points, 2, kTally, strip ? LINE_STRIP : LINE_MULTIPLE);
        // The walk never leaves the box spanned by its two ends, so a box wholly beyond columns 0
        // to 12 or rows 0 to 10 has no pixels to plot, and expected stays blank.
        if (!(std::max(p.x, q.x) < 0 || std::min(p.x, q.x) > 12 || std::max(p.y, q.y) < 0 || std::min(p.y, q.y) > 10))
            ReferenceSegment(expected, p, q, !strip, kTally);
        ASSERT_EQ(Counts(s, 50), Counts(expected, 50)) << p.x << "," << p.y << " to " << q.x << "," << q.y;
    }
}

struct CurveCase {
    const char* name;
    int w, h;
    // Four entries each, in the order start, control point, end, second control point; the last
    // matters only to a cubic.
    std::vector<int> x, y;
    double step;
    Rows expected;
};

// In the quadratic case the middle point is x = 0.5 · 4 + 0.25 · 4 = 3 and y = 0.25 · 4 = 1. In
// the cubic case the first step gives (3.375, 1.125), plotted at (3, 1).
TEST(BezierCurve, PointsAlongTheCurveEachPlottedOnce) {
    const CurveCase cases[] = {
        {"quadratic, half steps", 5, 5, {0, 4, 4, 0}, {0, 0, 4, 0}, 0.5,
         {"10000", "00010", "00000", "00000", "00001"}},
        // The fourth point is the control point next to the end (the third).
        // The end repeats the start but is not equal to the point before it,
        // so it is plotted again.
        {"cubic", 5, 5, {0, 8, 0, 0}, {0, 0, 0, 8}, 0.25, {"20000", "00010", "00000", "01010", "00000"}},
        {"repeated points are skipped", 3, 1, {0, 1, 2, 0}, {0, 0, 0, 0}, 0.25, {"111"}},
        {"a step above 1 is 1", 5, 2, {0, 9, 4, 0}, {0, 9, 0, 0}, 5.0, {"10001", "00000"}},
        {"a curve left of the surface", 3, 3, {-9, -5, -1, 0}, {0, 1, 2, 0}, 0.1, {"000", "000", "000"}},
    };
    for (const CurveCase& t : cases) {
        CSurface s = MakeSurface(t.w, t.h, MakePixel(0, 0, 0, 0), ADD);
        // The case's name selects the kind of curve, so renaming "cubic" would draw it as a
        // quadratic.
        const bool cubic = std::string(t.name) == "cubic";
        s.BezierCurve(t.x.data(), t.y.data(), t.step, kTally, cubic);
        EXPECT_EQ(Counts(s, 50), t.expected) << t.name;
    }
}

TEST(BezierCurve, NonPositiveStepBecomesAThousandth) {
    CSurface s = MakeSurface(5, 1, MakePixel(0, 0, 0, 0), ADD);
    const int x[4] = {0, 2, 4, 0}, y[4] = {0, 0, 0, 0};
    // About 250 successive points fall in each column, so a count of 1 also shows that repeats are
    // dropped. The last column is not compared.
    s.BezierCurve(x, y, 0, kTally, false);
    // x = 4b in steps of 0.004: every column up to 3 is reached, once.
    EXPECT_EQ(Counts(s, 50)[0].substr(0, 4), "1111");
}

// A step that cannot move the walk away from 1 used to loop for ever.
TEST(BezierCurve, AStepTooSmallToAdvanceIsTheFinestStep) {
    CSurface s = MakeSurface(5, 1, MakePixel(0, 0, 0, 0), ADD);
    const int x[4] = {0, 2, 4, 0}, y[4] = {0, 0, 0, 0};
    // 1e-300 is positive, so a check for non-positive steps alone would let it through, yet 1 -
    // 1e-300 is still exactly 1 in a double.
    s.BezierCurve(x, y, 1e-300, kTally, false);
    EXPECT_EQ(Counts(s, 50)[0].substr(0, 4), "1111");
}

}  // namespace
