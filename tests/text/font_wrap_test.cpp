// Word wrapping and measuring: a font whose "a" and "b" are 5 pixels wide,
// the space 3, and whose characters stop at 200.
#include <gtest/gtest.h>

#include "engine/graphics/font.h"
#include "tests/text/text_fixtures.h"

namespace {

using namespace text_test;

class FontWrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const PixelRGBA white = {255, 255, 255, 255};
        font_.SetCharacters(Characters(200, {{'a', Filled(5, 10, white)},
                                             {'b', Filled(5, 8, white)},
                                             {' ', Filled(3, 10, white)},
                                             {'\t', Filled(7, 1, white)}}));
    }
    CFont font_;
};

TEST_F(FontWrapTest, WrapsIntoLines) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aa bb", 23, {"aa bb"}},
        {"aa bb", 15, {"aa ", "bb"}},
        // A word wider than the line breaks at the last character that fits.
        {"aaaaaaa", 15, {"aaa", "aaa", "a"}},
        {"b aaaaaaa", 15, {"b ", "aaa", "aaa", "a"}},
        {"a\nb", 100, {"a", "b"}},
        {"a\tb", 100, {"a   b"}},
        {"aa\n\nbb", 100, {"aa", "", "bb"}},
        // Bytes beyond the font are skipped.
        {"a\xC8\xFF" "b", 100, {"ab"}},
        // A moved word followed by a space that does not fit gets a line of
        // its own after an empty one.
        {"aa aaa b", 15, {"aa ", "", "aaa ", "b"}},
        {"", 10, {""}},
        {"ab", 0, {"", "a", "b"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.text) + " @" + std::to_string(test.width));
        EXPECT_EQ(font_.WordWrap(test.text, test.width), test.lines);
        EXPECT_EQ(font_.GetStringHeight(test.text, test.width),
                  test.width == 0 ? 10 : 10 * static_cast<int>(test.lines.size()));
    }
}

TEST_F(FontWrapTest, MeasuresWidthAndHeight) {
    EXPECT_EQ(font_.GetHeight(), 10);
    EXPECT_EQ(font_.GetStringWidth("ab a"), 18);
    EXPECT_EQ(font_.GetStringWidth("a\xC8\xFF" "b"), 10);
    EXPECT_EQ(font_.GetStringWidth(""), 0);
    EXPECT_EQ(font_.GetStringHeight("aaaaaaaaaaaaaaaaaaaaaa", 0), 10);
}

}  // namespace
