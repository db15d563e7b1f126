// What every video driver must do the same way, run on real pixels once for
// each driver plug-in: blits, locks, clones, grabs, clipping, flips, full-screen
// toggles and resolution switches. Checks where the drivers differ on purpose
// stay in each driver's own tests.
#include <array>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

std::array<int, 4> Clip() {
    std::array<int, 4> clip = {-1, -1, -1, -1};
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    return clip;
}

// The parameter is the driver's file name in system/video. One driver is open
// at a time; a test for another driver closes it and opens its own (CTest
// runs each test in a process of its own, so this only happens in whole runs).
class DriverContractTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        UseTestDriver(GetParam());
        ASSERT_NE(TestWindow(), nullptr) << GetParam() << " did not open";
        ResetTestScreen();
    }
};

TEST_P(DriverContractTest, PartlyOffScreenBlitIsPixelExact) {
    const std::vector<PixelRGBA> pixels = Pattern(100, 50);
    // A screen of 64 × 48 cannot show it all; the part shown must be exact.
    DriverImage image = Driver().CreateImage(100, 50, pixels.data());
    ASSERT_NE(image, nullptr);
    Driver().BlitImage(image, -36, -2, BLEND);
    const std::vector<PixelRGBA> screen = GrabScreen();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(Pack(screen[y * 64 + x]), Pack(pixels[(y + 2) * 100 + x + 36])) << x << "," << y;
        }
    }
    Driver().DestroyImage(image);
}

// Every way of drawing an image onto its own rectangle gives the same screen.
TEST_P(DriverContractTest, TransformedAndDirectBlitsOntoTheImageRectangleEqualBlit) {
    for (const std::array<int, 4>& box : {std::array<int, 4>{2, 1, 5, 3}, std::array<int, 4>{3, 4, 7, 5}}) {
        const int left = box[0], top = box[1], width = box[2], height = box[3];
        const std::vector<PixelRGBA> pixels = Pattern(width, height);
        DriverImage image = Driver().CreateImage(width, height, pixels.data());
        ResetTestScreen();
        Driver().BlitImage(image, left, top, BLEND);
        const std::vector<PixelRGBA> blitted = GrabScreen();
        ResetTestScreen();
        const int x[4] = {left, left + width, left + width, left};
        const int y[4] = {top, top, top + height, top + height};
        Driver().TransformBlitImage(image, x, y, BLEND);
        EXPECT_EQ(Packed(GrabScreen()), Packed(blitted)) << width << "x" << height;
        ResetTestScreen();
        Driver().DirectTransformBlit(x, y, width, height, pixels.data());
        EXPECT_EQ(Packed(GrabScreen()), Packed(blitted)) << width << "x" << height;
        ResetTestScreen();
        Driver().DirectBlit(left, top, width, height, pixels.data());
        EXPECT_EQ(Packed(GrabScreen()), Packed(blitted)) << width << "x" << height;
        Driver().DestroyImage(image);
    }
}

TEST_P(DriverContractTest, DirectBlitsDrawCallerPixels) {
    const std::vector<PixelRGBA> pixels = Pattern(5, 3);
    Driver().DirectBlit(2, 1, 5, 3, pixels.data());
    EXPECT_EQ(Packed(Grab(2, 1, 5, 3)), Packed(pixels));
    ResetTestScreen();
    const int x[4] = {20, 25, 25, 20};
    const int y[4] = {10, 10, 13, 13};
    Driver().DirectTransformBlit(x, y, 5, 3, pixels.data());
    EXPECT_EQ(Packed(Grab(20, 10, 5, 3)), Packed(pixels));
}

TEST_P(DriverContractTest, GrabImageKeepsRowsTopFirst) {
    const std::vector<PixelRGBA> pixels = Pattern(6, 4);
    Driver().DirectBlit(10, 20, 6, 4, pixels.data());
    DriverImage grabbed = Driver().GrabImage(10, 20, 6, 4);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(Packed(Driver().LockImage(grabbed), pixels.size()), Packed(pixels));
    Driver().UnlockImage(grabbed, false);
    Driver().DestroyImage(grabbed);
}

TEST_P(DriverContractTest, LocksGiveThePixelsAndUnlockTakesChanges) {
    const std::vector<PixelRGBA> pixels = Pattern(6, 4);
    DriverImage image = Driver().CreateImage(6, 4, pixels.data());
    PixelRGBA* locked = Driver().LockImage(image);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(Packed(locked, pixels.size()), Packed(pixels));
    locked[0] = kGreen;
    Driver().UnlockImage(image, false);
    Driver().BlitImage(image, 0, 0, BLEND);
    EXPECT_EQ(Packed(Grab(0, 0, 6, 4)), Packed(pixels)) << "an unchanged unlock keeps the texture";

    locked = Driver().LockImage(image);
    locked[0] = kGreen;
    Driver().UnlockImage(image, true);
    Driver().BlitImage(image, 0, 0, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(0, 0)), Pack(kGreen));
    EXPECT_EQ(Pack(ScreenPixel(1, 0)), Pack(pixels[1]));
    Driver().DestroyImage(image);
}

