// vx-gl draws runs of equal state as one batch. A batch must draw exactly
// what the calls would have drawn one by one, and must be drawn before
// anything that depends on it: a grab, a new clipping rectangle, a texture
// that changes or goes away.
#include <functional>

#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

using BatchTest = VxTest;

const PixelRGBA kColors[4] = {{255, 0, 0, 200}, {0, 255, 0, 100}, {0, 0, 255, 255}, {255, 255, 0, 50}};

// A scene of every kind of draw, interleaved, calling after_each after every call.
void DrawScene(DriverImage small, DriverImage large, const std::function<void()>& after_each) {
    const VideoDriverTable& d = Driver();
    DriverPoint points[4] = {{1, 1}, {30, 5}, {5, 30}, {40, 40}};
    DriverPoint* list[4] = {&points[0], &points[1], &points[2], &points[3]};
    for (int i = 0; i < 12; ++i) {
        const int lx[2] = {i, 60 - i}, ly[2] = {3, 40 - i};
        const int tx[3] = {i, i + 20, i + 5}, ty[3] = {2, 8, 30};
        const int qx[4] = {i, i + 7, i + 30, i - 2}, qy[4] = {5, 2, 20, 33};
        const std::vector<std::function<void()>> calls = {
            [&] { d.DrawGradientLine(lx, ly, kColors); },
            [&] { d.DrawPoint(i * 3, 40, kColors[i % 4]); },
            [&] { d.DrawGradientTriangle(tx, ty, kColors); },
            [&] { d.BlitImage(small, i * 3 - 5, 30 - i, i % 9); },
            [&] { d.BlitImage(small, i * 3, 20, BLEND); },
            [&] { d.DrawGradientRectangle(i * 2, 20, 17, 11, kColors); },
            [&] { d.BlitImageMask(large, i - 10, i, BLEND, kColors[i % 4], i % 3 == 0 ? ADD : MULTIPLY); },
            [&] { d.TransformBlitImage(large, qx, qy, BLEND); },
            [&] { d.DrawFilledCircle(30 + i, 20, 3 + i, kColors[i % 4], 0); },
            [&] { d.DrawOutlinedCircle(30, 20 + i, 5 + i, kColors[(i + 1) % 4], 0); },
            [&] { d.DrawLineSeries(list, 4, kColors[0], i % 3); },
            [&] { d.DrawPointSeries(list, 4, kColors[2]); },
            [&] { d.DirectBlit(i, 40 - i, 4, 3, d.LockImage(small)); },
            [&] { d.UnlockImage(small, false); },
            [&] { d.DrawRectangle(0, 0, 64, 48, PixelRGBA{0, 0, 0, 255}); },  // a clear when i is 11
            [&] { if (i % 4 == 3) d.SetClippingRectangle(i, i / 2, 40, 30); },
        };
        for (size_t c = 0; c < calls.size(); ++c) {
            if (c == calls.size() - 2 && i != 11) continue;
            calls[c]();
            after_each();
        }
    }
}

TEST_F(BatchTest, BatchedDrawingEqualsDrawingCallByCall) {
    const std::vector<PixelRGBA> small_pixels = Pattern(13, 9, 200);
    const std::vector<PixelRGBA> large_pixels = Pattern(40, 30);
    DriverImage small = Driver().CreateImage(13, 9, small_pixels.data());
    DriverImage large = Driver().CreateImage(40, 30, large_pixels.data());
    DrawScene(small, large, [] {});
    Driver().SetClippingRectangle(0, 0, 64, 48);
    const std::vector<uint32_t> batched = Packed(GrabScreen());
    ResetTestScreen();
    // A one-pixel grab after each call draws whatever is waiting at once.
    DrawScene(small, large, [] { ScreenPixel(0, 0); });
    Driver().SetClippingRectangle(0, 0, 64, 48);
    EXPECT_EQ(Packed(GrabScreen()), batched);
    Driver().DestroyImage(small);
    Driver().DestroyImage(large);
}

// Each of these changes what a waiting draw would draw if it were drawn late.
TEST_F(BatchTest, WaitingDrawsAreDrawnBeforeTheirStateChanges) {
    const std::vector<PixelRGBA> red(16, kRed);
    const std::vector<PixelRGBA> green(16, kGreen);
    DriverImage gone = Driver().CreateImage(4, 4, red.data());
    Driver().BlitImage(gone, 0, 0, BLEND);
    Driver().DestroyImage(gone);  // its texture goes before any grab

    DriverImage changed = Driver().CreateImage(4, 4, red.data());
    Driver().BlitImage(changed, 8, 0, BLEND);
    std::copy(green.begin(), green.end(), Driver().LockImage(changed));
    Driver().UnlockImage(changed, true);  // new pixels for later blits only
    Driver().BlitImage(changed, 16, 0, BLEND);

    Driver().DrawRectangle(24, 0, 8, 8, kBlue);
    Driver().SetClippingRectangle(24, 0, 2, 2);  // only for what follows
    Driver().DrawRectangle(24, 4, 8, 4, kWhite);
    Driver().SetClippingRectangle(0, 0, 64, 48);

    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kRed));
    EXPECT_EQ(Pack(ScreenPixel(9, 1)), Pack(kRed));
    EXPECT_EQ(Pack(ScreenPixel(17, 1)), Pack(kGreen));
    EXPECT_EQ(Pack(ScreenPixel(30, 2)), Pack(kBlue));
    EXPECT_EQ(Pack(ScreenPixel(30, 6)), Pack(kBlue));
    Driver().DestroyImage(changed);
}

// A batch of points of one colour is drawn with that colour given once; it
// must follow each new colour, step back for points of several colours and
// be given again in a new context.
TEST_F(BatchTest, PointsShowTheirColoursWhetherOneOrMany) {
    Driver().DrawPoint(1, 1, kRed);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kRed));
    Driver().DrawPoint(2, 1, kGreen);
    EXPECT_EQ(Pack(ScreenPixel(2, 1)), Pack(kGreen));

    auto draw_points = [](const std::function<void()>& after_each) {
        for (int i = 0; i < 40; ++i) {
            Driver().DrawPoint(i, 5 + i % 3, kColors[i % 3 == 0 ? 0 : i % 4]);
            after_each();
        }
        for (int i = 0; i < 40; ++i) {
            Driver().DrawPoint(i, 10, kColors[1]);
            after_each();
        }
    };
    ResetTestScreen();
    draw_points([] {});
    const std::vector<uint32_t> batched = Packed(GrabScreen());
    ResetTestScreen();
    draw_points([] { ScreenPixel(0, 0); });
    EXPECT_EQ(Packed(GrabScreen()), batched);

    Driver().DrawPoint(3, 3, kBlue);
    EXPECT_EQ(Pack(ScreenPixel(3, 3)), Pack(kBlue));
    const int width = GetScreenWidth(), height = GetScreenHeight();
    SwitchResolution(width / 2, height / 2);
    ResetTestScreen();
    Driver().DrawPoint(3, 3, kBlue);
    EXPECT_EQ(Pack(ScreenPixel(3, 3)), Pack(kBlue));
    SwitchResolution(width, height);
}

}  // namespace
}  // namespace talvek_test
