// Colour helpers and the per-pixel blend arithmetic, by worked examples.
#include <cmath>

#include "engine/graphics/color.h"
#include "tests/graphics/surface_test_util.h"

namespace {

// Arguments go through MakePixel, which keeps their low 8 bits and does not clamp, so table
// entries have to stay within 0 to 255.
PixelRGBA P(int r, int g, int b, int a) { return MakePixel(r, g, b, a); }

// d is the pixel before the pen c is applied, and expected is the same pixel afterwards.
struct PenCase {
    BlendMode mode;
    PixelRGBA d, c, expected;
};

// Divisions truncate. In the first row red is (200 * 128 + 100 * 127) / 255 = 150.2, giving 150,
// and green is 124.9, giving 124. Alpha is not mixed in BLEND: it becomes 255.
TEST(PenBlend, EveryModeByExample) {
    const PenCase cases[] = {
        {BLEND, P(100, 150, 200, 10), P(200, 100, 0, 128), P(150, 124, 99, 255)},
        // A pen of alpha 0 keeps the colour but still makes the pixel opaque.
        {BLEND, P(1, 2, 3, 4), P(255, 255, 255, 0), P(1, 2, 3, 255)},
        {REPLACE, P(9, 9, 9, 77), P(1, 2, 3, 4), P(1, 2, 3, 4)},
        {RGB_ONLY, P(9, 9, 9, 77), P(1, 2, 3, 4), P(1, 2, 3, 77)},
        {ALPHA_ONLY, P(9, 9, 9, 77), P(1, 2, 3, 4), P(9, 9, 9, 4)},
        // ADD and SUBTRACT saturate, alpha included.
        {ADD, P(250, 250, 250, 250), P(10, 20, 30, 40), P(255, 255, 255, 255)},
        {ADD, P(1, 2, 3, 4), P(10, 20, 30, 40), P(11, 22, 33, 44)},
        {SUBTRACT, P(100, 10, 50, 30), P(10, 20, 30, 40), P(90, 0, 20, 0)},
        {MULTIPLY, P(255, 128, 10, 77), P(128, 255, 200, 0), P(128, 128, 7, 77)},
        {AVERAGE, P(10, 21, 255, 77), P(20, 0, 0, 5), P(15, 10, 127, 77)},
        {INVERT, P(255, 100, 50, 77), P(0, 255, 100, 5), P(255, 0, 30, 77)},
    };
    for (const PenCase& t : cases) {
        // PenBlend changes its first argument in place, so it works on a copy of the constant row.
        PixelRGBA d = t.d;
        PenBlend(d, t.c, t.mode);
        EXPECT_EQ(d, t.expected) << "mode " << t.mode;
    }
}

struct TransferCase {
    BlendMode mode;
    PixelRGBA d, c;
    // Passed separately from c.alpha, because a mask can change the weight of a pixel without
    // touching its colour bytes.
    unsigned alpha;
    PixelRGBA expected;
};

TEST(TransferBlend, EveryModeByExample) {
    // At alpha 128 this weighs in as 200 * 128 / 255 = 100, then 50 and 25. The weight is
    // truncated before the mode is applied, so MULTIPLY on a green of 200 gives 200 * 50 / 255 =
    // 39.
    const PixelRGBA half = P(200, 100, 50, 128);
    const TransferCase cases[] = {
        // A transparent source changes nothing in BLEND and is copied in REPLACE.
        {BLEND, P(1, 2, 3, 4), P(9, 9, 9, 0), 0, P(1, 2, 3, 4)},
        {REPLACE, P(1, 2, 3, 4), P(9, 9, 9, 0), 0, P(9, 9, 9, 0)},
        // BLEND weights alpha too: half over transparent stays partly transparent.
        {BLEND, P(0, 0, 0, 0), half, 128, P(100, 50, 25, 64)},
        {RGB_ONLY, P(1, 2, 3, 4), half, 128, P(200, 100, 50, 4)},
        {ALPHA_ONLY, P(1, 2, 3, 4), half, 128, P(1, 2, 3, 128)},
        // The other modes use the weighted colour (100, 50, 25) and keep d.a.
        {ADD, P(100, 250, 0, 9), half, 128, P(200, 255, 25, 9)},
        {SUBTRACT, P(100, 40, 30, 9), half, 128, P(0, 0, 5, 9)},
        {MULTIPLY, P(255, 200, 10, 9), half, 128, P(100, 39, 0, 9)},
        {AVERAGE, P(0, 51, 255, 9), half, 128, P(50, 50, 140, 9)},
        {INVERT, P(255, 255, 255, 9), half, 128, P(155, 205, 230, 9)},
        // The carried alpha, not the colour's own alpha byte, weights BLEND.
        {BLEND, P(0, 0, 0, 0), P(255, 255, 255, 0), 255, P(255, 255, 255, 0)},
    };
    for (const TransferCase& t : cases) {
        PixelRGBA d = t.d;
        TransferBlend(d, t.c, t.alpha, t.mode);
        EXPECT_EQ(d, t.expected) << "mode " << t.mode;
    }
}

struct MaskCase {
    BlendMode mode;
    PixelRGBA mask;
    int r, g, b;
    unsigned alpha;
};

// MaskCombine returns a colour and a separate alpha for a later transfer. The mask alpha 51 is a
// fifth of 255, so BLEND red is 200 * 4/5 + 100 * 1/5 = 180. MULTIPLY and INVERT scale the alpha
// as well, for example 128 * 51 / 255 = 25, whereas AVERAGE leaves it at 128.
TEST(MaskCombine, EveryModeByExample) {
    const PixelRGBA s = P(200, 100, 50, 128);
    const PixelRGBA m = P(100, 200, 255, 51), small = P(10, 20, 30, 40);
    const MaskCase cases[] = {
        {BLEND, m, 180, 120, 91, 112},     {REPLACE, m, 100, 200, 255, 51}, {RGB_ONLY, m, 100, 200, 255, 128},
        {ALPHA_ONLY, m, 200, 100, 50, 51}, {ADD, small, 210, 120, 80, 168}, {ADD, m, 255, 255, 255, 179},
        {SUBTRACT, small, 190, 80, 20, 88}, {MULTIPLY, m, 78, 78, 50, 25},   {AVERAGE, m, 150, 150, 152, 128},
        {INVERT, m, 121, 21, 0, 102},
    };
    for (const MaskCase& t : cases) {
        const MaskedPixel out = MaskCombine(s, t.mask, t.mode);
        // The colour keeps the source's own alpha byte.
        EXPECT_EQ(out.color, P(t.r, t.g, t.b, 128)) << "mode " << t.mode;
        EXPECT_EQ(out.alpha, t.alpha) << "mode " << t.mode;
    }
}

// The values tried lie just below and just above the valid modes; a valid mode passes through
// unchanged.
TEST(MaskCombine, ModesOutsideTheNineMeanMultiply) {
    EXPECT_EQ(NarrowMaskMode(-1), MULTIPLY);
    EXPECT_EQ(NarrowMaskMode(9), MULTIPLY);
    EXPECT_EQ(NarrowMaskMode(AVERAGE), AVERAGE);
}

TEST(Colors, CreateBlendAndInterpolate) {
    EXPECT_EQ(ClampedColor(300, -5, 128), P(255, 0, 128, 255));
    EXPECT_EQ(BlendColors(P(255, 255, 255, 255), P(0, 0, 0, 0)), P(127, 127, 127, 127));

    const PixelRGBA red = P(255, 0, 0, 255), blue = P(0, 0, 255, 255);
    // Weights are taken relative to their sum: red is 255 * 1 / 4 = 63 and blue 255 * 3 / 4 = 191,
    // both truncated.
    EXPECT_EQ(BlendColorsWeighted(red, blue, 1, 3), P(63, 0, 191, 255));
    // Two zero weights leave no sum to divide by, and the result is opaque black. A negative or
    // NaN weight counts as zero, so the other colour wins outright.
    EXPECT_EQ(BlendColorsWeighted(red, blue, 0, 0), P(0, 0, 0, 255));
    EXPECT_EQ(BlendColorsWeighted(red, blue, -3, 1), blue);
    EXPECT_EQ(BlendColorsWeighted(red, blue, std::nan(""), 1), blue);

    const PixelRGBA black = P(0, 0, 0, 0), white = P(255, 255, 255, 255);
    EXPECT_EQ(InterpolateColor(black, white, 1, 3), P(85, 85, 85, 85));
    EXPECT_EQ(InterpolateColor(black, white, 3, 3), white);
    // A length of 0 returns the first colour, whatever the position, instead of dividing by zero.
    EXPECT_EQ(InterpolateColor(black, white, 5, 0), black);
}

TEST(Colors, PackingIsLittleEndianRedFirst) {
    EXPECT_EQ(PackPixel(P(0x11, 0x22, 0x33, 0x44)), 0x44332211u);
    EXPECT_EQ(UnpackPixel(0x44332211u), P(0x11, 0x22, 0x33, 0x44));
    // MakePixel wraps where ClampedColor clamps: 256 becomes 0 and -1 becomes 255.
    EXPECT_EQ(MakePixel(256, -1, 511, 1024), P(0, 255, 255, 0));
}

TEST(ColorMatrix, ApplyTruncatesTowardZeroAndClamps) {
    const PixelRGBA p = P(12, 34, 56, 78);
    EXPECT_EQ(ApplyColorMatrix(IdentityColorMatrix(), p), p);

    ColorMatrix m = IdentityColorMatrix();
    m.rn = 1;
    // The offset rn is added after the division: 1 + (-254 / 255) = 1. Adding it before dividing
    // would give 0.
    m.rr = -254;  // -254 * 1 / 255 truncates to 0 (flooring would give -1)
    m.gn = 300;   // clamps to 255
    m.bn = -10;   // 56 - 10
    EXPECT_EQ(ApplyColorMatrix(m, P(1, 0, 56, 9)), P(1, 255, 46, 9));

    // Coefficients too large for 32-bit sums still give the exact result.
    ColorMatrix big = IdentityColorMatrix();
    big.rr = 2000000000;
    big.rg = -2000000000;
    // Each product is 20,000,000,000, beyond 32 bits, yet the two cancel to 0. With red at 11 the
    // remainder of 2,000,000,000 / 255 clamps to 255.
    EXPECT_EQ(ApplyColorMatrix(big, P(10, 10, 3, 0)), P(0, 10, 3, 0));
    EXPECT_EQ(ApplyColorMatrix(big, P(11, 10, 3, 0)), P(255, 10, 3, 0));
}

TEST(ColorMatrix, FieldsByIndexAndName) {
    ColorMatrix m = IdentityColorMatrix();
    m[5] = -7;
    EXPECT_EQ(m.gr, -7);
    EXPECT_STREQ(ColorMatrix::kNames[5], "gr");
    // The identity holds 255 on its diagonal, not 1, because the weighted sums are divided by 255.
    EXPECT_EQ(m[1], 255);
}

}  // namespace