// Changing or destroying the original afterwards leaves the clone as it was.
TEST_P(DriverContractTest, CloneIsAnIndependentCopy) {
    const std::vector<PixelRGBA> pixels = Pattern(9, 7);
    DriverImage image = Driver().CreateImage(9, 7, pixels.data());
    DriverImage clone = Driver().CloneImage(image);
    ASSERT_NE(clone, nullptr);
    Driver().LockImage(image)[0] = kWhite;
    Driver().UnlockImage(image, true);
    Driver().DestroyImage(image);
    EXPECT_EQ(Driver().GetImageWidth(clone), 9);
    EXPECT_EQ(Driver().GetImageHeight(clone), 7);
    EXPECT_EQ(Packed(Driver().LockImage(clone), pixels.size()), Packed(pixels));
    Driver().UnlockImage(clone, false);
    Driver().BlitImage(clone, 30, 20, BLEND);
    EXPECT_EQ(Packed(Grab(30, 20, 9, 7)), Packed(pixels));
    Driver().DestroyImage(clone);
}

TEST_P(DriverContractTest, InvalidImagesAreRefused) {
    const PixelRGBA pixel = kRed;
    EXPECT_EQ(Driver().CreateImage(1, 1, nullptr), nullptr);
    EXPECT_EQ(Driver().CreateImage(-1, 4, &pixel), nullptr);
    EXPECT_EQ(Driver().CreateImage(-1, 1, &pixel), nullptr);
    EXPECT_EQ(Driver().CloneImage(nullptr), nullptr);
    EXPECT_EQ(Driver().GrabImage(0, 0, -3, 2), nullptr);
    EXPECT_EQ(Driver().GrabImage(0, 0, -1, 1), nullptr);
}

TEST_P(DriverContractTest, ClippingRectangleRoundTripsAndSurvivesFullScreenToggle) {
    Driver().SetClippingRectangle(10, 20, 30, 25);
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
    ASSERT_TRUE(ToggleDisplayMode());
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
    ASSERT_TRUE(ToggleDisplayMode());
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
}

TEST_P(DriverContractTest, DrawingStaysInsideTheClippingRectangle) {
    Driver().SetClippingRectangle(2, 3, 4, 2);
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    EXPECT_EQ(LitPixels(), ArtPixels(2, 3, {"####", "####"}));
}

TEST_P(DriverContractTest, FlipClearsOnlyInsideTheClippingRectangle) {
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    Driver().SetClippingRectangle(0, 0, 64, 48);
    Driver().FlipScreen();
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    Driver().SetClippingRectangle(2, 2, 3, 3);
    Driver().FlipScreen();
    // The new back buffer is black inside the box; outside it holds whatever
    // the previous frames left, so only the box is checked.
    for (int y = 2; y < 5; ++y) {
        for (int x = 2; x < 5; ++x) EXPECT_EQ(Pack(ScreenPixel(x, y)), Pack(kBlack)) << x << "," << y;
    }
}

TEST_P(DriverContractTest, WholeScreenGrabIsTopRowFirst) {
    Driver().DrawPoint(5, 7, kRed);
    const std::vector<PixelRGBA> screen = GrabScreen();
    EXPECT_EQ(Pack(screen[7 * 64 + 5]), Pack(kRed));
    EXPECT_EQ(LitPixels(screen, 64), (PixelSet{{5, 7}}));
}

// Images made before a toggle still draw afterwards, and destroying one does
// not take another's texture with it.
TEST_P(DriverContractTest, ImagesSurviveFullScreenToggle) {
    const std::vector<PixelRGBA> red(16, kRed);
    const std::vector<PixelRGBA> green(16, kGreen);
    DriverImage first = Driver().CreateImage(4, 4, red.data());
    DriverImage second = Driver().CreateImage(4, 4, green.data());
    ASSERT_TRUE(ToggleDisplayMode());
    Driver().DestroyImage(first);
    DriverImage third = Driver().CreateImage(4, 4, red.data());
    ASSERT_TRUE(ToggleDisplayMode());
    Driver().BlitImage(second, 0, 0, BLEND);
    Driver().BlitImage(third, 8, 0, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kGreen));
    EXPECT_EQ(Pack(ScreenPixel(9, 1)), Pack(kRed));
    Driver().DestroyImage(second);
    Driver().DestroyImage(third);
}

// A resolution switch closes the driver and makes a new rendering context.
// The program destroys its images before switching; one that outlives the
// switch anyway must not delete the texture a new image got under the same
// name when it is destroyed.
TEST_P(DriverContractTest, ResolutionSwitchStartsAFreshContext) {
    const std::vector<PixelRGBA> red(4, kRed);
    const std::vector<PixelRGBA> green(4, kGreen);
    DriverImage old_image = Driver().CreateImage(2, 2, red.data());
    Driver().SetClippingRectangle(1, 1, 5, 5);

    ASSERT_TRUE(SwitchResolution(80, 60));
    EXPECT_EQ(Clip(), (std::array<int, 4>{0, 0, 80, 60}));
    DriverImage new_image = Driver().CreateImage(2, 2, green.data());
    Driver().DestroyImage(old_image);
    Driver().FlipScreen();
    Driver().BlitImage(new_image, 70, 50, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(71, 51)), Pack(kGreen));
    Driver().DestroyImage(new_image);

    ASSERT_TRUE(SwitchResolution(64, 48));
    Driver().FlipScreen();
    Driver().DrawPoint(63, 47, kRed);
    EXPECT_EQ(LitPixels(), (PixelSet{{63, 47}}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverContractTest, ::testing::Values("talvek_gl.so", "vx-gl.so"),
                         DriverTestName);

}  // namespace
}  // namespace talvek_test
