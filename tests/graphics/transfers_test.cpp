// Surface-to-surface transfers: blits, masked blits and quadrilateral maps.
#include <cmath>
#include <random>

#include "tests/graphics/surface_test_util.h"

namespace {

// A source whose every pixel names its own position: red x, green y.
CSurface Numbered(int w, int h, int alpha = 255) {
    CSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.GetPixels()[y * w + x] = MakePixel(x, y, 100, alpha);
    return s;
}

const PixelRGBA kBackground = MakePixel(200, 200, 200, 200);

TEST(Blit, VisiblePartOnly) {
    CSurface d = MakeSurface(4, 4, kBackground);
    d.BlitSurface(Numbered(5, 5), -3, -3);
    EXPECT_EQ(d.GetPixel(0, 0), MakePixel(3, 3, 100, 255));
    EXPECT_EQ(d.GetPixel(1, 1), MakePixel(4, 4, 100, 255));
    EXPECT_EQ(d.GetPixel(2, 0), kBackground);
    EXPECT_EQ(d.GetPixel(0, 2), kBackground);

    CSurface far = MakeSurface(4, 4, kBackground);
    far.BlitSurface(Numbered(5, 5), 4, 0);
    // Offsets this large make simple clipping arithmetic overflow: 4 - (-2147483647) does not fit
    // in 32 bits.
    far.BlitSurface(Numbered(5, 5), -2147483647, 2147483600);
    EXPECT_EQ(Mask(far, kBackground), Mask(MakeSurface(4, 4, kBackground), kBackground));
}

TEST(Blit, TransparentSourceByMode) {
    const PixelRGBA clear = MakePixel(9, 9, 9, 0);
    struct Case {
        BlendMode mode;
        PixelRGBA expected;
    } const cases[] = {{BLEND, kBackground}, {REPLACE, clear}, {ADD, kBackground}, {RGB_ONLY, MakePixel(9, 9, 9, 200)}};
    for (const auto& t : cases) {
        CSurface d = MakeSurface(2, 2, kBackground, t.mode);
        // The destination's mode decides, since the source is REPLACE in each case. REPLACE copies
        // all four channels, while RGB_ONLY takes the colour but keeps the destination's alpha of
        // 200.
        d.BlitSurface(MakeSurface(2, 2, clear), 0, 0);
        EXPECT_EQ(d.GetPixel(1, 1), t.expected) << "mode " << t.mode;
    }
}

TEST(Blit, OntoItselfReadsTheOriginalPixels) {
    CSurface s = Numbered(4, 1);
    // Copying in place from left to right would smear pixel 0 along the row, leaving red 0 at x =
    // 3 instead of 2.
    s.BlitSurface(s, 1, 0);
    EXPECT_EQ(s.GetPixel(0, 0), MakePixel(0, 0, 100, 255));
    EXPECT_EQ(s.GetPixel(1, 0), MakePixel(0, 0, 100, 255));
    EXPECT_EQ(s.GetPixel(3, 0), MakePixel(2, 0, 100, 255));
}

TEST(Blit, EmptySourcesDrawNothing) {
    const CSurface empty_row(0, 3), empty_column(3, 0);
    // Corners run upper left, upper right, lower right, lower left. They span a real area, so it
    // is the source's lack of pixels, not an empty target, that must stop the drawing.
    const int corners_x[4] = {0, 3, 3, 0}, corners_y[4] = {0, 0, 3, 3};
    for (const CSurface* source : {&empty_row, &empty_column}) {
        CSurface d = MakeSurface(4, 4, kBackground);
        d.BlitSurface(*source, 0, 0);
        d.BlitMaskSurface(*source, 0, 0, MakePixel(1, 2, 3, 4), ADD);
        d.RotateBlitSurface(*source, 0, 0, 1.0);
        d.ZoomBlitSurface(*source, 0, 0, 3.0);
        d.TransformBlitSurface(*source, corners_x, corners_y);
        d.TransformBlitMaskSurface(*source, corners_x, corners_y, MakePixel(1, 2, 3, 4), ADD);
        EXPECT_TRUE(d == MakeSurface(4, 4, kBackground));
    }
}

TEST(MaskedBlit, OpaqueWhiteIsThePlainBlitOtherMasksCombine) {
    const CSurface source = Numbered(3, 3, 180);
    CSurface plain = MakeSurface(3, 3, kBackground, BLEND), masked = plain;
    plain.BlitSurface(source, 0, 0);
    masked.BlitMaskSurface(source, 0, 0, MakePixel(255, 255, 255, 255), REPLACE);
    EXPECT_TRUE(masked == plain);

    const PixelRGBA mask = MakePixel(50, 100, 150, 128);
    CSurface d = MakeSurface(3, 3, kBackground, BLEND);
    d.BlitMaskSurface(source, 1, 0, mask, AVERAGE);
    PixelRGBA expected = kBackground;
    // Two modes are at work: AVERAGE combines texel and mask, then the destination's own BLEND
    // draws the result with the alpha from MaskCombine. The offset (1, 0) puts source (1, 2) at
    // (2, 2).
    const MaskedPixel m = MaskCombine(source.GetPixel(1, 2), mask, AVERAGE);
    TransferBlend(expected, m.color, m.alpha, BLEND);
    EXPECT_EQ(d.GetPixel(2, 2), expected);
    EXPECT_EQ(d.GetPixel(0, 2), kBackground);
}

TEST(ZoomBlit, FactorOneCoversOneMoreColumnAndRow) {
    CSurface d = MakeSurface(7, 7, kBackground);
    d.ZoomBlitSurface(Numbered(4, 4), 1, 1, 1.0);
    // The covered columns run from 1 to 5 inclusive, so four source pixels spread over five: 3 * i
    // / 4, truncated, gives 0, 0, 1, 2, 3.
    const int expected_source[5] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.GetPixel(1 + i, 1).red, expected_source[i]) << "column " << i;
        EXPECT_EQ(d.GetPixel(1, 1 + i).green, expected_source[i]) << "row " << i;
    }
    EXPECT_EQ(d.GetPixel(6, 1), kBackground);
    EXPECT_EQ(d.GetPixel(1, 6), kBackground);
    EXPECT_EQ(d.GetPixel(0, 0), kBackground);
}

