// Ellipses and circles: pixel sets, antialiased alphas and gradients.
#include <cstdlib>
#include <random>

#include "tests/graphics/surface_test_util.h"

namespace {

const PixelRGBA kWhite = MakePixel(255, 255, 255, 255);
const PixelRGBA kTally = MakePixel(50, 0, 0, 0);
// A background no primitive writes, to tell written alpha-0 pixels apart.
const PixelRGBA kBackground = MakePixel(1, 2, 3, 4);

TEST(Ellipse, OutlineAndFillOfTheTwoRegionWalk) {
    struct Case {
        const char* name;
        bool filled;
        int w, h, cx, cy, rx, ry;
        Rows expected;
    } const cases[] = {
        {"outline radius 1", false, 4, 4, 2, 2, 1, 1, {"0110", "1001", "1001", "0110"}},
        // The second region fills after x has moved on: a full 4 × 4 block.
        {"filled radius 1", true, 4, 4, 2, 2, 1, 1, {"1111", "1111", "1111", "1111"}},
        {"outline 3 by 2", false, 8, 6, 4, 3, 3, 2,
         {"00111100", "11000011", "10000001", "10000001", "11000011", "00111100"}},
        // Rows filled in both regions are written twice.
        {"filled 3 by 2", true, 8, 6, 4, 3, 3, 2,
         {"01111110", "22222222", "11111111", "11111111", "22222222", "01111110"}},
        // The quick test uses the box one pixel inside the drawn shape, so an
        // ellipse whose outermost column alone reaches the surface is skipped.
        {"only the outer column on the surface", false, 4, 4, -2, 2, 2, 1, {"0000", "0000", "0000", "0000"}},
        {"zero radius", true, 4, 4, 2, 2, 0, 1, {"0000", "0000", "0000", "0000"}},
    };
    for (const auto& t : cases) {
        CSurface s = MakeSurface(t.w, t.h, MakePixel(0, 0, 0, 0), ADD);
        if (t.filled)
            s.FilledEllipse(t.cx, t.cy, t.rx, t.ry, kTally);
        else
            s.OutlinedEllipse(t.cx, t.cy, t.rx, t.ry, kTally);
        EXPECT_EQ(Counts(s, 50), t.expected) << t.name;
    }
}

TEST(Circle, RadiusOneCoversFourPixels) {
    CSurface s = MakeSurface(12, 12);
    s.FilledCircle(10, 10, 1, kWhite, false);
    Rows expected(12, "............");
    expected[9] = ".........##.";
    expected[10] = ".........##.";
    EXPECT_EQ(Mask(s), expected);
}

TEST(Circle, OutlineIsTheEightPointsOfTheEdgeWalk) {
    CSurface s = MakeSurface(6, 6);
    s.OutlinedCircle(3, 3, 3, kWhite, false);
    EXPECT_EQ(Mask(s), (Rows{"..##..", ".#..#.", "#....#", "#....#", ".#..#.", "..##.."}));
}

// The filled circle plotted literally: for every column u of the edge walk,
// the eight points of (u, v) for v from e down to u.
CSurface ReferenceFilledCircle(int w, int h, int cx, int cy, int r) {
    CSurface s = MakeSurface(w, h, MakePixel(0, 0, 0, 0), ADD);
    int e = r;
    for (int u = 1; u <= e;) {
        for (int v = e; v >= u; --v) {
            const int pts[8][2] = {{cx + u - 1, cy - v}, {cx - u, cy - v}, {cx + u - 1, cy + v - 1},
                                   {cx - u, cy + v - 1}, {cx + v - 1, cy - u}, {cx - v, cy - u},
                                   {cx + v - 1, cy + u - 1}, {cx - v, cy + u - 1}};
            for (int i = 0; i < (u != v ? 8 : 4); ++i) s.SetPixel(pts[i][0], pts[i][1], kTally);
        }
        ++u;
        if (std::abs((e - 1) * (e - 1) + u * u - r * r) < std::abs(e * e + u * u - r * r)) --e;
    }
    return s;
}

TEST(Circle, FilledMatchesThePointByPointRule) {
    std::mt19937 random(5);
    for (int r = 1; r <= 40; ++r) {
        const int cx = int(random() % 40) - 5, cy = int(random() % 40) - 5;
        CSurface s = MakeSurface(30, 30, MakePixel(0, 0, 0, 0), ADD);
        s.FilledCircle(cx, cy, r, kTally, false);
        ASSERT_EQ(Counts(s, 50), Counts(ReferenceFilledCircle(30, 30, cx, cy, r), 50))
            << "r " << r << " at " << cx << "," << cy;
    }
}

TEST(Circle, AntialiasedAlphas) {
    // Radius 3 at (3, 3): pixel (3, 2) is offset (1, 1), (4, 2) is (2, 1),
    // (4, 1) is (2, 2) and (3, 0) is (1, 3).
    struct Case {
        const char* name;
        bool filled;
        int alpha_1_1, alpha_2_1, alpha_2_2, alpha_1_3;
    } const cases[] = {
        {"outline ring", false, 207, 253, 103, 0},
        {"filled, inside the ring keeps the colour's alpha", true, 255, 194, 43, 0},
    };
    for (const auto& t : cases) {
        CSurface s = MakeSurface(6, 6, kBackground);
        if (t.filled)
            s.FilledCircle(3, 3, 3, kWhite, true);
        else
            s.OutlinedCircle(3, 3, 3, kWhite, true);
        EXPECT_EQ(s.GetPixel(3, 2), MakePixel(255, 255, 255, t.alpha_1_1)) << t.name;
        EXPECT_EQ(s.GetPixel(4, 2), MakePixel(255, 255, 255, t.alpha_2_1)) << t.name;
        EXPECT_EQ(s.GetPixel(4, 1), MakePixel(255, 255, 255, t.alpha_2_2)) << t.name;
        EXPECT_EQ(s.GetPixel(3, 0), MakePixel(255, 255, 255, t.alpha_1_3)) << t.name;
        EXPECT_EQ(s.GetPixel(0, 0), kBackground) << t.name;
    }
}

TEST(Circle, GradientFromInnerToOuter) {
    const PixelRGBA inner = MakePixel(200, 0, 100, 255), outer = MakePixel(0, 200, 100, 255);
    CSurface s = MakeSurface(6, 6, kBackground);
    s.GradientCircle(3, 3, 3, inner, outer, false);
    EXPECT_EQ(s.GetPixel(3, 2), MakePixel(147, 52, 100, 255));
    EXPECT_EQ(s.GetPixel(4, 2), MakePixel(77, 122, 100, 255));
    EXPECT_EQ(s.GetPixel(4, 1), MakePixel(17, 182, 100, 255));
    EXPECT_EQ(s.GetPixel(3, 0), outer);  // the rim

    CSurface aa = MakeSurface(6, 6, kBackground);
    aa.GradientCircle(3, 3, 3, inner, outer, true);
    EXPECT_EQ(aa.GetPixel(3, 2), MakePixel(147, 52, 100, 255));
    EXPECT_EQ(aa.GetPixel(4, 2), MakePixel(77, 122, 100, 194));
    EXPECT_EQ(aa.GetPixel(4, 1), MakePixel(17, 182, 100, 43));
}

}  // namespace
