// Arguments at the ends of the int range, for each driver plug-in: positions
// and sizes whose sums pass 2^31 must neither wrap around onto the screen nor
// take long; what lies on the screen is drawn as usual.
#include <climits>
#include <functional>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

// draw runs inside a test, once SetUp has opened a driver, so the table itself can be built
// earlier, when the tests are registered. The name becomes part of a GoogleTest name and so keeps
// to letters, digits and underscores.
struct ExtremeCase {
    const char* name;
    std::function<void()> draw;
    std::vector<std::string> rows;  // the lit pixels from (0, 0); "all" for the whole screen
};

// Empty rows give an empty set: the case must light nothing.
PixelSet Expected(const std::vector<std::string>& rows) {
    if (rows.size() == 1 && rows[0] == "all") {
        PixelSet all;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) all.insert({x, y});
        }
        return all;
    }
    return ArtPixels(0, 0, rows);
}

// Rows 0, 1, 8 and 9 across the whole screen.
std::vector<std::string> TopAndBottomBands() {
    // For the outline at (-5, 0), INT_MAX wide, 10 high and 2 thick: the top edge fills rows 0 and
    // 1, the bottom edge rows 8 and 9, and both side edges lie off the screen. The empty strings
    // keep the lower band at row 8.
    const std::string full(64, '#');
    return {full, full, "", "", "", "", "", "", full, full};
}

const std::vector<ExtremeCase>& Cases() {
    static const std::vector<ExtremeCase> cases = {
        {"rectangle_past_int_max", [] { Driver().DrawRectangle(INT_MAX - 5, 0, 100, 10, kWhite); }, {}},
        {"rectangle_ending_before_the_screen",
         [] { Driver().DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kWhite); }, {}},
        {"rectangle_over_everything", [] { Driver().DrawRectangle(-10, -10, INT_MAX, INT_MAX, kWhite); }, {"all"}},
        {"gradient_rectangle_past_int_max",
         [] {
             const PixelRGBA colors[4] = {kWhite, kWhite, kWhite, kWhite};
             Driver().DrawGradientRectangle(INT_MAX - 5, INT_MAX - 5, 100, 100, colors);
         },
         {}},
        {"outlined_rectangle_past_int_max", [] { Driver().DrawOutlinedRectangle(INT_MAX - 5, 0, 100, 10, 2, kWhite); },
         {}},
        {"outlined_rectangle_wider_than_int",
         [] { Driver().DrawOutlinedRectangle(-5, 0, INT_MAX, 10, 2, kWhite); }, TopAndBottomBands()},
        {"blit_past_int_max",
         [] {
             const std::vector<PixelRGBA> pixels(16 * 16, kWhite);
             DriverImage image = Driver().CreateImage(16, 16, pixels.data());
             Driver().BlitImage(image, INT_MAX - 3, INT_MAX - 3, BLEND);
             // With y at 0 the rows are on the screen, so x alone has to keep this blit off it.
             Driver().BlitImageMask(image, INT_MAX - 3, 0, BLEND, kWhite, MULTIPLY);
             Driver().BlitImage(image, INT_MIN, INT_MIN, BLEND);
             Driver().DestroyImage(image);
         },
         {}},
        {"direct_blit_past_int_max",
         [] {
             const std::vector<PixelRGBA> pixels(16, kWhite);
             // Each call pushes one axis past the range and keeps the other at 5: INT_MAX - 2 + 4
             // is 2 more than an int can hold.
             Driver().DirectBlit(INT_MAX - 2, 5, 4, 4, pixels.data());
             Driver().DirectBlit(5, INT_MAX - 1, 4, 4, pixels.data());
         },
         {}},
        {"clipping_past_int_max",
         [] {
             Driver().SetClippingRectangle(INT_MAX - 10, INT_MAX - 10, 100, 100);
             Driver().DrawRectangle(0, 0, 64, 48, kWhite);
             Driver().DrawPoint(5, 5, kWhite);
         },
         {}},
        {"clipping_before_the_screen",
         [] {
             // INT_MIN + INT_MAX is -1, so the box ends before column 0 and row 0, and the white
             // rectangle must leave no pixel.
             Driver().SetClippingRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             Driver().DrawRectangle(0, 0, 64, 48, kWhite);
         },
         {}},
    };
    return cases;
}

class DriverExtremesTest : public ::testing::TestWithParam<std::tuple<std::string, size_t>> {
protected:
    void SetUp() override {
        const std::string& driver = std::get<0>(GetParam());
        UseTestDriver(driver);
        ASSERT_NE(TestWindow(), nullptr) << driver << " did not open";
        ResetTestScreen();
    }
};

TEST_P(DriverExtremesTest, DrawsOnlyWhatLiesOnTheScreen) {
    const ExtremeCase& c = Cases()[std::get<1>(GetParam())];
    c.draw();
    // The clipping cases leave their own box set, so the whole screen is restored before the grab.
    // ResetTestScreen would not do here, because its flip clears what the case has just drawn.
    Driver().SetClippingRectangle(0, 0, 64, 48);
    const PixelSet lit = LitPixels();
    EXPECT_EQ(lit, Expected(c.rows)) << DescribeSet(lit);
}

// Combine varies its last generator fastest, so in an unshuffled run one driver goes through all
// the cases before the other is opened.
INSTANTIATE_TEST_SUITE_P(Cases, DriverExtremesTest,
                         ::testing::Combine(::testing::Values("talvek_gl.so", "vx-gl.so"),
                                            ::testing::Range<size_t>(0, Cases().size())),
                         [](const auto& info) {
                             // GoogleTest names allow no dot or hyphen and must be unique, so a
                             // further driver would need a name of its own here.
                             const std::string driver =
                                 std::get<0>(info.param) == "talvek_gl.so" ? "talvek_gl" : "vx_gl";
                             return driver + "_" + Cases()[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace talvek_test