TEST(RotateBlit, AngleZeroIsThePlainBlit) {
    const CSurface source = Numbered(6, 1, 140);
    CSurface rotated = MakeSurface(8, 3, kBackground, BLEND), plain = rotated;
    // An inclusive scan like ReferenceQuad's would cover 7 × 2 pixels from this 6 × 1 source, so
    // equality with the plain blit rules that out at angle zero.
    rotated.RotateBlitSurface(source, 1, 1, 0.0);
    plain.BlitSurface(source, 1, 1);
    EXPECT_TRUE(rotated == plain);

    int x[4], y[4];
    RotationCorners(2, 3, 1, 6, 0.0, x, y);
    EXPECT_EQ(std::vector<int>(x, x + 4), (std::vector<int>{2, 3, 3, 2}));
    EXPECT_EQ(std::vector<int>(y, y + 4), (std::vector<int>{3, 3, 9, 9}));
}

TEST(RotateBlit, HalfTurnMirrorsBothAxes) {
    // Turned by pi, the source's upper-left corner lands at the lower right
    // of the covered area and its upper-right corner at the lower left.
    CSurface d = MakeSurface(10, 10, kBackground, REPLACE);
    d.RotateBlitSurface(Numbered(4, 4), 3, 3, M_PI);
    int x[4], y[4];
    RotationCorners(3, 3, 4, 4, M_PI, x, y);
    // The corner sits at x + w, here 3 + 4 = 7, and is itself drawn. Rounding of pi must not move
    // it, as it serves as a pixel coordinate below.
    ASSERT_EQ(x[0], 7);
    ASSERT_EQ(y[0], 7);
    EXPECT_EQ(d.GetPixel(x[0], y[0]), MakePixel(0, 0, 100, 255));
    EXPECT_EQ(d.GetPixel(x[1], y[1]), MakePixel(3, 0, 100, 255));
}

