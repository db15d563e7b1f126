// The font and window style objects seen from scripts, in a game folder with
// the real talvek_gl driver.
#include <gtest/gtest.h>

#include "engine/graphics/font.h"
#include "engine/graphics/window_style.h"
#include "engine/script/binding_script.h"
#include "engine/script/script_host.h"
#include "tests/script/temp_game_folder.h"
#include "tests/text/text_fixtures.h"
#include "tests/video/driver_test.h"

namespace {

using namespace talvek_test;
using text_test::Bytes;
using text_test::RfnCharacter;
using text_test::RfnFile;

// Runs short scripts through a ScriptHost and checks what comes out of them: text passed to
// Report, pixels on the driver's screen, files saved in the temporary game folder, or the error
// text that Run returns. Report gathers its lines in g_reported, which SetUp empties before each
// test. SetUp also writes the font and the window style that the scripts load by name.
std::string g_reported;

// Report(text): what the script wants the test to see.
bool Report(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    g_reported += text + "\n";
    return call.Done();
}
const ScriptFunction kTestFunctions[] = {{"Report", 1, Report}};
const ScriptModule kTestModule(kTestFunctions);

// "a" and "b" 5 × 4 white, the space 3 wide.
Bytes SmallFont() {
    // The other characters keep zero size and take no room. Version 1 stores one byte per pixel,
    // so a letter needs 5 * 4 = 20 bytes and the space 3 * 4 = 12.
    std::vector<RfnCharacter> characters(128);
    characters['a'] = {5, 4, Bytes(20, 255)};
    characters['b'] = {5, 4, Bytes(20, 255)};
    characters[' '] = {3, 4, Bytes(12, 0)};
    return RfnFile(1, characters);
}

class TextScriptTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        // This function hides the one of the base class, so the driver's own set-up has to be
        // called by hand. The module is registered by address once for the suite; it has static
        // storage, so the pointer stays valid.
        DriverTest::SetUpTestSuite();
        RegisterScriptModule(&kTestModule);
    }
    void SetUp() override {
        DriverTest::SetUp();
        g_reported.clear();
        const Bytes font = SmallFont();
        folder_.Write("fonts/small.rfn", std::string(font.begin(), font.end()));
        CWindowStyle style;
        // Width and height differ on purpose: a top border must measure 3 and a left one 2, which
        // shows whether the right side of the bitmap was taken.
        for (int b = 0; b < 9; ++b) style.GetBitmap(b) = text_test::Filled(2, 3, kRed);
        style.SetBackgroundMode(CWindowStyle::GRADIENT);
        for (int i = 0; i < 4; ++i) style.SetGradientColor(i, kGreen);
        std::filesystem::create_directories(folder_.path() + "/windowstyles");
        ASSERT_TRUE(style.Save(GetHostFileSystem(), "windowstyles/frame.rws"));
    }
    // Runs the script; "" when it ran to its end, else the error text.
    std::string Run(const std::string& script) {
        // Each call makes its own host, gone on return, so results have to leave the script
        // through Report, the screen or a file.
        ScriptHost host(&folder_.engine());
        return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
    }
    TempGameFolder folder_;
};

