// Colour and colour-matrix objects and the functions that make and mix
// colours.
#include "tests/graphics-script/script_fixture.h"

namespace graphics_script_test {
namespace {

using ColorObjectTest = ScriptTest;

// Creation clamps: 300 and -5 become 255 and 0, the string '128' is converted, and a missing alpha
// becomes 255. A later write keeps the low eight bits instead, so 256 reads back as 0, and -1 and
// 511 both as 255. The JSON form leaves alpha out when it is 255.
TEST_F(ColorObjectTest, ColorsClampOnCreationWrapOnWritesAndDescribeThemselves) {
    ASSERT_EQ(Run("function show(c) { return [c.red, c.green, c.blue, c.alpha].join(','); }\n"
                  "var c = CreateColor(300, -5, '128');\n"
                  "Report(show(c) + ' ' + c.toJSON() + ' ' + CreateColor(1, 2, 3, 4).toJSON());\n"
                  "c.red = 256; c.green = -1; c.alpha = 511;\n"
                  "Report(show(c) + ' ' + JSON.stringify({c: c}));\n"
                  "Report(show(BlendColors(CreateColor(255, 255, 255, 255), CreateColor(0, 0, 0, 0))));\n"
                  "var a = CreateColor(100, 50, 0, 10), b = CreateColor(0, 150, 30, 250);\n"
                  "Report([show(BlendColorsWeighted(a, b, 0, 0)), show(BlendColorsWeighted(a, b, -3, 1)),"
                  "        show(BlendColorsWeighted(a, b, 1, 3))].join(' '));\n"),
              "");
    // An even blend halves the sum and drops the fraction, so 255 and 0 give 127. Weights 0 and 0
    // give opaque black, and a negative weight counts as 0, so -3 and 1 return b unchanged.
    // Weights 1 and 3 give (100 + 0) / 4 = 25 for red and (0 + 90) / 4 = 22 for blue.
    EXPECT_EQ(Reported(),
              "255,0,128,255 CreateColor(255,0,128) CreateColor(1,2,3,4)\n"
              "0,255,128,255 {\"c\":\"CreateColor(0,255,128)\"}\n"
              "127,127,127,127\n"
              "0,0,0,255 0,150,30,250 25,125,22,190\n");
}

// Coefficients are not limited to a byte, so -70000 survives, but they are 32-bit integers:
// 4294967297, which is 2 to the 32nd plus 1, wraps to 1, and 2.9 is cut to 2.
TEST_F(ColorObjectTest, ColorMatricesKeepWholeCoefficients) {
    ASSERT_EQ(Run("var m = CreateColorMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12);\n"
                  "Report(m.toJSON());\n"
                  "m.rn = 4294967297; m.gb = -70000; m.bb = 2.9;\n"
                  "Report([m.rn, m.gb, m.bb, m.bn].join(',') + ' ' + m.toJSON());\n"),
              "");
    EXPECT_EQ(Reported(),
              "CreateColorMatrix(1,2,3,4,5,6,7,8,9,10,11,-12)\n"
              "1,-70000,2,9 CreateColorMatrix(1,2,3,4,5,6,7,-70000,9,10,11,2)\n");
}

// Messages quote the refused value as a string, which is empty for []. The string '1' is refused
// as a weight although CreateColor converts '128', and a valueOf that throws is reported as an
// invalid integer.
TEST_F(ColorObjectTest, BadArgumentsAndObjectsAreReported) {
    const struct {
        const char* script;
        std::string error;
    } cases[] = {
        {"CreateColor(1, 2);", "CreateColor called with less than 3 parameters"},
        {"BlendColorsWeighted(1, 2, 3);", "BlendColorsWeighted called with less than 4 parameters"},
        {"CreateColorMatrix(1, 2, 3);", "CreateColorMatrix called with less than 12 parameters"},
        {"BlendColors([], CreateColor(0, 0, 0));", "BlendColors - Argument 0, invalid Color...\n\"\""},
        {"BlendColors(CreateColor(0, 0, 0), CreateColorMatrix(0,0,0,0,0,0,0,0,0,0,0,0));",
         "BlendColors - Argument 1, invalid Color...\n\"[object Object]\""},
        {"var c = CreateColor(0, 0, 0); BlendColorsWeighted(c, c, '1', 2);",
         "BlendColorsWeighted - Argument 2, invalid double...\n\"1\""},
        {"CreateColor(0, 0, 0).toJSON.call({});", "vqColorToJSON called on invalid object"},
        {"CreateColorMatrix(0,0,0,0,0,0,0,0,0,0,0,0).toJSON.call(CreateColor(0, 0, 0));",
         "vqColorMatrixToJSON called on invalid object"},
        {"CreateColor(0, 0, 0).red = {valueOf: function() { throw 1; }};",
         "vqColorRed - Argument 0, invalid integer...\n\"[object Object]\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        EXPECT_EQ(Run(test.script), Error(test.error));
    }
}

}  // namespace
}  // namespace graphics_script_test
