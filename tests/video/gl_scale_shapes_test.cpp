// talvek_gl with Scale=1: circles and ellipses that visit only their visible
// steps give the same window pixels, every one of the 2 × 2 blocks, as the
// plain walk over every step (shape_reference.h).
#include <SDL_opengl.h>

#include <climits>

#include "tests/video/driver_test.h"
#include "tests/video/shape_reference.h"

namespace talvek_test {
namespace {

class ScaleShapeTest : public DriverTest, public ::testing::WithParamInterface<ReferenceShape> {
protected:
    static void SetUpTestSuite() {
        VideoTestOptions options;
        options.width = 320;
        options.height = 240;
        options.config = "[talvek_gl]\nScale=1\nBilinearFilter=0\n";
        OpenOnce(options);
    }
};

std::vector<uint32_t> Window() {
    std::vector<uint32_t> pixels(640 * 480);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_P(ScaleShapeTest, DrawsWhatTheFullWalkDraws) {
    // A clipping rectangle whose left and top edges the shapes cross.
    GetVideoDriver().SetClippingRectangle(3, 2, 300, 230);
    GetParam().walk();
    const std::vector<uint32_t> expected = Window();
    ResetTestScreen();
    GetVideoDriver().SetClippingRectangle(3, 2, 300, 230);
    GetParam().driver();
    EXPECT_TRUE(Window() == expected);
}

// Rectangles and blits are drawn cut to the clipping rectangle; every window
// pixel stays as the whole quad drew it: a filled screen pixel x covers window
// pixels 2x + 1 and 2x + 2. An opaque rectangle that covers the clipping
// rectangle is a clear of the whole scissor box, the window column and row at
// its left and top edges included (which points and lines reach).
using FillTest = ScaleShapeTest;

PixelRGBA WindowPixel(const std::vector<uint32_t>& window, int wx, int wy) {
    const uint32_t p = window[static_cast<size_t>(479 - wy) * 640 + wx];
    return PixelRGBA{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                     static_cast<uint8_t>(p >> 24)};
}

TEST_F(FillTest, CutRectanglesKeepTheirWindowPixels) {
    const VideoDriverTable& d = GetVideoDriver();
    const PixelRGBA image[9] = {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite, kRed};
    d.SetClippingRectangle(0, 0, 320, 240);
    d.DirectBlit(-1, -1, 3, 3, image);  // partly off the top-left of the screen
    d.DrawRectangle(315, 235, 10, 10, kGreen);  // past the bottom-right
    d.SetClippingRectangle(20, 10, 10, 8);
    d.DrawRectangle(0, 0, 320, 240, kBlue);  // covers the clipping rectangle and the window pixel before it
    d.SetClippingRectangle(40, 10, 10, 8);
    d.DrawRectangle(40, 10, 10, 8, kWhite);  // exactly the clipping rectangle: a clear
    d.SetClippingRectangle(60, 10, 10, 8);
    d.DrawRectangle(60, 10, 9, 8, kRed);  // one column short: a quad
    const std::vector<uint32_t> window = Window();
    for (int wy = 0; wy < 480; ++wy) {
        for (int wx = 0; wx < 640; ++wx) {
            PixelRGBA expected = kBlack;
            const int sx = (wx + 1) / 2 - 1;  // the screen pixel a filled shape gives this window pixel
            const int sy = (wy + 1) / 2 - 1;
            if (sx >= -1 && sx < 2 && sy >= -1 && sy < 2) expected = image[(sy + 1) * 3 + (sx + 1)];
            if (sx >= 315 && sy >= 235) expected = kGreen;
            if (wx >= 40 && wx < 60 && wy >= 20 && wy < 36) expected = kBlue;
            if (wx >= 80 && wx < 100 && wy >= 20 && wy < 36) expected = kWhite;
            if (wx >= 121 && wx < 139 && wy >= 21 && wy < 36) expected = kRed;
            ASSERT_EQ(Pack(WindowPixel(window, wx, wy)), Pack(expected)) << "window " << wx << "," << wy;
        }
    }
}

// Magnified, the scissor box is twice the rectangle: computed in 64 bits and
// cut to the window, it neither overflows nor refuses a box.
TEST_F(FillTest, ClippingAtTheEndsOfIntStaysUsable) {
    const VideoDriverTable& d = GetVideoDriver();
    d.SetClippingRectangle(INT_MAX - 10, INT_MAX - 10, 100, 100);
    d.DrawRectangle(0, 0, 320, 240, kWhite);
    d.SetClippingRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    d.DrawRectangle(0, 0, 320, 240, kWhite);
    for (uint32_t p : Window()) ASSERT_EQ(p, Pack(kBlack));
    d.SetClippingRectangle(-1000, 100, INT_MAX, INT_MAX);
    d.DrawRectangle(0, 0, 320, 240, kWhite);
    int clip[4];
    d.GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(clip[0], -1000);
    EXPECT_EQ(clip[2], INT_MAX);
    const std::vector<uint32_t> window = Window();
    EXPECT_EQ(Pack(WindowPixel(window, 1, 199)), Pack(kBlack));
    EXPECT_EQ(Pack(WindowPixel(window, 1, 200)), Pack(kWhite));
    EXPECT_EQ(Pack(WindowPixel(window, 0, 200)), Pack(kWhite));  // a clear
    EXPECT_EQ(Pack(WindowPixel(window, 639, 479)), Pack(kWhite));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaleShapeTest, ::testing::ValuesIn(ReferenceShapes(320, 240)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvek_test
