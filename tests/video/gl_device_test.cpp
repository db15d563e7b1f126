// talvek_gl clipping and full-screen toggling on real pixels.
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

using DeviceTest = DriverTest;

TEST_F(DeviceTest, ClippingRectangleRoundTripsAndSurvivesFullScreenToggle) {
    Driver().SetClippingRectangle(10, 20, 30, 25);
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
    ASSERT_TRUE(ToggleDisplayMode());
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
    ASSERT_TRUE(ToggleDisplayMode());
    EXPECT_EQ(Clip(), (std::array<int, 4>{10, 20, 30, 25}));
}

// Clipping to an empty box must not leave the old box in force.
TEST_F(DeviceTest, NegativeClippingSizeIsClampedToEmpty) {
    Driver().SetClippingRectangle(4, 5, -6, 7);
    EXPECT_EQ(Clip(), (std::array<int, 4>{4, 5, 0, 7}));
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    Driver().SetClippingRectangle(4, 5, 6, -7);
    EXPECT_EQ(Clip(), (std::array<int, 4>{4, 5, 6, 0}));
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(DeviceTest, FlipClearsOnlyInsideTheClippingRectangle) {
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

// Images made before a toggle still draw afterwards, and destroying one does
// not take another's texture with it.
TEST_F(DeviceTest, ImagesSurviveFullScreenToggle) {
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
// switch anyway is drawn from its pixels again, and destroying it must not
// delete the texture a new image got under the same name.
TEST_F(DeviceTest, ResolutionSwitchStartsAFreshContext) {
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

}  // namespace
}  // namespace talvek_test
