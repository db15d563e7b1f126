// vx-gl primitives with arguments at the edges of the int range: each call
// must finish at once and, where a moderate call shows the same on the
// 64 × 48 screen, give exactly its pixels. Large rings cut to the visible
// area must show what the whole ring shows there.
#include <climits>
#include <functional>

#include "engine/graphics/color.h"
#include "tests/vx-gl/vx_test.h"

namespace talvek_test {
namespace {

// Translucent, so that a pixel covered twice shows it.
constexpr PixelRGBA kTint = {200, 100, 50, 128};

using Draw = std::function<void()>;

struct ExtremeCase {
    const char* name;
    Draw extreme;
    Draw moderate;  // shows the same on the screen; nothing when empty
};

void Nothing() {}

void WholeScreen() { Driver().DrawRectangle(0, 0, 64, 48, kTint); }

const std::vector<ExtremeCase>& ExtremeCases() {
    static const std::vector<ExtremeCase> cases = {
        {"filled_circle_65536", [] { Driver().DrawFilledCircle(5, 4, 65536, kTint, 0); }, WholeScreen},
        {"filled_circle_int_max", [] { Driver().DrawFilledCircle(32, 24, INT_MAX, kTint, 0); }, WholeScreen},
        {"filled_ellipse_int_max", [] { Driver().DrawFilledEllipse(32, 24, INT_MAX, INT_MAX, kTint); }, WholeScreen},
        {"filled_ellipse_int_max_int_min", [] { Driver().DrawFilledEllipse(32, 24, INT_MAX, INT_MIN, kTint); },
         WholeScreen},
        {"outlined_circle_int_max", [] { Driver().DrawOutlinedCircle(32, 24, INT_MAX, kTint, 0); }, Nothing},
        {"outlined_ellipse_int_max", [] { Driver().DrawOutlinedEllipse(32, 24, INT_MAX, INT_MAX, kTint); }, Nothing},
        {"outlined_ellipse_int_max_wide", [] { Driver().DrawOutlinedEllipse(-50, 24, INT_MAX, 3, kTint); }, nullptr},
        // Thousands of vertices on every pixel of the rim near its right end.
        {"flat_ellipses_ending_on_the_screen",
         [] {
             const PixelRGBA colors[2] = {kRed, kBlue};
             Driver().DrawOutlinedEllipse(-(1 << 30), 24, (1 << 30) + 40, 5000, kTint);
             Driver().DrawFilledEllipse(-(1 << 30), 24, (1 << 30) + 40, 5000, kTint);
             Driver().DrawGradientCircle(-(1 << 30), 24, (1 << 30) + 40, colors, 0);
         },
         nullptr},
        {"gradient_circle_int_max",
         [] {
             const PixelRGBA colors[2] = {kRed, kBlue};
             Driver().DrawGradientCircle(32, 24, INT_MAX, colors, 0);
         },
         // Every visible pixel is 2^31 times nearer the centre than the edge.
         [] { Driver().DrawRectangle(0, 0, 64, 48, kBlue); }},
        {"filled_circle_int_min", [] { Driver().DrawFilledCircle(32, 24, INT_MIN, kTint, 0); },
         [] { Driver().DrawPoint(32, 24, kTint); }},
        {"rectangle_from_far_left", [] { Driver().DrawRectangle(-100, -100, INT_MAX, INT_MAX, kTint); }, WholeScreen},
        {"rectangle_to_far_right", [] { Driver().DrawRectangle(10, 12, INT_MAX, INT_MAX, kTint); },
         [] { Driver().DrawRectangle(10, 12, 54, 36, kTint); }},
        // Culled like every rectangle whose far corner lies before the clipping rectangle.
        {"rectangle_int_min_size", [] { Driver().DrawRectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN, kTint); }, Nothing},
        {"blit_far_off", [] {
             const std::vector<PixelRGBA> pixels(4, kTint);
             DriverImage image = Driver().CreateImage(2, 2, pixels.data());
             Driver().SetClippingRectangle(INT_MAX - 4, INT_MAX - 4, 64, 48);
             Driver().BlitImage(image, INT_MAX - 1, INT_MAX - 1, BLEND);
             Driver().DirectBlit(INT_MAX - 1, INT_MAX - 1, 2, 2, pixels.data());
             Driver().SetClippingRectangle(0, 0, 64, 48);
             const int x[4] = {INT_MIN, INT_MAX, INT_MAX, INT_MIN}, y[4] = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             Driver().TransformBlitImage(image, x, y, BLEND);
             Driver().DestroyImage(image);
         },
         WholeScreen},
        {"rectangle_all_int_min", [] { Driver().DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kTint); }, Nothing},
        {"gradient_rectangle_one_colour",
         [] {
             const PixelRGBA colors[4] = {kTint, kTint, kTint, kTint};
             Driver().DrawGradientRectangle(-5, 20, INT_MAX, 8, colors);
         },
         [] { Driver().DrawRectangle(0, 20, 64, 8, kTint); }},
        {"outlined_rectangle_huge", [] { Driver().DrawOutlinedRectangle(-100, -100, INT_MAX, INT_MAX, 110, kTint); },
         [] { Driver().DrawOutlinedRectangle(-100, -100, 500, 500, 110, kTint); }},
        {"outlined_rectangle_thick", [] { Driver().DrawOutlinedRectangle(2, 2, 40, 30, INT_MAX, kTint); }, nullptr},
        {"line_across",
         [] {
             const int x[2] = {INT_MIN, INT_MAX}, y[2] = {24, 24};
             Driver().DrawLine(x, y, kTint);
         },
         [] {
             const int x[2] = {-100, 200}, y[2] = {24, 24};
             Driver().DrawLine(x, y, kTint);
         }},
        {"triangle_around_the_screen",
         [] {
             const int x[3] = {INT_MIN, INT_MAX, 0}, y[3] = {INT_MIN, INT_MIN, INT_MAX};
             Driver().DrawTriangle(x, y, kTint);
         },
         WholeScreen},
        {"points_far_away",
         [] {
             DriverPoint a = {INT_MIN, INT_MIN}, b = {INT_MAX, INT_MAX}, c = {INT_MIN, INT_MAX};
             DriverPoint* points[3] = {&a, &b, &c};
             Driver().DrawPointSeries(points, 3, kTint);
             Driver().DrawLineSeries(points, 3, kTint, LINE_LOOP);
             Driver().DrawPolygon(points, 3, 0, kTint);
         },
         nullptr},
        {"bezier_at_the_int_edges",
         [] {
             const int x[4] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN}, y[4] = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
             Driver().DrawBezierCurve(x, y, 0.001, kTint, 1);
             Driver().DrawBezierCurve(x, y, 0.001, kTint, 0);
         },
         nullptr},
    };
    return cases;
}

