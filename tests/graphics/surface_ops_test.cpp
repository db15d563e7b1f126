// The surface record and its whole-surface operations: flood fill, alpha,
// colour replacement and search, lookups and colour matrices.
#include <random>

#include "engine/graphics/color_fx_math.h"
#include "tests/graphics/surface_test_util.h"

namespace {

const PixelRGBA kClear = MakePixel(0, 0, 0, 0);
const PixelRGBA kWall = MakePixel(9, 9, 9, 255);
const PixelRGBA kRed = MakePixel(255, 0, 0, 255);

// '#' cells are walls, '.' cells clear.
CSurface FromRows(const Rows& rows, BlendMode mode = REPLACE) {
    // The first row sets the width, so rows must not be empty and no row may be shorter than it.
    // Walls go straight into the pixel array, which keeps the requested mode from blending them.
    CSurface s = MakeSurface(int(rows[0].size()), int(rows.size()), kClear, mode);
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            if (rows[y][x] == '#') s.GetPixels()[y * s.GetWidth() + x] = kWall;
    return s;
}

TEST(Surface, ConstructionCopyAndEquality) {
    const PixelRGBA source[2] = {kRed, kWall};
    CSurface a(2, 1, source);
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetPixel(1, 0), kWall);
    EXPECT_EQ(CSurface(3, 2).GetPixel(2, 1), kClear);
    EXPECT_EQ(a.GetBlendMode(), BLEND);

    a.SetBlendMode(ADD);
    CSurface b = a;
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.GetBlendMode(), ADD);
    b.SetPixel(0, 0, kWall);
    EXPECT_TRUE(b != a);
    // Both sides hold two transparent pixels, so only the dimensions can make them differ.
    EXPECT_TRUE(CSurface(2, 1) != CSurface(1, 2));

    EXPECT_FALSE(CSurface(-1, 5).IsValid());
    // Zero-area sizes are valid, so a wrapped count could pass for one: 65536 * 65536 is 2^32,
    // which is 0 in 32 bits.
    EXPECT_TRUE(CSurface(0, 0).IsValid());
    // More pixels than a signed 32-bit count holds is refused, not attempted.
    EXPECT_FALSE(CSurface(65536, 65536).IsValid());
}

TEST(Surface, SetPixelClipsAndBlends) {
    CSurface s = MakeSurface(2, 2, MakePixel(0, 0, 0, 0), BLEND);
    s.SetPixel(5, 0, kRed);
    // Off-surface writes are dropped, not clamped to the edge: clamping x = -1 to 0 would turn (0,
    // 0) red, and the last check expects it still transparent.
    s.SetPixel(-1, 0, kRed);
    // The pen's white does not show at alpha 0, yet BLEND still raises the alpha here: (0, 0, 0,
    // 0) becomes (0, 0, 0, 255).
    s.SetPixel(1, 1, MakePixel(255, 255, 255, 0));
    EXPECT_EQ(s.GetPixel(1, 1), MakePixel(0, 0, 0, 255));
    EXPECT_EQ(s.GetPixel(0, 0), kClear);
}

TEST(FloodFill, FillsTheFourConnectedRegion) {
    // A comb: the region winds down and up again, so runs must turn back.
    CSurface s = FromRows({
        "..#.....",
        "#.#.###.",
        "..#.#.#.",
        ".##.#.#.",
        "....#.#.",
        "#####.##",
    });
    s.FloodFill(0, 0, kRed);
    EXPECT_EQ(Mask(s, kClear), (Rows{
                                   "########",
                                   "########",
                                   "#####.##",
                                   "#####.##",
                                   "#####.##",
                                   "#####.##",
                               }));
    EXPECT_EQ(s.GetPixel(5, 3), kClear);  // the walled-in pocket
    EXPECT_EQ(s.GetPixel(1, 0), kRed);
    EXPECT_EQ(s.GetPixel(2, 0), kWall);
}

