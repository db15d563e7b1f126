// vx-gl images on real pixels: padded textures, blend modes, masks, images
// without a border and clamped grabs. What every driver does alike is in
// tests/video/driver_contract_test.cpp.
#include <SDL_opengl.h>

#include <array>
#include <cstdlib>

#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

// Images go in through the driver table or CreateImageNerd, are drawn on the 64 x 48 test screen,
// and are read back with Grab, ScreenPixel or LockImage to be compared with their source pixels or
// with colours worked out by hand. Value-parameterised fixtures cover texture sizes, blend modes
// and masks, while the ImageTest cases follow images through locking, cloning and grabbing.
// BoundTextureSize asks OpenGL about whatever texture is bound at that moment, so a blit of the
// image has to come just before it. Pixels written through a lock count once UnlockImage is called
// with true.
std::array<int, 2> BoundTextureSize() {
    std::array<int, 2> size = {0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    return size;
}

using ImageTest = VxTest;

// nerd selects CreateImageNerd instead of CreateImage. texture is the expected width and height of
// the OpenGL texture, which may exceed the image's own size.
struct SizeCase {
    int width, height;
    bool nerd;
    std::array<int, 2> texture;
};

class TextureSizeTest : public VxTest, public ::testing::WithParamInterface<SizeCase> {};

// The padded texture holds a white column before the image's columns.
TEST_P(TextureSizeTest, TextureHasThePaddedSize) {
    const SizeCase& c = GetParam();
    const std::vector<PixelRGBA> pixels = Pattern(c.width, c.height);
    auto create_nerd = VX_EXPORT(CreateImageNerd);
    ASSERT_NE(create_nerd, nullptr);
    DriverImage image = c.nerd ? create_nerd(c.width, c.height, pixels.data())
                               : Driver().CreateImage(c.width, c.height, pixels.data());
    ASSERT_NE(image, nullptr);
    Driver().BlitImage(image, 0, 0, BLEND);  // leaves the image's texture bound
    // This has to follow the blit directly, before another call can bind a different texture.
    EXPECT_EQ(BoundTextureSize(), c.texture);
    EXPECT_EQ(Driver().GetImageWidth(image), c.width);
    EXPECT_EQ(Driver().GetImageHeight(image), c.height);
    // Images larger than the screen are compared on their visible part: the 100 x 50 case checks
    // 64 x 48 pixels.
    const int shown_w = std::min(c.width, 64), shown_h = std::min(c.height, 48);
    const std::vector<PixelRGBA> screen = Grab(0, 0, shown_w, shown_h);
    for (int y = 0; y < shown_h; ++y) {
        for (int x = 0; x < shown_w; ++x) {
            // The two buffers have different row lengths: in the 100 x 50 case pixel (3,2) is
            // screen[2 * 64 + 3] = screen[131] but pixels[2 * 100 + 3] = pixels[203]. The
            // assertion ends the test at the first difference instead of reporting thousands.
            ASSERT_EQ(Pack(screen[y * shown_w + x]), Pack(pixels[y * c.width + x])) << x << "," << y;
        }
    }
    Driver().DestroyImage(image);
}

// The white column counts towards the width before it is rounded up to a power of two: 31 + 1 = 32
// still fits 32, but 32 + 1 = 33 needs 64. The height has no such extra, so 32 stays 32 and 33
// becomes 64. The 1 x 1 case shows the smallest side, 32. The nerd case keeps its exact 5 x 3.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureSizeTest,
                         ::testing::Values(SizeCase{100, 50, false, {128, 64}}, SizeCase{31, 32, false, {32, 32}},
                                           SizeCase{32, 32, false, {64, 32}}, SizeCase{1, 1, false, {32, 32}},
                                           SizeCase{64, 33, false, {128, 64}}, SizeCase{5, 3, true, {5, 3}}));

// The alpha of expected is not compared; the test looks at red, green and blue.
struct BlendCase {
    const char* name;
    int mode;
    PixelRGBA source;
    PixelRGBA expected;  // over the background (100, 50, 20)
};

