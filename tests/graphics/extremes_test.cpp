// Every primitive and transfer with coordinates at the ends of the int range:
// nothing may read or write outside the surface, overflow or run away.
#include <climits>

#include "tests/graphics/surface_test_util.h"

namespace {

// Besides the int limits, 70000 is included because its square no longer fits in 32 bits, and -1,
// 0 and 3 because they fall on or next to the small surfaces.
const int kValues[] = {INT_MIN, INT_MIN + 1, -70000, -1, 0, 3, 70000, INT_MAX - 1, INT_MAX};
const PixelRGBA kPen = MakePixel(10, 20, 30, 128);
const PixelRGBA kWhite = MakePixel(255, 255, 255, 255);

// The calls themselves are the test: every pair of values, 81 in all, must return. Pixel results
// are not compared.
TEST(Extremes, PrimitivesStayInsideTheSurface) {
    CSurface s = MakeSurface(8, 6, MakePixel(1, 2, 3, 4), BLEND);
    const PixelRGBA colors[4] = {kPen, kWhite, kPen, kWhite};
    for (int a : kValues) {
        for (int b : kValues) {
            const int x[4] = {a, b, 3, a}, y[4] = {b, 2, a, b};
            s.Line(a, b, b, a, kPen);
            s.GradientLine(a, 3, 4, b, kPen, kWhite);
            const DriverPoint points[4] = {{a, b}, {b, a}, {3, 3}, {a, a}};
            s.PointSeries(points, 4, kPen);
            for (int type : {LINE_MULTIPLE, LINE_STRIP, LINE_LOOP}) s.LineSeries(points, 4, kPen, type);
            // Comparing a with b passes both values of the last argument during the sweep.
            s.Polygon(points, 4, kPen, a < b);
            s.BezierCurve(x, y, 0.05, kPen, true);
            s.Triangle(x, y, kPen);
            s.GradientTriangle(x, y, colors);
            s.Rectangle(a, b, b, a, kPen);
            s.OutlinedRectangle(a, b, b, a, kPen, 2);
            // Here b is also the last argument, which therefore takes negative, zero and huge
            // values.
            s.OutlinedRectangle(a, b, 10, 10, kPen, b);
            s.GradientRectangle(a, b, b, a, colors);
            // Radii stay moderate: the circle and ellipse walks take one step
            // per unit of radius.
            s.OutlinedEllipse(a, b, 5, 70000, kPen);
            s.FilledEllipse(b, a, 70000, 5, kPen);
            s.OutlinedCircle(a, b, 300, kPen, true);
            s.FilledCircle(a, b, 3000, kPen, false);
            s.GradientCircle(b, a, 40, kPen, kWhite, true);
            s.ApplyColorFX(a, b, b, a, IdentityColorMatrix());
            uint8_t table[256];
            // The table maps each byte to itself, so a lookup leaves the pixels it reaches
            // unchanged.
            for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
            s.ApplyLookup(a, b, b, a, table, table, table, table);
        }
    }
    EXPECT_EQ(s.GetWidth(), 8);
    EXPECT_EQ(s.GetHeight(), 6);
}

TEST(Extremes, TransfersStayInsideTheSurface) {
    CSurface d = MakeSurface(8, 6, MakePixel(1, 2, 3, 4), BLEND);
    const CSurface source = MakeSurface(5, 4, kPen);
    for (int a : kValues) {
        for (int b : kValues) {
            const int x[4] = {a, b, 3, a}, y[4] = {b, 2, a, b};
            d.BlitSurface(source, a, b);
            d.BlitMaskSurface(source, b, a, kPen, ADD);
            d.TransformBlitSurface(source, x, y);
            d.TransformBlitMaskSurface(source, y, x, kPen, INVERT);
            d.RotateBlitSurface(source, a, b, 1.0);
            // A factor of 1e12 makes the scaled size far larger than an int can hold; the next
            // call tries a negative factor.
            d.ZoomBlitSurface(source, a, b, 1e12);
            d.ZoomBlitMaskSurface(source, b, a, -3.5, kPen, BLEND);
            // The clone has the requested width even when the section lies wholly outside the
            // surface, as at (INT_MAX, INT_MAX).
            EXPECT_EQ(d.CloneSection(a, b, 3, 3).GetWidth(), 3);
        }
    }
    EXPECT_EQ(d.GetWidth(), 8);
}

}  // namespace
