// talvek_gl with Scale=1: a 320 × 240 screen shown pixel-sharp in a 640 × 480
// window, while the program keeps seeing screen coordinates.
#include <SDL.h>
#include <SDL_opengl.h>

#include <array>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

class ScaleTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        VideoTestOptions options;
        options.width = 320;
        options.height = 240;
        options.config = "[talvek_gl]\nScale=1\nBilinearFilter=0\n";
        OpenOnce(options);
    }
};

// The window's pixels, top row first, straight from the back buffer.
std::vector<PixelRGBA> WindowPixels(int x, int y, int width, int height) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    std::vector<PixelRGBA> rows(pixels.size());
    glReadPixels(x, 480 - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int j = 0; j < height; ++j) {
        std::copy(rows.begin() + (height - 1 - j) * width, rows.begin() + (height - j) * width,
                  pixels.begin() + j * width);
    }
    return pixels;
}

TEST_F(ScaleTest, WindowIsTwiceTheScreenAndClippingStaysInScreenUnits) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(TestWindow(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    std::array<int, 4> clip = {};
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(clip, (std::array<int, 4>{0, 0, 320, 240}));
    Driver().SetClippingRectangle(10, 20, 30, 40);
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(clip, (std::array<int, 4>{10, 20, 30, 40}));
}

// Points cover the window pixels 2x, 2x + 1; filled shapes start a quarter of
// a screen pixel in (the 0.375 offset of a magnified unit), so their blocks sit
// one window pixel right and down. Either way each block is one exact colour.
TEST_F(ScaleTest, EveryScreenPixelIsASharpTwoByTwoBlock) {
    const PixelRGBA pixels[4] = {kRed, kGreen, kBlue, kWhite};
    Driver().DirectBlit(3, 2, 2, 2, pixels);
    Driver().DrawRectangle(20, 4, 2, 1, kGreen);
    Driver().DrawPoint(10, 7, kRed);
    const std::vector<PixelRGBA> window = WindowPixels(0, 0, 48, 20);
    for (int wy = 1; wy < 20; ++wy) {
        for (int wx = 1; wx < 48; ++wx) {
            const int sx = (wx - 1) / 2;  // screen pixel of a filled shape
            const int sy = (wy - 1) / 2;
            PixelRGBA expected = kBlack;
            if (sx >= 3 && sx < 5 && sy >= 2 && sy < 4) expected = pixels[(sy - 2) * 2 + (sx - 3)];
            if (sx >= 20 && sx < 22 && sy == 4) expected = kGreen;
            if (wx / 2 == 10 && wy / 2 == 7) expected = kRed;
            ASSERT_EQ(Pack(window[wy * 48 + wx]), Pack(expected)) << "window " << wx << "," << wy;
        }
    }
}

// A grab gives each screen pixel once, at the place it was drawn.
TEST_F(ScaleTest, GrabsReturnScreenPixels) {
    const PixelRGBA pixels[6] = {kRed, kGreen, kBlue, kWhite, kGreen, kRed};
    Driver().DirectBlit(3, 2, 3, 2, pixels);
    Driver().DrawPoint(5, 7, kRed);
    const int x[2] = {10, 14};
    const int y[2] = {9, 9};
    Driver().DrawLine(x, y, kBlue);
    const std::vector<PixelRGBA> screen = GrabScreen();
    EXPECT_EQ(Pack(screen[7 * 320 + 5]), Pack(kRed));
    PixelSet expected = {{5, 7}, {10, 9}, {11, 9}, {12, 9}, {13, 9}};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Pack(screen[(2 + j) * 320 + 3 + i]), Pack(pixels[j * 3 + i])) << i << "," << j;
            expected.insert({3 + i, 2 + j});
        }
    }
    EXPECT_EQ(LitPixels(screen, 320), expected) << DescribeSet(LitPixels(screen, 320));
}

}  // namespace
}  // namespace talvek_test
