// A window's tiled background and edges go to the driver as runs of image
// regions (BlitImageRegions), for each driver plug-in: the pixels are those
// of blitting every tile on its own, masks, clipping and runs longer than
// one batch included, and a driver that refuses regions still gets every
// tile drawn.
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/window_style.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

using W = CWindowStyle;

// Every pixel distinct, every other one half transparent.
CSurface Pattern(int width, int height, int seed) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
        pixels[i] = PixelRGBA{static_cast<uint8_t>(seed * 40 + i * 7), static_cast<uint8_t>(250 - i * 11),
                              static_cast<uint8_t>(seed * 13 + i * 29), static_cast<uint8_t>(i % 2 ? 128 : 255)};
    }
    return CSurface(width, height, pixels.data());
}

bool RefuseRegions(DriverImage, const ImageRegion*, int, PixelRGBA) { return false; }

class WindowTilesTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        UseTestDriver(GetParam());
        ASSERT_NE(TestWindow(), nullptr);
        ASSERT_NE(g_video.BlitImageRegions, nullptr) << "the driver draws image regions";
        regions_ = g_video.BlitImageRegions;
        ResetTestScreen();
    }
    void TearDown() override {
        if (regions_) g_video.BlitImageRegions = regions_;
    }

    // One-pixel edges and a 1 × 1 background make thousands of tiles in a
    // window of the test screen's size.
    void MakeStyle(int background_size) {
        for (int b = 0; b < 9; ++b) style_.GetBitmap(b) = Pattern(b == W::BACKGROUND ? background_size : 3,
                                                                   b == W::BACKGROUND ? background_size : 2, b);
        style_.GetBitmap(W::TOP) = Pattern(1, 2, 10);
        style_.GetBitmap(W::LEFT) = Pattern(2, 1, 11);
        style_.SetBackgroundMode(W::TILED);
        ASSERT_TRUE(style_.CreateImages());
    }

    std::vector<uint32_t> Draw(bool (*regions)(DriverImage, const ImageRegion*, int, PixelRGBA), bool clip,
                               const PixelRGBA* mask) {
        g_video.BlitImageRegions = regions;
        ResetTestScreen();
        if (clip) g_video.SetClippingRectangle(7, 5, 41, 30);
        style_.DrawWindow(3, 4, 57, 39, mask);
        style_.DrawWindow(-1000, 20, 1030, 7, mask);
        g_video.SetClippingRectangle(0, 0, 64, 48);
        g_video.BlitImageRegions = regions_;
        return Packed(GrabScreen());
    }

    CWindowStyle style_;
    bool (*regions_)(DriverImage, const ImageRegion*, int, PixelRGBA) = nullptr;
};

TEST_P(WindowTilesTest, TilesAsRegionsEqualTilesBlitOneByOne) {
    const PixelRGBA tint = {200, 100, 255, 160};
    for (int size : {1, 3}) {
        MakeStyle(size);
        for (int clip = 0; clip < 2; ++clip) {
            for (const PixelRGBA* mask : {static_cast<const PixelRGBA*>(nullptr), &tint}) {
                const std::vector<uint32_t> one_by_one = Draw(nullptr, clip, mask);
                EXPECT_EQ(Draw(regions_, clip, mask), one_by_one) << "size " << size << " clip " << clip;
                EXPECT_EQ(Draw(RefuseRegions, clip, mask), one_by_one) << "refused, size " << size;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowTilesTest, ::testing::Values("talvek_gl.so", "vx-gl.so"),
                         DriverTestName);

}  // namespace
}  // namespace talvek_test
