// Rectangles, triangles and polygons, pixel by pixel.
#include <random>

#include "tests/graphics/surface_test_util.h"

namespace {

const PixelRGBA kWhite = MakePixel(255, 255, 255, 255);
const PixelRGBA kTally = MakePixel(50, 0, 0, 0);

TEST(OutlinedRectangle, FrameOrFilledByThickness) {
    struct Case {
        const char* name;
        int x, y, w, h, thickness;
        Rows expected;
    } const cases[] = {
        {"frame", 0, 0, 5, 4, 1, {"11111", "10001", "10001", "11111", "00000"}},
        {"h / 2 < thickness draws filled", 0, 0, 5, 4, 3, {"11111", "11111", "11111", "11111", "00000"}},
        {"h / 2 == thickness is a frame", 0, 0, 5, 4, 2, {"11111", "11111", "11111", "11111", "00000"}},
        {"negative thickness counts as 1", 1, 1, 3, 3, -4, {"00000", "01110", "01010", "01110", "00000"}},
        // w / 2 < thickness: the side bands overlap and are written twice.
        {"overlapping side bands", 0, 0, 3, 5, 2, {"11100", "11100", "12100", "11100", "11100"}},
        {"clipped", -1, -1, 4, 4, 1, {"00100", "00100", "11100", "00000", "00000"}},
    };
    for (const auto& t : cases) {
        CSurface s = MakeSurface(5, 5, MakePixel(0, 0, 0, 0), ADD);
        s.OutlinedRectangle(t.x, t.y, t.w, t.h, kTally, t.thickness);
        EXPECT_EQ(Counts(s, 50), t.expected) << t.name;
    }
}

TEST(Rectangle, FillsTheIntersectionOnce) {
    CSurface s = MakeSurface(4, 3, MakePixel(0, 0, 0, 0), ADD);
    s.Rectangle(-2, 1, 4, 9, kTally);
    s.Rectangle(3, 0, 0, 3, kTally);   // empty width
    s.Rectangle(1, 0, 2, -1, kTally);  // negative height
    EXPECT_EQ(Counts(s, 50), (Rows{"0000", "1100", "1100"}));

    // BLEND leaves what it draws opaque.
    CSurface blend = MakeSurface(2, 2, MakePixel(100, 100, 100, 0), BLEND);
    blend.Rectangle(0, 0, 2, 2, MakePixel(200, 0, 0, 51));
    EXPECT_EQ(blend.GetPixel(1, 1), MakePixel(120, 80, 80, 255));
}

TEST(GradientRectangle, InterpolatesRowsThenColumns) {
    // Upper-left, upper-right, lower-right, lower-left.
    const PixelRGBA corners[4] = {MakePixel(0, 0, 0, 0), MakePixel(200, 0, 0, 0), MakePixel(200, 200, 0, 0),
                                  MakePixel(0, 200, 0, 0)};
    CSurface s = MakeSurface(3, 3);
    s.GradientRectangle(-1, 0, 4, 2, corners);
    // Row 1 is halfway down, column 0 a quarter across (x offset 1 of 4).
    EXPECT_EQ(s.GetPixel(0, 0), MakePixel(50, 0, 0, 0));
    EXPECT_EQ(s.GetPixel(2, 0), MakePixel(150, 0, 0, 0));
    EXPECT_EQ(s.GetPixel(0, 1), MakePixel(50, 100, 0, 0));
    EXPECT_EQ(s.GetPixel(0, 2), MakePixel(0, 0, 0, 0));  // outside the rectangle
}

TEST(Triangle, SpansExcludeTheRightEdge) {
    struct Case {
        const char* name;
        int x[3], y[3];
        Rows expected;
    } const cases[] = {
        // Rows 0..2 from the apex down; the apex row draws nothing and the
        // middle row (2) is written by both halves.
        {"apex at the top", {0, 4, 0}, {0, 2, 4}, {"00000", "11000", "22220", "11000", "00000"}},
        // No upper half: row 0 is written once.
        {"flat top", {0, 4, 2}, {0, 0, 4}, {"11110", "01110", "01100", "00100", "00000"}},
        {"three vertices on one row", {0, 2, 4}, {2, 2, 2}, {"00000", "00000", "00000", "00000", "00000"}},
        {"clipped at the left", {-2, 4, -2}, {0, 2, 4}, {"00000", "10000", "22220", "10000", "00000"}},
        // Spans wholly left of the surface draw nothing (not column 0).
        {"spans left of the surface", {-4, 4, -4}, {0, 2, 4}, {"00000", "00000", "22220", "00000", "00000"}},
    };
    for (const auto& t : cases) {
        CSurface s = MakeSurface(5, 5, MakePixel(0, 0, 0, 0), ADD);
        s.Triangle(t.x, t.y, kTally);
        EXPECT_EQ(Counts(s, 50), t.expected) << t.name;
    }
}

TEST(GradientTriangle, SameSpansAsTheFlatTriangleWithEdgeColours) {
    const int x[3] = {0, 6, 0}, y[3] = {0, 3, 6};
    const PixelRGBA one[3] = {kTally, kTally, kTally};
    CSurface flat = MakeSurface(7, 7, MakePixel(0, 0, 0, 0), ADD);
    CSurface gradient = MakeSurface(7, 7, MakePixel(0, 0, 0, 0), ADD);
    flat.Triangle(x, y, kTally);
    gradient.GradientTriangle(x, y, one);
    EXPECT_EQ(Counts(gradient, 50), Counts(flat, 50));

    // Top red, middle green, bottom blue. Row 3 holds the split of the long
    // edge: its colour is halfway from red to blue; the span runs from there
    // (column 0) to just before the middle vertex (column 5).
    const PixelRGBA colors[3] = {MakePixel(240, 0, 0, 255), MakePixel(0, 240, 0, 255), MakePixel(0, 0, 240, 255)};
    CSurface s = MakeSurface(7, 7);
    s.GradientTriangle(x, y, colors);
    EXPECT_EQ(s.GetPixel(0, 3), MakePixel(120, 0, 120, 255));
    EXPECT_EQ(s.GetPixel(5, 3), MakePixel(0, 240, 0, 255));
    // Row 1, upper half: long edge 1/3 from red to the split, short edge 1/3
    // from red to green; span columns 0..1 (right end 2 excluded).
    EXPECT_EQ(s.GetPixel(0, 1), MakePixel(200, 0, 40, 255));
    EXPECT_EQ(s.GetPixel(1, 1), MakePixel(160, 80, 0, 255));
}

// The even-odd rule of the polygon written out per pixel.
CSurface ReferencePolygon(int w, int h, const std::vector<DriverPoint>& p, bool invert, PixelRGBA c) {
    CSurface s = MakeSurface(w, h, MakePixel(0, 0, 0, 0), ADD);
    int min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
    for (const DriverPoint& q : p) {
        min_x = std::min(min_x, q.x), max_x = std::max(max_x, q.x);
        min_y = std::min(min_y, q.y), max_y = std::max(max_y, q.y);
    }
    for (int py = min_y; py <= max_y; ++py)
        for (int px = min_x; px <= max_x; ++px) {
            bool inside = false;
            for (size_t i = 0; i < p.size(); ++i) {
                const DriverPoint a = p[i], b = p[i == 0 ? p.size() - 1 : i - 1];
                if (py < std::min(a.y, b.y) || py >= std::max(a.y, b.y)) continue;
                if ((a.x >= px && b.x >= px) || px < a.x + double(b.x - a.x) * (py - a.y) / double(b.y - a.y))
                    inside = !inside;
            }
            if (inside != invert) s.SetPixel(px, py, c);
        }
    return s;
}

TEST(Polygon, SquareAndItsInverse) {
    const std::vector<DriverPoint> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    CSurface s = MakeSurface(6, 6);
    s.Polygon(square.data(), 4, kWhite, false);
    EXPECT_EQ(Mask(s), (Rows{".####.", ".####.", ".####.", ".####.", "......", "......"}));

    CSurface inverse = MakeSurface(6, 6);
    inverse.Polygon(square.data(), 4, kWhite, true);
    EXPECT_EQ(Mask(inverse), (Rows{"#.....", "#.....", "#.....", "#.....", "#####.", "......"}));
}

TEST(Polygon, MatchesTheRuleOnRandomShapes) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::vector<DriverPoint> points(3 + random() % 6);
        for (DriverPoint& p : points) p = DriverPoint{int(random() % 30) - 5, int(random() % 30) - 5};
        const bool invert = round % 3 == 0;
        CSurface s = MakeSurface(20, 20, MakePixel(0, 0, 0, 0), ADD);
        s.Polygon(points.data(), int(points.size()), kTally, invert);
        ASSERT_EQ(Counts(s, 50), Counts(ReferencePolygon(20, 20, points, invert, kTally), 50)) << "round " << round;
    }
}

}  // namespace
