// Windows on real pixels through the talvek_gl driver: every background mode,
// the edges and corners around the inner rectangle, masks and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "engine/devices/video.h"
#include "engine/graphics/window_style.h"
#include "tests/text/text_fixtures.h"
#include "tests/video/driver_test.h"

namespace {

using namespace talvek_test;
using text_test::Filled;
using W = CWindowStyle;

// Draws windows with CWindowStyle and reads the screen back. Each border piece has a colour of its
// own, so one pixel tells which piece landed there. MakeStyle or MakeBackgroundOnly has to run
// before DrawWindow, since they set the bitmaps and then build the images from them. Apart from
// the huge windows, the tests share one inner rectangle, columns 10 to 16 and rows 10 to 14, with
// the borders lying outside it.
constexpr PixelRGBA kYellow = {255, 255, 0, 255};
constexpr PixelRGBA kCyan = {0, 255, 255, 255};
constexpr PixelRGBA kMagenta = {255, 0, 255, 255};
constexpr PixelRGBA kGrey = {64, 64, 64, 255};
constexpr PixelRGBA kDarkRed = {128, 0, 0, 255};
constexpr PixelRGBA kDarkGreen = {0, 128, 0, 255};

// Inner rectangle of every window drawn here.
constexpr int kX = 10, kY = 10, kW = 7, kH = 5;

// Allows two levels of difference per channel, for rounding in the blending. Alpha is not
// compared.
bool Near(PixelRGBA a, PixelRGBA b) {
    return std::abs(a.red - b.red) <= 2 && std::abs(a.green - b.green) <= 2 && std::abs(a.blue - b.blue) <= 2;
}

class WindowDrawingTest : public DriverTest {
protected:
    // 2 × 2 corners, edges two pixels thick, a 2 × 2 background whose upper
    // left pixel is white and the rest grey.
    void MakeStyle(uint8_t mode, PixelRGBA gradient = kBlue) {
        style_.GetBitmap(W::UPPER_LEFT) = Filled(2, 2, kRed);
        style_.GetBitmap(W::UPPER_RIGHT) = Filled(2, 2, kGreen);
        style_.GetBitmap(W::LOWER_RIGHT) = Filled(2, 2, kBlue);
        style_.GetBitmap(W::LOWER_LEFT) = Filled(2, 2, kYellow);
        style_.GetBitmap(W::TOP) = Filled(1, 2, kCyan);
        style_.GetBitmap(W::BOTTOM) = Filled(1, 2, kMagenta);
        style_.GetBitmap(W::LEFT) = Filled(2, 1, kDarkRed);
        style_.GetBitmap(W::RIGHT) = Filled(2, 1, kDarkGreen);
        CSurface background = Filled(2, 2, kGrey);
        background.GetPixels()[0] = kWhite;
        style_.GetBitmap(W::BACKGROUND) = background;
        style_.SetBackgroundMode(mode);
        for (int i = 0; i < 4; ++i) style_.SetGradientColor(i, gradient);
        // Comes after all the bitmaps are in place. A bitmap changed later needs another call, as
        // MakeBackgroundOnly makes.
        ASSERT_TRUE(style_.CreateImages());
    }
    // Only the background: every other bitmap is empty.
    void MakeBackgroundOnly(uint8_t mode, PixelRGBA gradient) {
        MakeStyle(mode, gradient);
        // Bitmaps 0 to 7 lose their area in two ways: the even ones, the corners, become 0 × 0 and
        // the odd ones, the edges, 3 × 0. A bitmap with a width but no height must draw nothing
        // either.
        for (int b = 0; b < 8; ++b) style_.GetBitmap(b) = CSurface(b % 2 == 0 ? 0 : 3, 0);
        ASSERT_TRUE(style_.CreateImages());
    }
    static PixelSet Inner() {
        PixelSet set;
        for (int x = kX; x < kX + kW; ++x) {
            for (int y = kY; y < kY + kH; ++y) set.insert({x, y});
        }
        return set;
    }
    CWindowStyle style_;
};

TEST_F(WindowDrawingTest, EdgesAndCornersSurroundTheInnerRectangle) {
    MakeStyle(W::TILED);
    style_.DrawWindow(kX, kY, kW, kH, nullptr);
    struct Probe {
        int x, y;
        PixelRGBA color;
    };
    // With borders two thick the frame spans columns 8 to 10 + 7 + 2 - 1 = 18 and rows 8 to 10 + 5
    // + 2 - 1 = 16. Each piece is probed at two opposite corners, which pins its place and extent;
    // the last four probes lie just outside the frame.
    const Probe probes[] = {
        {8, 8, kRed},         {9, 9, kRed},          {17, 8, kGreen},      {18, 9, kGreen},   {17, 15, kBlue},
        {18, 16, kBlue},      {8, 15, kYellow},      {9, 16, kYellow},     {10, 8, kCyan},    {16, 9, kCyan},
        {10, 15, kMagenta},   {16, 16, kMagenta},    {8, 10, kDarkRed},    {9, 14, kDarkRed}, {17, 10, kDarkGreen},
        {18, 14, kDarkGreen}, {7, 7, kBlack},        {19, 17, kBlack},     {10, 7, kBlack},   {19, 12, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Pack(ScreenPixel(p.x, p.y)), Pack(p.color))
            << "(" << p.x << ", " << p.y << ") is " << Describe(ScreenPixel(p.x, p.y));
    }
}

TEST_F(WindowDrawingTest, TiledBackgroundStartsWholeAtTheUpperLeft) {
    MakeBackgroundOnly(W::TILED, kBlue);
    style_.DrawWindow(kX, kY, kW, kH, nullptr);
    for (const auto& [x, y] : Inner()) {
        // The pattern counts from the inner corner, not from the screen's. As 7 and 5 are odd, the
        // last column and row show the first half of a cut tile: column 16 is offset 6, which is
        // even and so can be white.
        const bool white = (x - kX) % 2 == 0 && (y - kY) % 2 == 0;
        EXPECT_EQ(Pack(ScreenPixel(x, y)), Pack(white ? kWhite : kGrey)) << x << ", " << y;
    }
    // The loop looks only inside the rectangle; this also catches anything drawn around it.
    EXPECT_EQ(LitPixels(), Inner()) << DescribeSet(LitPixels());
}

TEST_F(WindowDrawingTest, EachBackgroundMode) {
    struct Case {
        uint8_t mode;
        bool covered;       // the inner rectangle is drawn on, and only it
        bool gradient_only; // every pixel is the gradient colour
    };
    // Mode 7 stands for a value that is none of the modes: the window must then have no background
    // at all.
    const Case cases[] = {
        {W::STRETCHED, true, false}, {W::GRADIENT, true, true},  {W::TILED_GRADIENT, true, false},
        {W::STRETCHED_GRADIENT, true, false}, {7, false, false},
    };
    // Half transparent, so that a bitmap beneath the gradient still shows. Over the black screen
    // the gradient alone gives a blue of about 128 and no red.
    const PixelRGBA half_blue = {0, 0, 255, 128};
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.mode));
        // Clears what the previous case drew, which LitPixels would count again.
        ResetTestScreen();
        MakeBackgroundOnly(test.mode, half_blue);
        style_.DrawWindow(kX, kY, kW, kH, nullptr);
        EXPECT_EQ(LitPixels(), test.covered ? Inner() : PixelSet()) << DescribeSet(LitPixels());
        if (!test.covered) continue;
        const PixelRGBA corner = ScreenPixel(kX, kY);
        EXPECT_GT(corner.blue, 100);
        // Red can only come from the white and grey bitmap, so a corner without red means that the
        // gradient alone was drawn.
        EXPECT_EQ(corner.red == 0, test.gradient_only) << Describe(corner);
    }
    // Tiles under the gradient still show through it.
    ResetTestScreen();
    MakeBackgroundOnly(W::TILED_GRADIENT, half_blue);
    style_.DrawWindow(kX, kY, kW, kH, nullptr);
    // Half covered by blue, the white pixel keeps a red of about 127 and its grey neighbour about
    // 32, well over 50 apart. A gradient that hid the tiles would make them equal.
    EXPECT_GT(ScreenPixel(kX, kY).red, ScreenPixel(kX + 1, kY).red + 50);
}

