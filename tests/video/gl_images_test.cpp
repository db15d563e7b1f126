// talvek_gl images on real pixels: textures, blend modes, masks, stretched
// blits and grabs off the screen. What every driver does alike is in
// driver_contract_test.cpp.
#include <SDL_opengl.h>

#include <array>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

using ImageTest = DriverTest;

// The pixels shown are checked for every driver (driver_contract_test.cpp).
TEST_F(ImageTest, ImageIsPaddedToPowerOfTwoTexture) {
    const std::vector<PixelRGBA> pixels = Pattern(100, 50);
    DriverImage image = Driver().CreateImage(100, 50, pixels.data());
    ASSERT_NE(image, nullptr);
    // The right and bottom edges of the image meet those of the screen: -36 + 100 = 64 and -2 + 50
    // = 48.
    Driver().BlitImage(image, -36, -2, BLEND);
    GLint texture = 0;
    GLint texture_width = 0;
    GLint texture_height = 0;
    // The queries below read whichever texture is bound, so they must follow the blit directly and
    // count on it leaving its texture bound.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture_height);
    EXPECT_NE(texture, 0);
    EXPECT_EQ(texture_width, 128);
    EXPECT_EQ(texture_height, 64);
    // The padding stays hidden from callers: the image reports 100 × 50, not 128 × 64.
    EXPECT_EQ(Driver().GetImageWidth(image), 100);
    EXPECT_EQ(Driver().GetImageHeight(image), 50);
    Driver().DestroyImage(image);
}

struct BlendCase {
    const char* name;
    int mode;
    PixelRGBA source;
    PixelRGBA expected;  // over the background (100, 50, 20)
};

class BlendModeTest : public DriverTest, public ::testing::WithParamInterface<BlendCase> {};

// The 2 × 2 image at (3, 3) covers columns and rows 3 and 4, so (4, 4) is its last pixel and (2,
// 2) lies just outside. A difference of 1 is allowed for rounding.
TEST_P(BlendModeTest, CombinesImageWithBackBuffer) {
    const BlendCase& c = GetParam();
    Driver().DrawRectangle(0, 0, 8, 8, PixelRGBA{100, 50, 20, 255});
    const std::vector<PixelRGBA> pixels(4, c.source);
    DriverImage image = Driver().CreateImage(2, 2, pixels.data());
    Driver().BlitImage(image, 3, 3, c.mode);
    // What was blitted has to outlive the image, which is gone by the time the screen is read.
    Driver().DestroyImage(image);
    const PixelRGBA result = ScreenPixel(4, 4);
    EXPECT_NEAR(result.red, c.expected.red, 1) << Describe(result);
    EXPECT_NEAR(result.green, c.expected.green, 1) << Describe(result);
    EXPECT_NEAR(result.blue, c.expected.blue, 1) << Describe(result);
    EXPECT_EQ(Pack(ScreenPixel(2, 2)), Pack(PixelRGBA{100, 50, 20, 255})) << "outside the image";
}