TEST(FloodFill, EndsCleanlyWhenTheWriteChangesNothing) {
    struct Case {
        const char* name;
        PixelRGBA region, color;
        BlendMode mode;
        PixelRGBA expected;
    } const cases[] = {
        {"the seed's own colour", kRed, kRed, REPLACE, kRed},
        // An alpha-0 pen over an opaque region leaves it as it is.
        {"alpha 0 over opaque in BLEND", kRed, MakePixel(0, 255, 0, 0), BLEND, kRed},
        // Over transparent black the same kind of pen makes it opaque black.
        {"alpha 0 over transparent black in BLEND", kClear, MakePixel(255, 0, 0, 0), BLEND, MakePixel(0, 0, 0, 255)},
        {"MULTIPLY by white", kRed, MakePixel(255, 255, 255, 255), MULTIPLY, kRed},
    };
    // Filled pixels cannot be told by colour here: in three cases the result equals the region's
    // colour, and over transparent black it is (0, 0, 0, 255), not the pen's (255, 0, 0, 0). A
    // fill has to track its progress some other way.
    for (const auto& t : cases) {
        CSurface s = MakeSurface(40, 30, t.region, t.mode);
        s.FloodFill(3, 4, t.color);
        EXPECT_EQ(s.GetPixel(39, 29), t.expected) << t.name;
        EXPECT_EQ(s.GetPixel(0, 0), t.expected) << t.name;
    }
}

TEST(FloodFill, LargeOpenRegionIsFilledCompletely) {
    CSurface s = MakeSurface(300, 300);
    std::mt19937 random(1);
    for (int i = 0; i < 4000; ++i) s.GetPixels()[random() % (300 * 300)] = kWall;
    // A random wall may have landed on the seed, and the fill would then recolour that wall patch
    // instead of the open region.
    s.GetPixels()[0] = kClear;
    s.FloodFill(0, 0, kRed);
    // Every clear pixel left must be walled off from every red one.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x + 1 < 300; ++x) {
            // a and b are horizontal neighbours; c and d are vertical ones, read by swapping x and
            // y, which works because the surface is square. A red pixel beside a clear one means
            // the fill stopped short.
            const PixelRGBA a = s.GetPixel(x, y), b = s.GetPixel(x + 1, y), c = s.GetPixel(y, x), d = s.GetPixel(y, x + 1);
            ASSERT_FALSE((a == kRed && b == kClear) || (a == kClear && b == kRed)) << x << "," << y;
            ASSERT_FALSE((c == kRed && d == kClear) || (c == kClear && d == kRed)) << y << "," << x;
        }
}

TEST(Surface, SetAlphaReplaceAndFind) {
    const PixelRGBA source[4] = {MakePixel(1, 1, 1, 0), kRed, MakePixel(5, 5, 5, 7), kRed};
    CSurface s(2, 2, source);
    int x = -1, y = -1;
    ASSERT_TRUE(s.FindColor(kRed, &x, &y));
    EXPECT_EQ(x, 1);  // the later of the two matches
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(s.FindColor(MakePixel(1, 2, 3, 4), &x, &y));

    CSurface some = s;
    some.SetAlpha(300, false);  // low 8 bits: 44; alpha-0 pixels stay
    EXPECT_EQ(some.GetPixel(0, 0).alpha, 0);
    EXPECT_EQ(some.GetPixel(1, 0).alpha, 44);
    // With true, alpha-0 pixels change too. The reds have now become (255, 0, 0, 9), the value the
    // replacement below has to look for.
    s.SetAlpha(9, true);
    EXPECT_EQ(s.GetPixel(0, 0).alpha, 9);

    s.ReplaceColor(MakePixel(255, 0, 0, 9), kWall);
    EXPECT_EQ(s.GetPixel(1, 0), kWall);
    EXPECT_EQ(s.GetPixel(1, 1), kWall);
    EXPECT_EQ(s.GetPixel(0, 1), MakePixel(5, 5, 5, 9));

    CSurface empty(0, 3);
    EXPECT_FALSE(empty.FindColor(kClear, &x, &y));
}

TEST(Surface, ApplyLookupPerChannelInsideTheRectangle) {
    uint8_t invert[256], identity[256], zero[256] = {};
    for (int i = 0; i < 256; ++i) invert[i] = uint8_t(255 - i), identity[i] = uint8_t(i);
    CSurface s = MakeSurface(3, 2, MakePixel(10, 20, 30, 40));
    // The rectangle reaches past the right edge and is cut to columns 1 and 2 of row 0. The tables
    // come in red, green, blue, alpha order: red becomes 255 - 10 = 245, blue 0, the rest stay.
    s.ApplyLookup(1, 0, 5, 1, invert, identity, zero, identity);
    EXPECT_EQ(s.GetPixel(0, 0), MakePixel(10, 20, 30, 40));
    EXPECT_EQ(s.GetPixel(1, 0), MakePixel(245, 20, 0, 40));
    EXPECT_EQ(s.GetPixel(2, 0), MakePixel(245, 20, 0, 40));
    EXPECT_EQ(s.GetPixel(2, 1), MakePixel(10, 20, 30, 40));
}

