/*
 * Functions registered with the script host copy what a script produces into three static lists,
 * which the C++ side of a test inspects once Run() has returned and its host is gone. SetUp()
 * empties the lists, so results gather over several runs within one test but do not reach the
 * next. For screen drawings, ScreenCasesScript() builds the script, Run() executes it, and
 * ExpectScreensMatch() repeats the cases through the driver and compares; that order matters, and
 * both calls need the same cases.
 */
#include "tests/graphics-script/script_fixture.h"

#include "engine/graphics/surface_script.h"
#include "engine/script/binding_script.h"
#include "engine/script/script_host.h"
#include "tests/support/collection_count_script.h"

namespace graphics_script_test {

std::string& Reported() {
    static std::string text;
    return text;
}

std::vector<CSurface>& Taken() {
    static std::vector<CSurface> surfaces;
    return surfaces;
}

std::vector<std::vector<PixelRGBA>>& Screens() {
    static std::vector<std::vector<PixelRGBA>> screens;
    return screens;
}

namespace {

bool Report(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    Reported() += text + "\n";
    return call.Done();
}

bool TakeSurface(ScriptCall& call) {
    CSurface* surface;
    if (!ArgToSurface(call, 0, &surface)) return false;
    // The copy freezes the pixels at this call: a script may go on drawing on the surface and take
    // it again.
    Taken().push_back(surface->Clone());
    return call.Done();
}

bool ClearScreen(ScriptCall& call) {
    talvek_test::ResetTestScreen();
    return call.Done();
}

bool GrabScreen(ScriptCall& call) {
    Screens().push_back(talvek_test::GrabScreen());
    return call.Done();
}

const ScriptFunction kTestFunctions[] = {
    {"Report", 1, Report},
    {"TakeSurface", 1, TakeSurface},
    {"ClearScreen", 0, ClearScreen},
    {"GrabScreen", 0, GrabScreen},
};
const ScriptModule kTestModule(kTestFunctions);

std::string DescribeAt(const PixelRGBA* expected, const PixelRGBA* actual, size_t count, int width) {
    // Pixels lie row by row, so on a 64 wide screen index 130 is (2, 2). With no pixels the loop
    // is not entered, so a width of 0 does not become a divisor.
    for (size_t i = 0; i < count; ++i) {
        if (talvek_test::Pack(expected[i]) != talvek_test::Pack(actual[i]))
            return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) + "): expected " +
                   talvek_test::Describe(expected[i]) + ", got " + talvek_test::Describe(actual[i]);
    }
    return "";
}

}  // namespace

const char* const kColorPrelude =
    "var c1 = CreateColor(200, 100, 50, 180), c2 = CreateColor(10, 220, 90),"
    " c3 = CreateColor(90, 30, 250, 60), c4 = CreateColor(255, 255, 255, 128);\n";

void ScriptTest::SetUpTestSuite() {
    DriverTest::SetUpTestSuite();
    RegisterScriptModule(&kTestModule);
    RegisterScriptModule(&talvek_test::kCollectionCountModule);
}

void ScriptTest::SetUp() {
    DriverTest::SetUp();
    Reported().clear();
    Taken().clear();
    Screens().clear();
}

std::string ScriptTest::Run(const std::string& script) {
    ScriptHost host(&folder_.engine());
    return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
}

std::string ScriptTest::Error(const std::string& message, int line) {
    if (!message.empty() && message.back() == '\n') return message + "\n";
    return "Script error in 'test.js', line: " + std::to_string(line) + "\n\n" + message + "\n";
}

std::string ScreenCasesScript(const std::vector<ScreenCase>& cases) {
    std::string script;
    for (const ScreenCase& test : cases)
        script += "ClearScreen(); Rectangle(0, 0, 64, 48, CreateColor(60, 90, 120)); " + std::string(test.call) +
                  ";\nGrabScreen();\n";
    return script;
}

void ExpectScreensMatch(const std::vector<ScreenCase>& cases) {
    // Stops here when the script grabbed too few or too many screens, since Screens()[i] below
    // relies on one per case.
    ASSERT_EQ(Screens().size(), cases.size());
    talvek_test::ResetTestScreen();
    GetVideoDriver().DrawRectangle(0, 0, 64, 48, kBackground);
    const std::vector<PixelRGBA> background = talvek_test::GrabScreen();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].call);
        // Nothing is read back between the background and the drawing: the
        // software rasteriser may round a blend differently across a read.
        talvek_test::ResetTestScreen();
        GetVideoDriver().DrawRectangle(0, 0, 64, 48, kBackground);
        cases[i].native();
        const std::vector<PixelRGBA> expected = talvek_test::GrabScreen();
        // Two sides that both draw nothing would compare equal, so the case must first change the
        // background.
        EXPECT_NE(Difference(background, expected, GetScreenWidth()), "") << "the case draws nothing";
        EXPECT_EQ(Difference(expected, Screens()[i], GetScreenWidth()), "");
    }
}

std::string Difference(const CSurface& expected, const CSurface& actual) {
    // Sizes come first, because the pixel comparison walks both buffers with one count and one
    // width.
    if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight())
        return "size " + std::to_string(actual.GetWidth()) + "x" + std::to_string(actual.GetHeight()) + ", expected " +
               std::to_string(expected.GetWidth()) + "x" + std::to_string(expected.GetHeight());
    if (expected.GetBlendMode() != actual.GetBlendMode()) return "blend mode " + std::to_string(actual.GetBlendMode());
    return DescribeAt(expected.GetPixels(), actual.GetPixels(),
                      static_cast<size_t>(expected.GetWidth()) * expected.GetHeight(), expected.GetWidth());
}

std::string Difference(const std::vector<PixelRGBA>& expected, const std::vector<PixelRGBA>& actual, int width) {
    if (expected.size() != actual.size()) return "sizes differ";
    return DescribeAt(expected.data(), actual.data(), expected.size(), width);
}

}  // namespace graphics_script_test