TEST_F(WindowDrawingTest, BackgroundOffsetsReachUnderTheBorders) {
    MakeBackgroundOnly(W::GRADIENT, kBlue);
    style_.SetBackgroundOffset(W::OFFSET_LEFT, 1);
    style_.SetBackgroundOffset(W::OFFSET_TOP, 2);
    style_.SetBackgroundOffset(W::OFFSET_RIGHT, 3);
    style_.SetBackgroundOffset(W::OFFSET_BOTTOM, 4);
    style_.DrawWindow(kX, kY, kW, kH, nullptr);
    PixelSet expected;
    // The offsets widen the background outwards to columns 9 to 19 and rows 8 to 18. Four
    // different values make swapped sides show up.
    for (int x = kX - 1; x < kX + kW + 3; ++x) {
        for (int y = kY - 2; y < kY + kH + 4; ++y) expected.insert({x, y});
    }
    EXPECT_EQ(LitPixels(), expected) << DescribeSet(LitPixels());
}

TEST_F(WindowDrawingTest, AMaskTintsEveryPieceAndTheGradient) {
    MakeStyle(W::GRADIENT, kWhite);
    // The mask multiplies each channel: 255 * 128 / 255 = 128, while a channel at 0 stays 0. The
    // samples are a corner, the top edge and the gradient.
    const PixelRGBA mask = {128, 128, 128, 255};
    style_.DrawWindow(kX, kY, kW, kH, &mask);
    EXPECT_TRUE(Near(ScreenPixel(8, 8), PixelRGBA{128, 0, 0, 255})) << Describe(ScreenPixel(8, 8));
    EXPECT_TRUE(Near(ScreenPixel(12, 8), PixelRGBA{0, 128, 128, 255})) << Describe(ScreenPixel(12, 8));
    EXPECT_TRUE(Near(ScreenPixel(12, 12), PixelRGBA{128, 128, 128, 255})) << Describe(ScreenPixel(12, 12));
}