TEST(ColorFX, IdentityAndClipping) {
    CSurface s = MakeSurface(3, 3, MakePixel(100, 50, 25, 7));
    const CSurface before = s;
    s.ApplyColorFX(-5, -5, 100, 100, IdentityColorMatrix());
    EXPECT_TRUE(s == before);

    ColorMatrix dark = IdentityColorMatrix();
    dark.rr = dark.gg = dark.bb = 0;
    // y = -2 with h = 3 covers only row 0.
    s.ApplyColorFX(0, -2, 3, 3, dark);
    EXPECT_EQ(s.GetPixel(2, 0), MakePixel(0, 0, 0, 7));
    EXPECT_EQ(s.GetPixel(2, 1), MakePixel(100, 50, 25, 7));
    s.ApplyColorFX(0, 0, 0, 3, dark);  // empty width
    EXPECT_EQ(s.GetPixel(0, 1), MakePixel(100, 50, 25, 7));
}

TEST(ColorFX, FastPathAgreesWithThePixelFormula) {
    ForEachKernelForm([](bool) {
        // Seeding inside the body gives each kernel form the same matrices and pixels.
        std::mt19937 random(9);
        for (int round = 0; round < 40; ++round) {
            ColorMatrix m;
            for (int k = 0; k < ColorMatrix::kCount; ++k) {
                // Small, large and extreme coefficients and constant terms,
                // some around the limit of the fast path's exact division.
                const int32_t v = int32_t(random());
                const int32_t limits[5] = {600, 22000, 23000, 3000000, 0};
                const int32_t limit = limits[round % 5];
                // The remainder keeps v's sign, so 600 gives -599 to 599. A limit of 0 cannot
                // divide and stands for the full 32-bit range.
                m[k] = limit ? v % limit : v;
            }
            CSurface s(16, 4);
            for (int i = 0; i < 64; ++i) s.GetPixels()[i] = UnpackPixel(random());
            CSurface expected = s;
            // The per-pixel formula must read s before ApplyColorFX overwrites it.
            for (int i = 0; i < 64; ++i) expected.GetPixels()[i] = ApplyColorMatrix(m, s.GetPixels()[i]);
            s.ApplyColorFX(0, 0, 16, 4, m);
            ASSERT_TRUE(s == expected) << "round " << round;
        }
    });
}

TEST(ColorFX, FastDivisionIsExactOverItsWholeRange) {
    int32_t first_wrong = 0;
    bool wrong = false;
    // s / 255 truncates toward zero, so negative values need their own check: -254 gives 0, not
    // -1. The flag stops the loop at the first mismatch and leaves one assertion for some 33
    // million values.
    for (int32_t s = -(1 << 24) + 1; s < (1 << 24) && !wrong; ++s)
        if (DivideBy255Small(s) != s / 255) wrong = true, first_wrong = s;
    EXPECT_FALSE(wrong) << first_wrong;
}

TEST(ColorFX4, CornerMatricesInterpolateIn256ths) {
    // Here 256 stands for one. Each row is a constant followed by its red, green and blue factors.
    const ColorMatrix unit{0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256};
    CSurface s = MakeSurface(4, 3, MakePixel(101, 60, 7, 9));
    const CSurface before = s;
    s.ApplyColorFX4(-1, 0, 6, 3, unit, unit, unit, unit);
    EXPECT_TRUE(s == before);

    // Left matrices keep the pixel; the right ones are zero but for a
    // constant -3. Halfway across: r = 101 / 2 + (-384 >> 8) = 50 - 2.
    ColorMatrix right{};
    right.rn = -3;
    CSurface two = MakeSurface(2, 1, MakePixel(101, 60, 7, 9));
    // Column 1 of 2 gets weight 1/2, or 128 / 256: the position is divided by the width, so the
    // right-hand matrices are not reached in full.
    two.ApplyColorFX4(0, 0, 2, 1, unit, right, unit, right);
    EXPECT_EQ(two.GetPixel(0, 0), MakePixel(101, 60, 7, 9));
    // Each term is shifted before the sum: 12928 >> 8 = 50 and -384 >> 8 = -2 give 48, whereas
    // (12928 - 384) >> 8 would give 49.
    EXPECT_EQ(two.GetPixel(1, 0), MakePixel(48, 30, 3, 9));
}

}  // namespace
