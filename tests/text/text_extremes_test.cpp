// Text at the ends of the int range: positions, scales and widths that sum
// past it draw what a moderate call draws and measure saturated.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/graphics/font.h"
#include "tests/text/text_fixtures.h"

namespace {

using namespace text_test;

const PixelRGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kGrey = {9, 9, 9, 255};
const PixelRGBA kWhite = {255, 255, 255, 255};

// "W" is as wide as a character may be, "i" a thin bar, "\n" a character
// too; they reach 2^31 after 2^19 W.
class TextExtremesTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_.SetCharacters(Characters(128, {{'W', Filled(CFont::kMaxCharacterSize, 2, kRed)},
                                             {'i', Filled(1, 2, kGreen)},
                                             {'\n', Filled(1, CFont::kMaxCharacterSize, kRed)}}));
    }
    static CSurface Blank() { return Filled(20, 6, kGrey); }
    CFont font_;
};

const std::string kToTheOrigin = std::string(1 << 19, 'W');  // 2^31 pixels wide

TEST_F(TextExtremesTest, TextAtTheEndsOfTheRangeDrawsWhatIsOnTheSurface) {
    struct Case {
        const char* name;
        int x, y;
        std::string text;
        int ref_x, ref_y;
        std::string ref_text;  // empty: nothing reaches the surface
    } const cases[] = {
        {"from far left", INT_MIN + 5, 1, kToTheOrigin + "i", 5 - 4096, 1, "Wi"},
        {"past the right end", INT_MAX - 10, 1, "WWi", 0, 0, ""},
        {"below", 2, INT_MAX, "Wi", 0, 0, ""},
        {"above", 2, INT_MIN, "Wi", 0, 0, ""},
        {"a line starting off the left", -4097, 3, "WWi", -4097, 3, "WWi"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSurface drawn = Blank(), expected = Blank();
        font_.DrawText(test.x, test.y, test.text, kWhite, &drawn);
        if (!test.ref_text.empty()) font_.DrawText(test.ref_x, test.ref_y, test.ref_text, kWhite, &expected);
        EXPECT_TRUE(drawn == expected);
    }
}

TEST_F(TextExtremesTest, ZoomedTextWithExtremeScalesAndPositions) {
    // "i" is one colour, so any stretch of it shows that colour wherever its
    // quadrilateral covers the surface.
    struct Case {
        const char* name;
        int x, y;
        double scale;
        double ref_scale;  // NaN: nothing reaches the surface
    } const cases[] = {
        {"huge", 0, 0, 1e300, 1e6},
        {"huge, turned back", 19, 5, -1e300, -1e6},
        {"infinite", 3, 2, std::numeric_limits<double>::infinity(), 1e6},
        {"not a number", 3, 2, std::nan(""), std::nan("")},
        {"at the right end", INT_MAX, INT_MAX, 1e300, std::nan("")},
        {"at the left end", INT_MIN, INT_MIN, -1e300, std::nan("")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSurface drawn = Blank(), expected = Blank();
        font_.DrawZoomedText(test.x, test.y, test.scale, "iiW", kWhite, &drawn);
        if (!std::isnan(test.ref_scale)) font_.DrawZoomedText(test.x, test.y, test.ref_scale, "i", kWhite, &expected);
        EXPECT_TRUE(drawn == expected);
    }
}

TEST_F(TextExtremesTest, MeasuresSaturateAndWrapPastTheIntRange) {
    EXPECT_EQ(font_.GetStringWidth(kToTheOrigin), INT_MAX);
    EXPECT_EQ(font_.GetStringWidth(kToTheOrigin.substr(1)), INT_MAX - 4095);

    // One word wider than any line breaks where the next W would pass INT_MAX.
    const std::vector<std::string> lines = font_.WordWrap(kToTheOrigin, INT_MAX);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), (1u << 19) - 1);
    EXPECT_EQ(lines[1], "W");

    EXPECT_EQ(font_.GetStringHeight(kToTheOrigin, INT_MAX), 2 * CFont::kMaxCharacterSize);
    EXPECT_EQ(font_.GetStringHeight(std::string(600000, '\n'), 1000), INT_MAX);
}

TEST_F(TextExtremesTest, TextBoxLinesPastTheIntRangeAreSkipped) {
    CSurface drawn = Blank(), expected = Blank();
    // Lines 4096 rows apart from near the top of the range, and from the
    // bottom of it: only a line whose row fits can show, and none reaches.
    font_.DrawTextBox(0, INT_MAX - 5000, 5, 100, INT_MAX, "i i i i", kWhite, &drawn);
    font_.DrawTextBox(0, INT_MIN, 5, 100, INT_MIN, "i i i i", kWhite, &drawn);
    EXPECT_TRUE(drawn == expected);
    // Lines climbing back from far above: the one that lands on row 1 shows.
    font_.DrawTextBox(2, 1 - 4096 * 3, 1, 100, 0, "iiii", kWhite, &drawn);
    font_.DrawText(2, 1, "i", kWhite, &expected);
    EXPECT_TRUE(drawn == expected);
}

}  // namespace