// The quadrilateral transfer written out literally: the four edges in their
// order, strict comparisons for the span ends, a division per pixel.
void ReferenceQuad(CSurface& d, const CSurface& s, const int x[4], const int y[4]) {
    // With coordinates in the hundreds of thousands, the products below can pass 2^31, so
    // everything is 64-bit.
    const long long sw = s.GetWidth(), sh = s.GetHeight(), W = d.GetWidth(), H = d.GetHeight();
    struct Edge {
        long long xa, ya, ua, va, xb, yb, ub, vb;
    };
    auto make = [](long long x1, long long y1, long long u1, long long v1, long long x2, long long y2, long long u2,
                   long long v2) {
        // Ends are ordered by y, taking their texture coordinates along, so the divisor yb - ya is
        // never negative. On equal y the given order stays, which decides the point a horizontal
        // edge contributes.
        return y1 > y2 ? Edge{x2, y2, u2, v2, x1, y1, u1, v1} : Edge{x1, y1, u1, v1, x2, y2, u2, v2};
    };
    // Where edges meet at the same x, the strict comparisons let the earlier one keep the span end
    // and its texture coordinates. Reordering this list could change texels on such ties.
    const Edge edges[4] = {make(x[3], y[3], 0, sh - 1, x[0], y[0], 0, 0),
                           make(x[2], y[2], sw - 1, sh - 1, x[3], y[3], 0, sh - 1),
                           make(x[1], y[1], sw - 1, 0, x[2], y[2], sw - 1, sh - 1),
                           make(x[0], y[0], 0, 0, x[1], y[1], sw - 1, 0)};
    const long long top = std::clamp<long long>(*std::min_element(y, y + 4), 0, H - 1);
    const long long bottom = std::clamp<long long>(*std::max_element(y, y + 4), 0, H - 1);
    for (long long py = top; py <= bottom; ++py) {
        // Starting at W and -1 gives a row that no edge crosses a start of W - 1 and an end of 0,
        // so it is skipped.
        long long lx = W, lu = 0, lv = 0, rx = -1, ru = 0, rv = 0;
        for (const Edge& e : edges) {
            if (py < e.ya || py > e.yb) continue;
            long long ex = e.xa, eu = e.ua, ev = e.va;
            // A horizontal edge has no height to divide by, so it contributes just its first
            // point; the neighbouring edge that shares its other corner brings that one.
            if (e.ya != e.yb) {
                ex = (py - e.ya) * (e.xb - e.xa) / (e.yb - e.ya) + e.xa;
                eu = (py - e.ya) * (e.ub - e.ua) / (e.yb - e.ya) + e.ua;
                ev = (py - e.ya) * (e.vb - e.va) / (e.yb - e.ya) + e.va;
            }
            if (ex < lx) lx = ex, lu = eu, lv = ev;
            if (ex > rx) rx = ex, ru = eu, rv = ev;
        }
        const long long start = std::clamp<long long>(lx, 0, W - 1), end = std::clamp<long long>(rx, 0, W - 1);
        // Spans one pixel wide are not drawn. A span that passes also has rx > lx, so the
        // divisions below cannot meet zero.
        if (start == end || end < start) continue;
        for (long long px = start; px <= end; ++px) {
            // Measuring from the unclipped lx keeps the texture in place on a cut span: with lx =
            // -10, rx = 10 and u from 0 to 4, px = 0 samples 4 * 10 / 20 = 2.
            const long long tu = lu + (ru - lu) * (px - lx) / (rx - lx);
            const long long tv = lv + (rv - lv) * (px - lx) / (rx - lx);
            const PixelRGBA texel = s.GetPixel(int(tu), int(tv));
            TransferBlend(d.GetPixels()[py * W + px], texel, texel.alpha, d.GetBlendMode());
        }
    }
}

TEST(TransformBlit, MatchesTheEdgeScanOnRandomQuadrilaterals) {
    std::mt19937 random(13);
    for (int round = 0; round < 400; ++round) {
        const CSurface source = Numbered(1 + random() % 7, 1 + random() % 7, round % 2 ? 255 : 150);
        int x[4], y[4];
        // Some quadrilaterals far larger than the surface, some with spans
        // beyond 2^16 pixels.
        const int spread = round % 7 == 0 ? 400000 : round % 4 == 0 ? 400 : 30;
        // Corners fall from -spread / 4 to about three quarters of spread: for 30 that is -7 to 22
        // on a 24 × 20 surface, so quadrilaterals can cross its borders.
        for (int i = 0; i < 4; ++i) x[i] = int(random() % spread) - spread / 4, y[i] = int(random() % spread) - spread / 4;
        if (round % 5 == 0) x[1] = x[0], y[1] = y[0];  // degenerate corners and ties
        CSurface d = MakeSurface(24, 20, kBackground, round % 3 ? BLEND : REPLACE), expected = d;
        d.TransformBlitSurface(source, x, y);
        ReferenceQuad(expected, source, x, y);
        ASSERT_TRUE(d == expected) << "round " << round;
    }
}

TEST(TransformBlit, MaskedVariantCombinesEveryTexel) {
    const CSurface source = Numbered(3, 3);
    const int x[4] = {0, 5, 5, 0}, y[4] = {0, 0, 5, 5};
    const PixelRGBA white = MakePixel(255, 255, 255, 255);
    CSurface plain = MakeSurface(6, 6, kBackground, BLEND), masked = plain;
    plain.TransformBlitSurface(source, x, y);
    masked.TransformBlitMaskSurface(source, x, y, white, SUBTRACT);
    // SUBTRACT of white clears the colour and the carried alpha: nothing is
    // drawn, and there is no white-mask shortcut here.
    EXPECT_TRUE(masked == MakeSurface(6, 6, kBackground, BLEND));
    // The plain transfer does change pixels, so the match above is not due to a quadrilateral that
    // covers nothing.
    EXPECT_FALSE(plain == masked);
}

}  // namespace
