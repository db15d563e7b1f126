// Reshaping surfaces in place: flips, resize, rescale, rotate, sections.
#include <cmath>

#include "tests/graphics/surface_test_util.h"

namespace {

// Red and green hold the pixel's own position, so after a move each pixel tells where it came
// from. Sizes must stay within 256 to fit a channel.
CSurface Numbered(int w, int h) {
    CSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.GetPixels()[y * w + x] = MakePixel(x, y, 100, 255);
    return s;
}

// Resize pads with opaque black, while pixels for which Rescale, Rotate or CloneSection has no
// source come out transparent.
const PixelRGBA kOpaqueBlack = MakePixel(0, 0, 0, 255);
const PixelRGBA kClear = MakePixel(0, 0, 0, 0);

TEST(Flip, HorizontallyAndVertically) {
    CSurface s = Numbered(3, 2);
    s.FlipHorizontally();
    EXPECT_EQ(s.GetPixel(0, 1), MakePixel(2, 1, 100, 255));
    EXPECT_EQ(s.GetPixel(1, 0), MakePixel(1, 0, 100, 255));
    s.FlipVertically();
    EXPECT_EQ(s.GetPixel(0, 0), MakePixel(2, 1, 100, 255));
    EXPECT_EQ(s.GetPixel(2, 1), MakePixel(0, 0, 100, 255));
}

TEST(Resize, KeepsTheOverlapAndAddsOpaqueBlack) {
    CSurface s = Numbered(2, 2);
    s.SetBlendMode(ADD);
    // The row length changes, so rows have to be copied one by one: index 2 of the old array is
    // (0, 1), and a block copy would put it at (2, 0).
    ASSERT_TRUE(s.Resize(3, 1));
    ASSERT_EQ(s.GetWidth(), 3);
    ASSERT_EQ(s.GetHeight(), 1);
    EXPECT_EQ(s.GetPixel(0, 0), MakePixel(0, 0, 100, 255));
    EXPECT_EQ(s.GetPixel(1, 0), MakePixel(1, 0, 100, 255));
    EXPECT_EQ(s.GetPixel(2, 0), kOpaqueBlack);
    EXPECT_EQ(s.GetBlendMode(), ADD);
}

TEST(ResizeAndRescale, SizesBelowOneOrTooManyPixelsChangeNothing) {
    struct Case {
        const char* name;
        int w, h;
        bool succeeds;
    } const cases[] = {
        {"zero width", 0, 5, true},
        {"one negative size", -2, 3, true},
        // The product of two negative sizes is positive; each size is tested.
        {"two negative sizes", -2, -3, true},
        // 65536 × 65536 wraps to 0 in 32 bits; the pixel count is refused.
        {"product overflows", 65536, 65536, false},
        {"product overflows to a small positive count", 65537, 65537, false},
    };
    for (const auto& t : cases) {
        CSurface resized = Numbered(2, 2), rescaled = Numbered(2, 2);
        // Sizes below one count as success without a change, while a refused pixel count returns
        // false. 65537 * 65537 wraps to 131073 in 32 bits, so a test of the wrapped product would
        // let it through.
        EXPECT_EQ(resized.Resize(t.w, t.h), t.succeeds) << t.name;
        EXPECT_EQ(rescaled.Rescale(t.w, t.h), t.succeeds) << t.name;
        EXPECT_TRUE(resized == Numbered(2, 2)) << t.name;
        EXPECT_TRUE(rescaled == Numbered(2, 2)) << t.name;
    }
}

TEST(ResizeAndRescale, EmptySurfacesGrowOpaqueBlackOrTransparent) {
    // An empty surface has no pixel array: nothing is copied from it.
    struct Case {
        int w, h, new_w, new_h;
    } const cases[] = {{0, 2, 7, 79}, {2, 0, 3, 3}, {0, 0, 1, 1}};
    for (const auto& t : cases) {
        CSurface resized(t.w, t.h), rescaled(t.w, t.h);
        ASSERT_TRUE(resized.Resize(t.new_w, t.new_h)) << t.w << " x " << t.h;
        ASSERT_TRUE(rescaled.Rescale(t.new_w, t.new_h)) << t.w << " x " << t.h;
        // The resized surface keeps its initial BLEND and MakeSurface sets REPLACE, so equality
        // here rests on size and pixels, not on the mode.
        EXPECT_TRUE(resized == MakeSurface(t.new_w, t.new_h, kOpaqueBlack)) << t.w << " x " << t.h;
        EXPECT_TRUE(rescaled == MakeSurface(t.new_w, t.new_h)) << t.w << " x " << t.h;
        EXPECT_TRUE(CSurface(t.w, t.h).Rotate(1.0, true)) << t.w << " x " << t.h;
    }
}

TEST(Rescale, NearestNeighbourBlocks) {
    CSurface s = Numbered(2, 2);
    ASSERT_TRUE(s.Rescale(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.GetPixel(x, y), MakePixel(x / 2, y / 2, 100, 255)) << x << "," << y;

    CSurface down = Numbered(4, 3);
    ASSERT_TRUE(down.Rescale(2, 1));
    // One source pixel is picked, with no averaging: column 1 comes from 1 * 4 / 2 = 2.
    EXPECT_EQ(down.GetPixel(1, 0), MakePixel(2, 0, 100, 255));

    // An empty surface has nothing to sample: the new pixels are transparent.
    CSurface empty(0, 0);
    ASSERT_TRUE(empty.Rescale(2, 2));
    EXPECT_EQ(empty.GetPixel(1, 1), kClear);
}

TEST(Rotate, QuarterTurnGrowsToTheTurnedSize) {
    CSurface grown = Numbered(10, 20);
    ASSERT_TRUE(grown.Rotate(M_PI / 2, true));
    // The height change, -9.999..., truncates toward zero.
    EXPECT_EQ(grown.GetWidth(), 20);
    // Dropping the fraction leaves 20 - 9 = 11 rather than the exact 10.
    EXPECT_EQ(grown.GetHeight(), 11);

    CSurface kept = Numbered(10, 20);
    ASSERT_TRUE(kept.Rotate(M_PI / 2, false));
    EXPECT_EQ(kept.GetWidth(), 10);
    EXPECT_EQ(kept.GetHeight(), 20);
    // The turned image is about 20 wide and 10 high around (5, 10), so it spans roughly rows 5 to
    // 15 and leaves row 0 bare.
    EXPECT_EQ(kept.GetPixel(0, 0), kClear);  // uncovered corner
    // The centre stays in place; pixels are copied, not blended.
    const PixelRGBA centre = kept.GetPixel(5, 10);
    EXPECT_EQ(centre.alpha, 255);
    EXPECT_EQ(centre.blue, 100);
}

TEST(Rotate, ZeroAngleKeepsEveryPixel) {
    CSurface s = Numbered(5, 4);
    ASSERT_TRUE(s.Rotate(0, true));
    EXPECT_TRUE(s == Numbered(5, 4));
}

TEST(Rotate, HalfTurnWithoutGrowing) {
    CSurface s = Numbered(4, 2);
    ASSERT_TRUE(s.Rotate(M_PI, false));
    // mx = px - 2, my = py - 1: sx = -mx + 2 and sy = -my + 1 up to rounding.
    EXPECT_EQ(s.GetPixel(1, 1).red, 3);
    // sin(M_PI) is about 1.2e-16 rather than 0, so sy ends just below 1 and truncates to row 0;
    // rounding to nearest would give row 1.
    EXPECT_EQ(s.GetPixel(1, 1).green, 0);
}

TEST(Rotate, NonFiniteAngleLeavesTheSurface) {
    for (bool grow : {true, false}) {
        CSurface s = Numbered(3, 3);
        // The sine and cosine of NaN and of infinity are NaN, from which no size or position can
        // be computed. A refused call changes nothing, so one surface serves both.
        EXPECT_FALSE(s.Rotate(std::nan(""), grow));
        EXPECT_FALSE(s.Rotate(INFINITY, grow));
        EXPECT_TRUE(s == Numbered(3, 3));
    }
}

TEST(CloneSection, CopiesRowsVerbatim) {
    CSurface s = Numbered(4, 3);
    s.SetBlendMode(ADD);
    const CSurface part = s.CloneSection(1, 1, 2, 2);
    ASSERT_EQ(part.GetWidth(), 2);
    ASSERT_EQ(part.GetHeight(), 2);
    EXPECT_EQ(part.GetPixel(0, 0), MakePixel(1, 1, 100, 255));
    EXPECT_EQ(part.GetPixel(1, 1), MakePixel(2, 2, 100, 255));
    // Unlike a copy or a resize, a section does not take over the source's mode but starts in
    // BLEND.
    EXPECT_EQ(part.GetBlendMode(), BLEND);

    // Parts outside the source come out transparent instead of being read.
    const CSurface edge = s.CloneSection(3, 2, 2, 2);
    EXPECT_EQ(edge.GetPixel(0, 0), MakePixel(3, 2, 100, 255));
    EXPECT_EQ(edge.GetPixel(1, 1), kClear);
    EXPECT_EQ(s.CloneSection(0, 0, 0, 0).GetWidth(), 0);
}

}  // namespace