class BlendModeTest : public VxTest, public ::testing::WithParamInterface<BlendCase> {};

// The 2 x 2 image covers columns and rows 2 to 3 of the 8 x 8 background, so (3,3) is an image
// pixel and (6,6) is still plain background. A tolerance of 1 absorbs rounding in the blending.
TEST_P(BlendModeTest, CombinesImageWithBackBuffer) {
    const BlendCase& c = GetParam();
    Driver().DrawRectangle(0, 0, 8, 8, PixelRGBA{100, 50, 20, 255});
    const std::vector<PixelRGBA> pixels(4, c.source);
    DriverImage image = Driver().CreateImage(2, 2, pixels.data());
    Driver().BlitImage(image, 2, 2, c.mode);
    const PixelRGBA got = ScreenPixel(3, 3);
    EXPECT_NEAR(got.red, c.expected.red, 1) << Describe(got);
    EXPECT_NEAR(got.green, c.expected.green, 1) << Describe(got);
    EXPECT_NEAR(got.blue, c.expected.blue, 1) << Describe(got);
    Driver().DestroyImage(image);
    // Primitives afterwards blend as BLEND again.
    Driver().DrawPoint(6, 6, PixelRGBA{0, 0, 0, 128});
    // Black at alpha 128 over red 100 leaves 100 * 127 / 255, about 50. A mode left over from the
    // blit would show here: REPLACE would give 0 and ADD would give 100.
    EXPECT_NEAR(ScreenPixel(6, 6).red, 50, 1);
}