// Results are clamped to 0 and 255: Add takes green 50 + 240 to 255, Subtract takes the image from
// the background, so red is 100 - 30 = 70 and green 50 - 240 gives 0. Multiply gives red 100 · 128
// / 255 = 50. Blend gives red 200 · 128 / 255 + 100 · 127 / 255 = 150. The last three cases share
// Blend's source and result, which pins those modes to the same behaviour.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    ::testing::Values(BlendCase{"Add", ADD, {30, 240, 50, 255}, {130, 255, 70, 255}},
                      BlendCase{"Subtract", SUBTRACT, {30, 240, 50, 255}, {70, 0, 0, 255}},
                      BlendCase{"Multiply", MULTIPLY, {128, 255, 0, 255}, {50, 50, 0, 255}},
                      BlendCase{"Blend", BLEND, {200, 0, 220, 128}, {150, 25, 120, 255}},
                      BlendCase{"ReplaceBlendsLikeBlend", REPLACE, {200, 0, 220, 128}, {150, 25, 120, 255}},
                      BlendCase{"RgbOnlyBlendsLikeBlend", RGB_ONLY, {200, 0, 220, 128}, {150, 25, 120, 255}},
                      BlendCase{"InvertBlendsLikeBlend", INVERT, {200, 0, 220, 128}, {150, 25, 120, 255}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

struct MaskCase {
    const char* name;
    int mask_mode;
    PixelRGBA mask;
    PixelRGBA expected;  // a (100, 200, 40, 255) image over black
};

class MaskTest : public DriverTest, public ::testing::WithParamInterface<MaskCase> {};

// Sends the same mask through both blit calls, the plain one at (3, 3) and the quadrilateral one
// at (10, 3), and holds them to one result. The quadrilateral's corners go clockwise from the top
// left; its far edges are exclusive, so 10 to 12 covers columns 10 and 11.
TEST_P(MaskTest, CombinesEachPixelWithTheMask) {
    const MaskCase& c = GetParam();
    const std::vector<PixelRGBA> pixels(4, PixelRGBA{100, 200, 40, 255});
    DriverImage image = Driver().CreateImage(2, 2, pixels.data());
    Driver().BlitImageMask(image, 3, 3, BLEND, c.mask, c.mask_mode);
    const int x[4] = {10, 12, 12, 10};
    const int y[4] = {3, 3, 5, 5};
    Driver().TransformBlitImageMask(image, x, y, BLEND, c.mask, c.mask_mode);
    Driver().DestroyImage(image);
    for (const PixelRGBA result : {ScreenPixel(4, 4), ScreenPixel(11, 4)}) {
        EXPECT_NEAR(result.red, c.expected.red, 1) << Describe(result);
        EXPECT_NEAR(result.green, c.expected.green, 1) << Describe(result);
        EXPECT_NEAR(result.blue, c.expected.blue, 1) << Describe(result);
    }
}

// The mask is combined with the image, alpha included, before the result is blended over black.
// Multiply: green 200 · 128 / 255 = 100, then halved to 50. Add: green 200 + 100 is clamped to
// 255, and alpha 255 + 0 stays opaque. Subtract: green 200 - 250 is clamped to 0, blue is 40 - 10
// = 30.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(
        // Multiplied alpha 128 then blends the tinted pixel half over black.
        MaskCase{"Multiply", MULTIPLY, {255, 128, 0, 128}, {50, 50, 0, 255}},
        MaskCase{"Add", ADD, {100, 100, 100, 0}, {200, 255, 140, 255}},
        MaskCase{"Subtract", SUBTRACT, {50, 250, 10, 0}, {50, 0, 30, 255}},
        MaskCase{"BlendMaskDrawsNothing", BLEND, {255, 255, 255, 255}, {0, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(ImageTest, TransparentImageDrawsNothing) {
    const std::vector<PixelRGBA> pixels = Pattern(4, 4, 0);
    DriverImage image = Driver().CreateImage(4, 4, pixels.data());
    // Adding the colours without scaling them by alpha would light the black screen, so this shows
    // that alpha counts in ADD mode too.
    Driver().BlitImage(image, 0, 0, ADD);
    Driver().DestroyImage(image);
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(ImageTest, TransformedBlitStretchesOntoTheQuadrilateral) {
    const PixelRGBA corners[4] = {kRed, kGreen, kBlue, kWhite};  // top-left, top-right, bottom-left, bottom-right
    DriverImage image = Driver().CreateImage(2, 2, corners);

    // Corner 0 gets the top-left pixel; here the image is mirrored left to right
    // and magnified four times.
    const int x[4] = {16, 8, 8, 16};
    // The corners go round the quadrilateral, so corner 2, (8, 8), takes the bottom-right pixel,
    // although that one is last in the corners array.
    const int y[4] = {0, 0, 8, 8};
    Driver().TransformBlitImage(image, x, y, BLEND);
    const std::vector<PixelRGBA> quadrant = Grab(8, 0, 8, 8);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            // 1 - i / 4 undoes the mirroring: at i = 0, j = 0 the index is 1, green, the top-right
            // pixel; at i = 5, j = 6 it is 2, blue. The comparison is exact, so smoothing between
            // the four texels would fail it.
            const PixelRGBA expected = corners[(j / 4) * 2 + (1 - i / 4)];
            ASSERT_EQ(Pack(quadrant[j * 8 + i]), Pack(expected)) << i << "," << j;
        }
    }
    Driver().DestroyImage(image);
}

// An opaque image draws without blending; whatever comes next blends again.
TEST_F(ImageTest, DrawingAfterAnOpaqueBlitBlendsAgain) {
    const std::vector<PixelRGBA> opaque(16, PixelRGBA{200, 100, 40, 255});
    const std::vector<PixelRGBA> half(16, PixelRGBA{0, 0, 200, 128});
    DriverImage solid = Driver().CreateImage(4, 4, opaque.data());
    DriverImage glass = Driver().CreateImage(4, 4, half.data());
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(glass, nullptr);
    // Three pairs, at columns 0, 8 and 16, each put something half transparent over the opaque
    // image: a plain blit, a rectangle and a transformed blit. Those are separate paths through
    // the driver, and each has to turn blending back on. The order within a pair matters, since
    // the opaque blit must come immediately before.
    Driver().BlitImage(solid, 0, 0, BLEND);
    Driver().BlitImage(glass, 0, 0, BLEND);
    Driver().BlitImage(solid, 8, 0, BLEND);
    Driver().DrawRectangle(8, 0, 4, 4, PixelRGBA{0, 200, 0, 128});
    Driver().BlitImage(solid, 16, 0, BLEND);
    const int x[4] = {16, 20, 20, 16};
    const int y[4] = {0, 0, 4, 4};
    Driver().TransformBlitImage(glass, x, y, BLEND);
    const PixelRGBA blended[3] = {ScreenPixel(1, 1), ScreenPixel(9, 1), ScreenPixel(17, 1)};
    // Alpha 128 keeps about half of (200, 100, 40) and adds half of the new colour: blue 200 over
    // 40 gives 100 + 20 = 120. Without blending the first pixel would be (0, 0, 200).
    const PixelRGBA expected[3] = {{100, 50, 120, 255}, {100, 150, 20, 255}, {100, 50, 120, 255}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(blended[i].red, expected[i].red, 1) << i << " " << Describe(blended[i]);
        EXPECT_NEAR(blended[i].green, expected[i].green, 1) << i << " " << Describe(blended[i]);
        EXPECT_NEAR(blended[i].blue, expected[i].blue, 1) << i << " " << Describe(blended[i]);
    }
    Driver().DestroyImage(solid);
    Driver().DestroyImage(glass);
}

// A blit in white takes the texels as they are; a tinted one after it is tinted.
TEST_F(ImageTest, TintedBlitAfterAWhiteOneIsTinted) {
    const std::vector<PixelRGBA> pixels(16, PixelRGBA{200, 100, 40, 255});
    DriverImage image = Driver().CreateImage(4, 4, pixels.data());
    ASSERT_NE(image, nullptr);
    // The white blit has to come first, because the tinted ones are checked for what it leaves
    // behind.
    Driver().BlitImage(image, 0, 0, BLEND);
    Driver().BlitImageMask(image, 8, 0, BLEND, PixelRGBA{128, 255, 0, 255}, MULTIPLY);
    // A region holds the source corner, the size and then the target corner: here the whole 4 × 4
    // image goes to (16, 0).
    const ImageRegion region = {0, 0, 4, 4, 16, 0};
    ASSERT_TRUE(Driver().BlitImageRegions(image, &region, 1, PixelRGBA{255, 0, 255, 255}));
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(PixelRGBA{200, 100, 40, 255}));
    const PixelRGBA tinted = ScreenPixel(9, 1);
    EXPECT_NEAR(tinted.red, 100, 1) << Describe(tinted);
    EXPECT_EQ(tinted.green, 100) << Describe(tinted);
    EXPECT_EQ(tinted.blue, 0) << Describe(tinted);
    // Tint values of 0 and 255 need no rounding, so this comparison can be exact.
    EXPECT_EQ(Pack(ScreenPixel(17, 1)), Pack(PixelRGBA{200, 0, 40, 255}));
    Driver().DestroyImage(image);
}

// A grabbed image gets its texture when it is first drawn, whole or in regions.
TEST_F(ImageTest, GrabbedImageDrawsWhatWasGrabbed) {
    const std::vector<PixelRGBA> pixels = Pattern(6, 4);
    Driver().DirectBlit(2, 3, 6, 4, pixels.data());
    // Later blits are compared with what the screen shows, not with the pattern, so the test
    // doesn't depend on how DirectBlit stores its pixels.
    const std::vector<PixelRGBA> shown = Grab(2, 3, 6, 4);
    DriverImage grabbed = Driver().GrabImage(2, 3, 6, 4);
    ASSERT_NE(grabbed, nullptr);
    Driver().BlitImage(grabbed, 20, 10, BLEND);
    EXPECT_EQ(Packed(Grab(20, 10, 6, 4)), Packed(shown));
    // A second grab is needed because the first image has already been drawn; this one is first
    // drawn by the region call.
    DriverImage regions = Driver().GrabImage(2, 3, 6, 4);
    ASSERT_NE(regions, nullptr);
    // Starts at (1, 2) within the image, which was grabbed from (2, 3), so the matching screen
    // pixels begin at (3, 5).
    const ImageRegion region = {1, 2, 5, 2, 30, 20};
    ASSERT_TRUE(Driver().BlitImageRegions(regions, &region, 1, kWhite));
    EXPECT_EQ(Packed(Grab(30, 20, 5, 2)), Packed(Grab(3, 5, 5, 2)));
    Driver().DestroyImage(grabbed);
    Driver().DestroyImage(regions);
}

// The program asks for rectangles on the screen; one that is not gives
// transparent black, never whatever the memory held.
TEST_F(ImageTest, GrabOffTheScreenGivesZeroedPixelsAndLeavesArraysAlone) {
    // Columns 60 to 67 run past the screen's 64 while rows 40 to 47 still fit. Part of the box is
    // on the screen, yet all 64 pixels must be zero: a grab is whole or blank.
    DriverImage grabbed = Driver().GrabImage(60, 40, 8, 8);
    ASSERT_NE(grabbed, nullptr);
    const PixelRGBA* locked = Driver().LockImage(grabbed);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(Pack(locked[i]), 0u) << i;
    Driver().UnlockImage(grabbed, false);
    Driver().DestroyImage(grabbed);

    // Each box crosses a different edge by one pixel: left, top, right (61 + 4 = 65) and bottom
    // (45 + 4 = 49). The array is filled with 9s beforehand so that any write shows, zeros
    // included; unlike GrabImage, DirectGrab must not clear it.
    for (const auto& box : std::vector<std::array<int, 4>>{{-1, 0, 4, 4}, {0, -1, 4, 4}, {61, 0, 4, 4}, {0, 45, 4, 4}}) {
        std::vector<PixelRGBA> pixels(16, PixelRGBA{9, 9, 9, 9});
        Driver().DirectGrab(box[0], box[1], box[2], box[3], pixels.data());
        for (const PixelRGBA& p : pixels) ASSERT_EQ(Pack(p), Pack(PixelRGBA{9, 9, 9, 9}));
    }
}

}  // namespace
}  // namespace talvek_test