class ExtremeTest : public VxTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ExtremeTest, FinishesAndShowsWhatAModerateCallShows) {
    const ExtremeCase& c = ExtremeCases()[GetParam()];
    c.extreme();
    const std::vector<PixelRGBA> extreme = GrabScreen();
    if (!c.moderate) return;  // finishing is all that is asked
    ResetTestScreen();
    c.moderate();
    EXPECT_EQ(Packed(extreme), Packed(GrabScreen()));
}

INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeTest, ::testing::Range<size_t>(0, ExtremeCases().size()),
                         [](const auto& info) { return std::string(ExtremeCases()[info.param].name); });

// A ring whose rim crosses the screen, drawn under a small clipping
// rectangle, is cut to the vertices near it; inside the rectangle it shows
// exactly what the whole ring (drawn under the whole screen) shows there.
struct RingCase {
    const char* name;
    std::function<void(PixelRGBA)> draw;
};

const std::vector<RingCase>& RingCases() {
    // Centre far left: the rim crosses the screen near x = 40; vertex 0 of
    // each ring is on the screen at (40, 24).
    static const std::vector<RingCase> cases = {
        {"outlined_circle", [](PixelRGBA c) { Driver().DrawOutlinedCircle(-760, 24, 800, c, 0); }},
        {"filled_circle", [](PixelRGBA c) { Driver().DrawFilledCircle(-760, 24, 800, c, 0); }},
        {"gradient_circle",
         [](PixelRGBA c) {
             const PixelRGBA colors[2] = {c, kGreen};
             Driver().DrawGradientCircle(-760, 24, 800, colors, 0);
         }},
        {"outlined_ellipse", [](PixelRGBA c) { Driver().DrawOutlinedEllipse(-760, 24, 800, 500, c); }},
        {"filled_ellipse", [](PixelRGBA c) { Driver().DrawFilledEllipse(-760, 24, 800, 500, c); }},
        {"flat_filled_ellipse", [](PixelRGBA c) { Driver().DrawFilledEllipse(-760, 24, 800, 9, c); }},
    };
    return cases;
}

struct Clip {
    int x, y, width, height;
};

class RingCutTest : public VxTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(RingCutTest, ClippedRingShowsWhatTheWholeRingShows) {
    const RingCase& ring = RingCases()[GetParam()];
    ring.draw(kTint);
    const std::vector<PixelRGBA> whole = GrabScreen();
    // On the rim at vertex 0, on the rim above it, inside, and outside.
    const Clip clips[] = {{36, 20, 8, 8}, {30, 2, 6, 6}, {4, 30, 8, 8}, {54, 4, 8, 8}, {38, 0, 4, 48}};
    for (const Clip& clip : clips) {
        ResetTestScreen();
        Driver().SetClippingRectangle(clip.x, clip.y, clip.width, clip.height);
        ring.draw(kTint);
        const std::vector<PixelRGBA> cut = GrabScreen();
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                const PixelRGBA expected = inside ? whole[y * 64 + x] : kBlack;
                ASSERT_EQ(Pack(cut[y * 64 + x]), Pack(expected))
                    << "clip " << clip.x << "," << clip.y << " pixel " << x << "," << y;
            }
        }
    }
}

// The window is the screen times the scale: a side past 65,536 pixels would
// overflow OpenGL's sizes and is refused without touching the window.
TEST_F(VxTest, ScreensWhoseWindowPasses65536PixelsAreRefused) {
    const auto init = VX_EXPORT(InitVideoDriver);
    ASSERT_NE(init, nullptr);
    const int width = GetScreenWidth(), height = GetScreenHeight();
    EXPECT_FALSE(init(TestWindow(), 65537, 10));
    EXPECT_FALSE(init(TestWindow(), 10, INT_MAX));
    EXPECT_FALSE(init(TestWindow(), INT_MAX, INT_MAX));
    ASSERT_TRUE(init(TestWindow(), width, height));
    Driver().DrawPoint(1, 1, kRed);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kRed));
}

INSTANTIATE_TEST_SUITE_P(Rings, RingCutTest, ::testing::Range<size_t>(0, RingCases().size()),
                         [](const auto& info) { return std::string(RingCases()[info.param].name); });

}  // namespace
}  // namespace talvek_test
