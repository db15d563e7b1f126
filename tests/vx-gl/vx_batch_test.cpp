// vx-gl draws runs of equal state as one batch. A batch must draw exactly
// what the calls would have drawn one by one, each with its own blend mode,
// and must be drawn before anything that depends on it: a grab, a flip, a
// new clipping rectangle, a texture that changes or goes away.
#include <SDL_opengl.h>

#include <functional>

#include "engine/graphics/color.h"
#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

using BatchTest = VxTest;

constexpr PixelRGBA kHalfRed = {255, 0, 0, 128};

DriverImage SolidImage(int width, int height, PixelRGBA color) {
    const std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height, color);
    return Driver().CreateImage(width, height, pixels.data());
}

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

TEST_F(BatchTest, FlipPresentsWhatWasQueuedAndClearsTheNewFrame) {
    Driver().DrawRectangle(0, 0, 10, 10, kRed);
    Driver().FlipScreen();
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(BatchTest, QueuedDrawingKeepsTheClippingRectangleItWasDrawnWith) {
    Driver().SetClippingRectangle(0, 0, 8, 8);
    Driver().DrawRectangle(0, 0, 64, 48, kHalfRed);
    Driver().SetClippingRectangle(4, 4, 8, 8);
    Driver().DrawRectangle(0, 0, 64, 48, kHalfRed);
    Driver().SetClippingRectangle(0, 0, 64, 48);
    const PixelRGBA once = ScreenPixel(1, 1);
    EXPECT_EQ(once.red, 128);
    EXPECT_NE(Pack(ScreenPixel(5, 5)), Pack(once));  // covered by both
    EXPECT_EQ(Pack(ScreenPixel(10, 10)), Pack(once));
    EXPECT_EQ(Pack(ScreenPixel(20, 20)), Pack(kBlack));
}

// ADD, ADD, then half-transparent BLEND of (100, 0, 0, 128): 100, 200, then
// halfway back towards 100. Merging the blits into one mode would not give it.
TEST_F(BatchTest, EachBlitKeepsItsBlendMode) {
    DriverImage image = SolidImage(4, 4, PixelRGBA{100, 0, 0, 128});
    Driver().BlitImage(image, 0, 0, ADD);
    Driver().BlitImage(image, 0, 0, ADD);
    Driver().BlitImage(image, 0, 0, BLEND);
    Driver().BlitImage(image, 8, 0, REPLACE);
    Driver().BlitImage(image, 8, 0, SUBTRACT);
    const PixelRGBA blended = ScreenPixel(1, 1);
    EXPECT_NEAR(blended.red, 150, 1);
    EXPECT_EQ(ScreenPixel(9, 1).red, 0);
    Driver().DestroyImage(image);
}

// An opaque rectangle over the whole clipping rectangle replaces what is
// queued there and keeps what comes after; outside the rectangle nothing changes.
TEST_F(BatchTest, OpaqueRectangleOverTheClippingRectangleCoversWhatCameBefore) {
    Driver().DrawRectangle(0, 0, 64, 48, kRed);
    Driver().SetClippingRectangle(10, 10, 20, 20);
    Driver().DrawRectangle(12, 12, 4, 4, kGreen);
    Driver().DrawRectangle(-5, -5, 100, 100, kBlue);
    Driver().DrawPoint(15, 15, kWhite);
    Driver().SetClippingRectangle(0, 0, 64, 48);
    EXPECT_EQ(Pack(ScreenPixel(13, 13)), Pack(kBlue));
    EXPECT_EQ(Pack(ScreenPixel(15, 15)), Pack(kWhite));
    EXPECT_EQ(Pack(ScreenPixel(5, 5)), Pack(kRed));
    EXPECT_EQ(Pack(ScreenPixel(30, 30)), Pack(kRed));
    // A half-transparent one blends as every rectangle does.
    Driver().DrawRectangle(0, 0, 64, 48, kHalfRed);
    EXPECT_EQ(Pack(ScreenPixel(13, 13)), Pack(PixelRGBA{128, 0, 127, 255}));
}

// Batches of a few vertices and batches of thousands take different ways
// to OpenGL; a batch that outgrows its room is drawn in parts.
TEST_F(BatchTest, SmallAndLargeBatchesInTurnDrawEveryVertex) {
    std::vector<DriverPoint> points;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) points.push_back({x, y});
    }
    while (points.size() < 5000) points.push_back({0, 0});
    std::vector<DriverPoint*> list;
    for (DriverPoint& p : points) list.push_back(&p);
    const PixelRGBA colors[3] = {kRed, kGreen, kBlue};
    for (const PixelRGBA& color : colors) {
        Driver().DrawPointSeries(list.data(), static_cast<int>(list.size()), color);
        Driver().DrawPoint(3, 3, kWhite);
        const std::vector<PixelRGBA> screen = GrabScreen();
        for (size_t i = 0; i < screen.size(); ++i) {
            ASSERT_EQ(Pack(screen[i]), Pack(i == 3 * 64 + 3 ? kWhite : color)) << i;
        }
    }
}

GLint BoundLevelWidth(int level) {
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

// Mipmaps are made the first time an image is drawn smaller than it is;
// the drawing then samples them.
TEST_F(BatchTest, MipmapsAreMadeWhenAnImageIsFirstDrawnMinified) {
    DriverImage image = SolidImage(40, 40, kGreen);
    Driver().BlitImage(image, 0, 0, BLEND);  // leaves the image's texture bound
    EXPECT_EQ(BoundLevelWidth(1), 0);
    const int x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 10, 10};
    Driver().TransformBlitImage(image, x, y, BLEND);
    EXPECT_EQ(BoundLevelWidth(1), 32);  // half of the 64-texel padded width
    EXPECT_EQ(Pack(ScreenPixel(5, 5)), Pack(kGreen));
    Driver().DestroyImage(image);
}

// Images drawn in white take a program that samples the texel alone; a
// batch that also holds the image in a colour must keep that colour, and
// the white draws after it their texels.
TEST_F(BatchTest, ImagesInWhiteAndInAColourKeepTheirColoursInOneBatch) {
    // One clear pixel keeps every draw blended, so that all join one batch.
    std::vector<PixelRGBA> pixels = Pattern(8, 8);
    pixels[0].alpha = 0;
    DriverImage image = Driver().CreateImage(8, 8, pixels.data());
    auto expect_drawn = [&pixels](int left, PixelRGBA mask) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                PixelRGBA p = pixels[static_cast<size_t>(y) * 8 + x];
                p = p.alpha == 0 ? kBlack
                                 : PixelRGBA{static_cast<uint8_t>(p.red * mask.red / 255),
                                             static_cast<uint8_t>(p.green * mask.green / 255),
                                             static_cast<uint8_t>(p.blue * mask.blue / 255), 255};
                EXPECT_EQ(Pack(ScreenPixel(left + x, y)), Pack(p)) << left + x << "," << y;
            }
        }
    };
    Driver().BlitImage(image, 0, 0, BLEND);
    Driver().BlitImageMask(image, 10, 0, BLEND, kRed, MULTIPLY);
    Driver().BlitImage(image, 20, 0, BLEND);
    expect_drawn(0, kWhite);
    expect_drawn(10, kRed);
    expect_drawn(20, kWhite);
    // Then a batch in white alone, and one in a colour after it.
    Driver().BlitImage(image, 30, 0, BLEND);
    expect_drawn(30, kWhite);
    Driver().BlitImageMask(image, 40, 0, BLEND, kGreen, MULTIPLY);
    expect_drawn(40, kGreen);
    Driver().DestroyImage(image);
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