// Red channels worked through: blend gives 200 * 128/255 + 100 * 127/255 = 150, add reaches 300
// and clamps to 255, subtract gives 100 - 30 = 70, multiply gives 100 * 128/255 = 50, and average
// gives (200 + 100) / 2 = 150. Invert turns 100 into 255 - 100 = 155 where the source is 255 and
// leaves 50 alone where it is 0. An unknown mode number must act as BLEND.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    ::testing::Values(BlendCase{"blend", BLEND, {200, 100, 40, 128}, {150, 75, 30, 255}},
                      BlendCase{"blend_transparent", BLEND, {200, 100, 40, 0}, {100, 50, 20, 255}},
                      BlendCase{"replace", REPLACE, {200, 100, 40, 128}, {200, 100, 40, 255}},
                      BlendCase{"rgb_only", RGB_ONLY, {200, 100, 40, 128}, {150, 75, 30, 255}},
                      BlendCase{"alpha_only", ALPHA_ONLY, {200, 100, 40, 128}, {100, 50, 20, 255}},
                      BlendCase{"add", ADD, {200, 100, 40, 255}, {255, 150, 60, 255}},
                      BlendCase{"subtract", SUBTRACT, {30, 20, 10, 255}, {70, 30, 10, 255}},
                      BlendCase{"multiply", MULTIPLY, {128, 255, 0, 255}, {50, 50, 0, 255}},
                      BlendCase{"average", AVERAGE, {200, 100, 40, 255}, {150, 75, 30, 255}},
                      BlendCase{"invert", INVERT, {255, 0, 128, 255}, {155, 50, 128, 255}},
                      BlendCase{"unknown", 42, {200, 100, 40, 128}, {150, 75, 30, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
    const char* name;
    PixelRGBA mask;
    int mask_mode;
    PixelRGBA expected;  // a red image over black
};

class MaskTest : public VxTest, public ::testing::WithParamInterface<MaskCase> {};

// The same mask goes through the plain blit and the transformed blit, and both must give the same
// colour, so the two paths cannot drift apart.
TEST_P(MaskTest, CombinesEachPixelWithTheMask) {
    const MaskCase& c = GetParam();
    const std::vector<PixelRGBA> pixels(4, PixelRGBA{200, 0, 0, 255});
    DriverImage image = Driver().CreateImage(2, 2, pixels.data());
    Driver().BlitImageMask(image, 2, 2, BLEND, c.mask, c.mask_mode);
    // The corners run clockwise from the upper left and keep the image's 2 x 2 size, so (11,3)
    // here corresponds to (3,3) in the plain blit.
    const int x[4] = {10, 12, 12, 10};
    const int y[4] = {2, 2, 4, 4};
    Driver().TransformBlitImageMask(image, x, y, BLEND, c.mask, c.mask_mode);
    for (const PixelRGBA got : {ScreenPixel(3, 3), ScreenPixel(11, 3)}) {
        EXPECT_NEAR(got.red, c.expected.red, 1) << Describe(got);
        EXPECT_NEAR(got.green, c.expected.green, 1) << Describe(got);
        EXPECT_NEAR(got.blue, c.expected.blue, 1) << Describe(got);
    }
    Driver().DestroyImage(image);
}

// A mask alpha of 128 scales the drawn red to 200 * 128/255 = 100 over black, the same result as
// multiplying by a red of 128. The add and subtract masks have alpha 0 and must still draw the
// image at full strength: 0 + 100 = 100 in green, 200 - 50 = 150 in red.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(MaskCase{"half_transparent", {255, 255, 255, 128}, MULTIPLY, {100, 0, 0, 255}},
                      MaskCase{"multiply", {128, 255, 255, 255}, MULTIPLY, {100, 0, 0, 255}},
                      MaskCase{"add", {0, 100, 0, 0}, ADD, {200, 100, 0, 255}},
                      MaskCase{"subtract", {50, 0, 0, 0}, SUBTRACT, {150, 0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// An image made straight from pixels has no white column; shapes drawn
// after it must still come out in their own colour.
TEST_F(ImageTest, ImageWithoutBorderReadsBackAndLeavesShapesUntinted) {
    const std::vector<PixelRGBA> pixels = Pattern(4, 3);
    auto create_nerd = VX_EXPORT(CreateImageNerd);
    DriverImage image = create_nerd(4, 3, pixels.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Packed(Driver().LockImage(image), pixels.size()), Packed(pixels));
    // Passing false says the pixels were not changed, so the image must still draw as it was
    // created.
    Driver().UnlockImage(image, false);
    Driver().BlitImage(image, 1, 1, BLEND);
    EXPECT_EQ(Packed(Grab(1, 1, 4, 3)), Packed(pixels));
    Driver().DrawRectangle(20, 20, 2, 2, kWhite);
    EXPECT_EQ(Pack(ScreenPixel(20, 20)), Pack(kWhite));

    DriverImage clone = Driver().CloneImage(image);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Packed(Driver().LockImage(clone), pixels.size()), Packed(pixels));
    Driver().UnlockImage(clone, false);

    // A changed lock makes it an ordinary padded image with the new pixels.
    std::vector<PixelRGBA> changed = pixels;
    // In an image 4 pixels wide, index 5 is pixel (1,1).
    changed[5] = kGreen;
    // The locked pixels are tightly packed, 4 * 3 = 12 in a row, so one flat copy fills the whole
    // image.
    std::copy(changed.begin(), changed.end(), Driver().LockImage(image));
    Driver().UnlockImage(image, true);
    Driver().BlitImage(image, 30, 30, BLEND);
    EXPECT_EQ(Packed(Grab(30, 30, 4, 3)), Packed(changed));
    Driver().DestroyImage(clone);
    Driver().DestroyImage(image);
}

TEST_F(ImageTest, GrabImageCopiesTheBackBufferAndClampsToTheScreen) {
    const std::vector<PixelRGBA> pixels = Pattern(5, 4);
    // Columns 60 to 63 and rows 44 to 47 are on the screen, so the fifth image column is lost and
    // all four rows remain.
    Driver().DirectBlit(60, 44, 5, 4, pixels.data());  // partly off the screen
    DriverImage grabbed = Driver().GrabImage(60, 44, 10, 10);
    ASSERT_NE(grabbed, nullptr);
    // The requested 10 x 10 is cut to 64 - 60 = 4 columns and 48 - 44 = 4 rows.
    EXPECT_EQ(Driver().GetImageWidth(grabbed), 4);
    EXPECT_EQ(Driver().GetImageHeight(grabbed), 4);
    const PixelRGBA* locked = Driver().LockImage(grabbed);
    for (int y = 0; y < 4; ++y) {
        // Rows are 4 pixels long in the grabbed image but 5 in the source pattern.
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pack(locked[y * 4 + x]), Pack(pixels[y * 5 + x])) << x << "," << y;
    }
    Driver().UnlockImage(grabbed, false);
    Driver().DestroyImage(grabbed);
}

// An opaque image draws without blending; what comes after it blends again,
// and an image that a lock, a clone or a grab leaves translucent blends.
TEST_F(ImageTest, OnlyOpaqueImagesSkipBlending) {
    const PixelRGBA ground = {0, 0, 200, 255};
    const PixelRGBA solid_color = {200, 100, 40, 255};
    const std::vector<PixelRGBA> solid_pixels(16, solid_color);
    const std::vector<PixelRGBA> half_pixels(16, PixelRGBA{200, 100, 40, 128});
    DriverImage solid = Driver().CreateImage(4, 4, solid_pixels.data());
    DriverImage half = Driver().CreateImage(4, 4, half_pixels.data());
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(half, nullptr);
    Driver().DrawRectangle(0, 0, 64, 8, ground);
    Driver().BlitImage(solid, 0, 0, BLEND);
    // This follows the opaque blit directly: if blending stayed off, red would come out as 200
    // instead of 100.
    Driver().BlitImage(half, 8, 0, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(solid_color));
    const PixelRGBA blended = ScreenPixel(9, 1);
    EXPECT_NEAR(blended.red, 100, 1) << Describe(blended);
    // Blue is 40 * 128/255 + 200 * 127/255, about 120.
    EXPECT_NEAR(blended.blue, 120, 1) << Describe(blended);

    // The lock made one pixel transparent: the ground shows through it.
    Driver().LockImage(solid)[0].alpha = 0;
    Driver().UnlockImage(solid, true);
    // The clone is made after the unlock, so it must carry both the transparent pixel and the need
    // to blend.
    DriverImage clone = Driver().CloneImage(solid);
    ASSERT_NE(clone, nullptr);
    Driver().BlitImage(solid, 16, 0, BLEND);
    Driver().BlitImage(clone, 24, 0, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(16, 0)), Pack(ground));
    EXPECT_EQ(Pack(ScreenPixel(17, 0)), Pack(solid_color));
    EXPECT_EQ(Pack(ScreenPixel(24, 0)), Pack(ground));

    // Grabbed from the opaque screen, then drawn over another colour.
    DriverImage grabbed = Driver().GrabImage(0, 0, 4, 4);
    ASSERT_NE(grabbed, nullptr);
    Driver().DrawRectangle(32, 0, 8, 8, kGreen);
    Driver().BlitImage(grabbed, 32, 0, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(33, 1)), Pack(solid_color));
    // The grabbed image is 4 pixels wide and ends at column 35, so column 37 keeps the green drawn
    // before it.
    EXPECT_EQ(Pack(ScreenPixel(37, 1)), Pack(kGreen));
    for (DriverImage image : {solid, half, clone, grabbed}) Driver().DestroyImage(image);
}

// Other bad arguments are checked for every driver (driver_contract_test.cpp).
TEST_F(ImageTest, ImageTooWideForATextureGivesNoImage) {
    // Wider than the largest texture once the white column is added.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const std::vector<PixelRGBA> row(static_cast<size_t>(largest), kRed);
    // One row of the largest width plus the white column is one texel too wide, while largest - 1
    // fits exactly.
    EXPECT_EQ(Driver().CreateImage(largest, 1, row.data()), nullptr);
    DriverImage fitting = Driver().CreateImage(largest - 1, 1, row.data());
    EXPECT_NE(fitting, nullptr);
    Driver().DestroyImage(fitting);
}

}  // namespace
}  // namespace talvek_test
