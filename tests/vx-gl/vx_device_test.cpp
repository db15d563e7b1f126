// vx-gl driver information, clipping, full-screen toggles and its log on
// real pixels. What every driver does alike is in
// tests/video/driver_contract_test.cpp.
#include <SDL.h>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

// Checks the driver's identity strings, the clipping rectangle it reports, what a full-screen
// toggle must leave alone, and the log written at start-up. The rectangle is always read back
// through the driver, into values preset to -1; no case expects -1, so a value the driver failed
// to write shows up as a mismatch.
std::array<int, 4> Clip() {
    std::array<int, 4> clip = {-1, -1, -1, -1};
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    return clip;
}

using DeviceTest = VxTest;

TEST_F(DeviceTest, DriverInfoNamesTheDriver) {
    auto info_function = VX_EXPORT(GetDriverInfo);
    ASSERT_NE(info_function, nullptr);
    // Zeroed first, so a string the driver leaves unset is a null pointer and fails the comparison
    // instead of being read as garbage.
    DriverInfo info = {};
    info_function(&info);
    EXPECT_STREQ(info.name, "VX-GL");
    EXPECT_STREQ(info.date, "Jan 29 2014");
    EXPECT_STREQ(info.version, "0.13");
    EXPECT_STREQ(info.description, "A more modern OpenGL graphics backend for Talvek 1.5 and 1.6");
    EXPECT_NE(info.author, nullptr);
}

struct ClipCase {
    const char* name;
    std::array<int, 4> set;
    std::array<int, 4> expected;
};

class ClipTest : public VxTest, public ::testing::WithParamInterface<ClipCase> {};

// Sizes are taken as unsigned and clamped to the screen (64 × 48).
TEST_P(ClipTest, StoresTheClampedRectangleAndKeepsItOverToggles) {
    const ClipCase& c = GetParam();
    Driver().SetClippingRectangle(c.set[0], c.set[1], c.set[2], c.set[3]);
    EXPECT_EQ(Clip(), c.expected);
    // The second check shows that the toggle neither resets the rectangle nor clamps it
    // differently.
    ASSERT_TRUE(ToggleDisplayMode());
    EXPECT_EQ(Clip(), c.expected);
}

// Only the sizes are clamped, each by itself: -6 taken as unsigned is 4294967290 and becomes 64,
// while the 7 beside it stays. Positions are kept as given, even -5 or INT32_MIN. The far edge is
// not cut either: "inside" keeps height 40 from y = 20, although that ends at 60 on a screen 48
// high.
INSTANTIATE_TEST_SUITE_P(Rectangles, ClipTest,
                         ::testing::Values(ClipCase{"inside", {10, 20, 30, 40}, {10, 20, 30, 40}},
                                           ClipCase{"larger", {-5, 3, 1000, 2000}, {-5, 3, 64, 48}},
                                           ClipCase{"negative_width", {4, 5, -6, 7}, {4, 5, 64, 7}},
                                           ClipCase{"empty", {4, 5, 0, 0}, {4, 5, 0, 0}},
                                           ClipCase{"far_away", {INT32_MIN, INT32_MAX, 5, 5}, {INT32_MIN, INT32_MAX, 5, 5}}),
                         [](const auto& info) { return info.param.name; });

// Desktop full screen and back: the frame being drawn and the images stay,
// and the window comes back to its size.
TEST_F(DeviceTest, ToggleFullScreenKeepsTheFrameAndImages) {
    int before_w = 0, before_h = 0, after_w = 0, after_h = 0;
    SDL_GetWindowSize(TestWindow(), &before_w, &before_h);
    const std::vector<PixelRGBA> red(4, kRed);
    DriverImage image = Driver().CreateImage(2, 2, red.data());
    Driver().DrawPoint(1, 1, kGreen);
    ASSERT_TRUE(ToggleDisplayMode());
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    SDL_GetWindowSize(TestWindow(), &after_w, &after_h);
    EXPECT_EQ(after_w, desktop.w);
    EXPECT_EQ(after_h, desktop.h);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kGreen));  // the back buffer is untouched
    Driver().FlipScreen();
    Driver().BlitImage(image, 10, 10, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(11, 11)), Pack(kRed));
    ASSERT_TRUE(ToggleDisplayMode());
    SDL_GetWindowSize(TestWindow(), &after_w, &after_h);
    EXPECT_EQ(after_w, before_w);
    EXPECT_EQ(after_h, before_h);
    Driver().FlipScreen();
    Driver().BlitImage(image, 10, 10, BLEND);
    EXPECT_EQ(Pack(ScreenPixel(11, 11)), Pack(kRed));
    Driver().DestroyImage(image);
}

// Start-up logs every entry point it looked up in the working directory.
TEST_F(DeviceTest, EntryPointLookUpsAreLogged) {
    // The name is relative, so the test must run in the directory where the driver was started.
    std::ifstream log("vxgl.log");
    ASSERT_TRUE(log.good());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Opened Function glGenBuffers\n"), std::string::npos);
    EXPECT_NE(text.str().find("Opened Function glBlendEquation\n"), std::string::npos);
}

}  // namespace
}  // namespace talvek_test
