// Full screen and resized windows on a real X display (run under Xvfb with a
// 1280 × 960 screen; skipped without a display): the 320 × 240 screen is
// shown magnified by the largest whole factor that fits, centred on black,
// every screen pixel a sharp square block; the game keeps its screen size,
// its clipping rectangle and its images. The window is read back from its
// X server after the flip (with a minimal window manager of the test's own,
// as a bare X server has none). One driver per process, named as the first
// argument; "scale" as the second gives talvek_gl Scale=1.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/devices/video.h"
#include "engine/graphics/surface.h"
#include "tests/video/driver_fixture.h"
#include "tests/video/x11_test_display.h"

using namespace talvek_test;

namespace {

std::string g_driver = "talvek_gl.so";
int g_window_scale = 1;  // 2 for talvek_gl with Scale=1
constexpr int kWidth = 320;
constexpr int kHeight = 240;

PixelRGBA Pattern(int x, int y) {
    return PixelRGBA{static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255),
                     static_cast<uint8_t>(((x >> 8) << 4) | (y >> 8) | 0x80), 255};
}

std::vector<PixelRGBA> PatternPixels() {
    std::vector<PixelRGBA> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(Pattern(x, y));
    return pixels;
}

class WholeScaleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        static std::string manager_error;
        static const bool managed = StartMinimalWindowManager(&manager_error);
        if (!managed) GTEST_SKIP() << "no window manager on the display: " << manager_error;
        VideoTestOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.driver = g_driver;
        if (g_window_scale == 2) options.config = "[talvek_gl]\nFullscreen=0\nScale=1\nBilinearFilter=0\n";
        std::string error;
        if (!OpenTestVideo(options, &error)) GTEST_SKIP() << "no OpenGL window on the display: " << error;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w != 1280 || mode.h != 960)
            GTEST_SKIP() << "the display is not 1280x960";
        pattern_ = GetVideoDriver().CreateImage(kWidth, kHeight, PatternPixels().data());
        ASSERT_NE(pattern_, nullptr);
    }
    void TearDown() override {
        if (pattern_) GetVideoDriver().DestroyImage(pattern_);
    }

    // Flips until the window has the size (a window manager, or the X server,
    // may take a moment), then draws the pattern and flips it on screen.
    void ShowPatternAt(int window_width, int window_height) {
        int w = 0, h = 0;
        for (int i = 0; i < 300; ++i) {
            SDL_PumpEvents();
            GetVideoDriver().FlipScreen();
            SDL_GL_GetDrawableSize(TestWindow(), &w, &h);
            if (w == window_width && h == window_height) break;
            SDL_Delay(10);
        }
        ASSERT_EQ(w, window_width);
        ASSERT_EQ(h, window_height);
        GetVideoDriver().FlipScreen();
        GetVideoDriver().BlitImage(pattern_, 0, 0, BLEND);
        GetVideoDriver().FlipScreen();
    }

    std::vector<PixelRGBA> ReadWindow(int width, int height) {
        std::vector<PixelRGBA> pixels;
        std::string error;
        if (!ReadX11Window(TestWindow(), width, height, &pixels, &error)) ADD_FAILURE() << error;
        pixels.resize(static_cast<size_t>(width) * height);
        return pixels;
    }

    // Every window pixel is the screen pixel of its block, or black outside
    // the picture.
    void ExpectBlocks(int width, int height, int factor, int left, int top) {
        const std::vector<PixelRGBA> window = ReadWindow(width, height);
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            for (int x = 0; x < width && wrong < 5; ++x) {
                const int sx = x - left, sy = y - top;
                const bool inside = sx >= 0 && sy >= 0 && sx < kWidth * factor && sy < kHeight * factor;
                PixelRGBA want = inside ? Pattern(sx / factor, sy / factor) : kBlack;
                PixelRGBA got = window[static_cast<size_t>(y) * width + x];
                got.alpha = 255;
                if (Pack(got) != Pack(want)) {
                    ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << Describe(got) << ", not "
                                  << Describe(want);
                    ++wrong;
                }
            }
        }
    }

    // The game still sees its own screen, pixel for pixel.
    void ExpectScreenIsPattern() {
        GetVideoDriver().BlitImage(pattern_, 0, 0, BLEND);
        const std::vector<PixelRGBA> screen = GrabScreen();
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 5)
                ASSERT_EQ(Pack(screen[static_cast<size_t>(y) * kWidth + x]), Pack(Pattern(x, y))) << x << ", " << y;
        GetVideoDriver().FlipScreen();
    }

    DriverImage pattern_ = nullptr;
};

TEST_F(WholeScaleWindowTest, FullScreenShowsTheScreenFourTimesAsLargeAndSharp) {
    GetVideoDriver().SetClippingRectangle(10, 20, 30, 40);
    ASSERT_TRUE(ToggleDisplayMode());
    int x, y, w, h;
    GetVideoDriver().GetClippingRectangle(&x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    GetVideoDriver().SetClippingRectangle(0, 0, kWidth, kHeight);
    EXPECT_EQ(GetScreenWidth(), kWidth);
    EXPECT_EQ(GetScreenHeight(), kHeight);

    ShowPatternAt(1280, 960);
    ExpectBlocks(1280, 960, 4, 0, 0);
    ExpectScreenIsPattern();

    // Back to the window of the configured size: drawn there directly again
    // (magnified 2x, talvek_gl places pixels as it always has).
    ASSERT_TRUE(ToggleDisplayMode());
    ShowPatternAt(kWidth * g_window_scale, kHeight * g_window_scale);
    if (g_window_scale == 1) ExpectBlocks(kWidth, kHeight, 1, 0, 0);
    ExpectScreenIsPattern();
}

// 1000 × 700 holds the screen twice (three times would be 720 high), with
// (1000 − 640) / 2 and (700 − 480) / 2 black at the sides.
TEST_F(WholeScaleWindowTest, ResizedWindowShowsTheLargestWholeFactorCentred) {
    SDL_SetWindowPosition(TestWindow(), 0, 0);  // wholly on the display, where it can be read
    SDL_SetWindowSize(TestWindow(), 1000, 700);
    ShowPatternAt(1000, 700);
    ExpectBlocks(1000, 700, 2, 180, 110);
    ExpectScreenIsPattern();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) g_driver = argv[1];
    if (argc > 2 && std::string(argv[2]) == "scale") g_window_scale = 2;
    return RUN_ALL_TESTS();
}