TEST_F(TextScriptTest, FontObjectsMeasureWrapDrawCloneAndSave) {
    ASSERT_EQ(Run("var font = LoadFont('small.rfn');\n"
                  "Report([font.getHeight(), font.getStringWidth('ab a'), font.getStringHeight('aa bb', 15),"
                  "        font.getStringHeight('aa bb', 0)].join(','));\n"
                  "Report(font.wordWrapString('aa bb', 15).join('|'));\n"
                  "font.drawText(1, 2, 'a');\n"
                  "font.drawZoomedText(20, 2, 2, 'b');\n"
                  "font.drawTextBox(40, 2, 15, 4, 0, 'aa bb');\n"
                  "var copy = font.clone();\n"
                  "Report(copy.getStringWidth('b') + ' ' + copy.save('copy.rfn'));\n"
                  "Report(typeof GetSystemFont());\n"),
              "");
    // "ab a" is 5 + 5 + 3 + 5 = 18 wide. In 15 pixels "aa " takes 13 and the next b would reach
    // 18, so "aa bb" breaks into two lines of height 4, with the space kept on the first. A width
    // of 0 gives the height of one line.
    EXPECT_EQ(g_reported, "4,18,8,4\naa |bb\n5 true\nobject\n");
    EXPECT_EQ(Pack(ScreenPixel(1, 2)), Pack(kWhite));
    // The 'a' drawn at (1, 2) covers columns 1 to 5 and rows 2 to 5: this is its far corner, and
    // column 6 must stay dark.
    EXPECT_EQ(Pack(ScreenPixel(5, 5)), Pack(kWhite));
    EXPECT_EQ(Pack(ScreenPixel(6, 2)), Pack(kBlack));
    // At scale 2 the 'b' is 10 × 8, so its last pixel is at (20 + 9, 2 + 7).
    EXPECT_EQ(Pack(ScreenPixel(29, 9)), Pack(kWhite));
    EXPECT_EQ(Pack(ScreenPixel(49, 5)), Pack(kWhite));  // the first line only
    // A second line would start at row 2 + 4 = 6, past the box height of 4.
    EXPECT_EQ(Pack(ScreenPixel(40, 6)), Pack(kBlack));
    CFont reread;
    ASSERT_TRUE(reread.LoadCharacters(GetHostFileSystem(), "fonts/copy.rfn"));
    EXPECT_EQ(reread.GetCharacter('a').GetPixel(4, 3), kWhite);
}

TEST_F(TextScriptTest, WindowStyleObjectsDrawMeasureCloneAndSave) {
    ASSERT_EQ(Run("var style = LoadWindowStyle('frame.rws');\n"
                  "style.drawWindow(10, 10, 6, 4);\n"
                  "Report([style.getBorder(EDGE_TOP), style.getBorder(EDGE_LEFT), style.getBorder(0)].join(','));\n"
                  "Report(style.clone().save('copy.rws'));\n"),
              "");
    // The top border is the height of its bitmap and the left one the width; 0 is not an edge,
    // hence -1.
    EXPECT_EQ(g_reported, "3,2,-1\ntrue\n");
    EXPECT_EQ(Pack(ScreenPixel(12, 12)), Pack(kGreen));
    EXPECT_EQ(Pack(ScreenPixel(12, 8)), Pack(kRed));
    // Equal bytes show that loading, cloning and saving keep the whole style.
    EXPECT_EQ(folder_.Read("windowstyles/copy.rws"), folder_.Read("windowstyles/frame.rws"));
}

TEST_F(TextScriptTest, LoadErrorsNameTheFile) {
    const std::string heading = "Script error in 'test.js', line: 1\n\n";
    struct Case {
        const char* script;
        std::string error;
    };
    const Case cases[] = {
        {"LoadFont('none.rfn');", heading + "Could not load font 'none.rfn'"},
        {"LoadFont('/etc/passwd');", heading + "Invalid filename: '/etc/passwd'"},
        {"LoadFont();", heading + "LoadFont called with less than 1 parameters"},
        {"LoadWindowStyle('none.rws');", heading + "Could not load windowstyle 'none.rws'"},
        {"LoadWindowStyle('../../x.rws');", heading + "Invalid filename: '../../x.rws'"},
        {"LoadFont('small.rfn').save('/x.rfn');", heading + "Invalid path: '/x.rfn'"},
        {"LoadFont('small.rfn').drawText(0, 0);", heading + "vqFontDrawText called with less than 3 parameters"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        // Only the start is compared, so whatever text the host adds after the message does not
        // matter.
        EXPECT_EQ(Run(test.script).substr(0, test.error.size()), test.error);
    }
}

}  // namespace