TEST_F(WindowDrawingTest, EdgesIgnoreTheClipCornersKeepIt) {
    MakeStyle(W::GRADIENT);
    // The clip lies far from the window, so any part of the window that shows was drawn in spite
    // of it.
    GetVideoDriver().SetClippingRectangle(40, 40, 10, 8);
    style_.DrawWindow(kX, kY, kW, kH, nullptr);
    int x, y, w, h;
    GetVideoDriver().GetClippingRectangle(&x, &y, &w, &h);
    // Drawing the edges must leave the caller's clip as it was, even though they are not bound by
    // it.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{40, 40, 10, 8}));
    // The clip belongs to the driver, not to the style, so the test opens it to the full screen
    // again.
    GetVideoDriver().SetClippingRectangle(0, 0, GetScreenWidth(), GetScreenHeight());
    EXPECT_EQ(Pack(ScreenPixel(12, 8)), Pack(kCyan));
    EXPECT_EQ(Pack(ScreenPixel(8, 12)), Pack(kDarkRed));
    // Without the clip these two would be red and blue; black means that the corners were held
    // back by it.
    EXPECT_EQ(Pack(ScreenPixel(8, 8)), Pack(kBlack));
    EXPECT_EQ(Pack(ScreenPixel(17, 15)), Pack(kBlack));
}

TEST_F(WindowDrawingTest, HugeWindowsShowWhatAWindowOfModerateSizeShows) {
    // Each huge window against one of moderate size that puts the same
    // tiles, edges and corners on the 64 x 48 screen: the same tile phase
    // (tiles are 2 wide), the same ends where they show, and ends far off the
    // screen where they do not. The gradient is one colour, so its extent
    // cannot show either.
    struct Case {
        const char* name;
        // Ends such as 10 + INT_MAX do not fit an int, so adding position and size as they are
        // would overflow. The references keep both parity and visible end: "from far left" starts
        // at the odd INT_MIN + 11 and ends at INT_MIN + 11 + INT_MAX = 10, and its reference
        // starts at the odd -991 and ends at -991 + 1001 = 10.
        int x, y, w, h;
        int ref_x, ref_y, ref_w, ref_h;
    } const cases[] = {
        {"reaching right", 10, 10, INT_MAX, 5, 10, 10, 1000, 5},
        {"reaching down", 10, 10, 7, INT_MAX, 10, 10, 7, 1000},
        {"from far left", INT_MIN + 11, 10, INT_MAX, 5, -991, 10, 1001, 5},
        {"from far up", 10, INT_MIN + 11, 7, INT_MAX, 10, -991, 7, 1001},
        {"ending at the origin", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, -2001, -2001, 2001, 2001},
        {"covering all", -(1 << 30) - 1, -(1 << 30) - 1, INT_MAX, INT_MAX, -1001, -1001, 5000, 5000},
        {"off the right end", INT_MAX - 5, 10, INT_MAX, 5, 1000, 10, 1000, 5},
        {"off the far left", INT_MIN, INT_MIN, 3, 3, -1000, -1000, 3, 3},
        {"negative size at the end", INT_MAX, INT_MAX, INT_MIN, INT_MIN, 999, 999, -1000, -1000},
    };
    for (uint8_t mode : {W::TILED, W::TILED_GRADIENT}) {
        MakeStyle(mode);
        for (int offset : {0, 3}) {
            // All four sides get the same offset. Being odd, 3 moves the start of the tiles by
            // half a tile, so the phase is tested from both positions.
            for (int side = 0; side < 4; ++side) style_.SetBackgroundOffset(side, uint8_t(offset));
            for (const Case& test : cases) {
                SCOPED_TRACE(std::string(test.name) + " in mode " + std::to_string(mode) + ", offsets " +
                             std::to_string(offset));
                ResetTestScreen();
                style_.DrawWindow(test.ref_x, test.ref_y, test.ref_w, test.ref_h, nullptr);
                // The reference has to be grabbed before the reset, because both windows are drawn
                // on the same screen.
                const std::vector<PixelRGBA> expected = GrabScreen();
                ResetTestScreen();
                style_.DrawWindow(test.x, test.y, test.w, test.h, nullptr);
                // Comparing inside EXPECT_TRUE keeps a failure short: it prints the lit pixels,
                // not two whole screens.
                EXPECT_TRUE(Packed(GrabScreen()) == Packed(expected)) << DescribeSet(LitPixels());
            }
        }
    }
}

}  // namespace
