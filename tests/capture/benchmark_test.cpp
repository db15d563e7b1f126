// The benchmark's table on real pixels, its results file, and each of its
// tests on the real driver for a moment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "engine/startup/benchmark.h"
#include "tests/capture/capture_fixture.h"

using namespace talvek_test;

namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;

// Every character a solid white 3 × 5 block, the space a transparent one:
// each drawn text is a white run whose ends are easy to find.
bool MakeBlockFont(CFont* font) {
    std::vector<CSurface> characters;
    // The position in the vector is the character code, so all 128 entries are filled in order,
    // including codes no test draws.
    for (int c = 0; c < 128; ++c) {
        // The transparent space lets the cleared background show through, which is what makes the
        // gap after the dots testable.
        const PixelRGBA color = c == ' ' ? PixelRGBA{0, 0, 0, 0} : kWhite;
        characters.emplace_back(kGlyphWidth, kGlyphHeight,
                                std::vector<PixelRGBA>(kGlyphWidth * kGlyphHeight, color).data());
    }
    font->SetCharacters(std::move(characters));
    return font->Initialize();
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using DriverBenchmarkTest = CaptureTest;

TEST_F(DriverBenchmarkTest, TheTableShowsNamesDotsAndCountsEndingAtX180) {
    CFont font;
    ASSERT_TRUE(MakeBlockFont(&font));
    GetVideoDriver().DrawRectangle(0, 0, 320, 240, kRed);  // must be cleared away
    // The counts differ in width on purpose. If row 1 drew its 123, the three digits would cover x
    // 171 to 179, so a black pixel at 179 shows that the count was held back.
    const std::vector<BenchmarkRow> rows = {{"AB", 7}, {"CD", 123}, {"EF", 5}};

    DrawBenchmarkTable(font, rows, 2, 1, true);

    // Row n covers y from 5n to 5n + 4, and its middle is 5n + 2. The probes therefore read y 2, 7
    // and 12, and 107 for the prompt in row 21.
    const int row0 = 2;                    // middle of row 0
    const int row1 = kGlyphHeight + 2;     // middle of row 1
    const int row2 = 2 * kGlyphHeight + 2;
    const int prompt = 21 * kGlyphHeight + 2;
    // With glyphs three pixels wide, "AB" covers x 0 to 5, the three dots 6 to 14 and the blank 15
    // to 17. The count is aligned to the right: the single digit 7 covers 177 to 179, so 176 and
    // 180 must both be black.
    const struct {
        int x, y;
        PixelRGBA expected;
        const char* what;
    } probes[] = {
        {0, row0, kWhite, "name at x 0"},
        {14, row0, kWhite, "last dot of \"... \" right after the name"},
        {15, row0, kBlack, "the blank after the dots"},
        {177, row0, kWhite, "first column of the count"},
        {179, row0, kWhite, "the count ends at x 180"},
        {180, row0, kBlack, "nothing right of x 180"},
        {176, row0, kBlack, "a one-digit count is three pixels wide"},
        {0, row1, kWhite, "the running row shows its name"},
        {179, row1, kBlack, "the running row shows no count"},
        {0, row2, kBlack, "rows not yet reached are not shown"},
        {0, prompt, kWhite, "the prompt in row 21"},
        {300, 200, kBlack, "the rest is opaque black"},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(Describe(ScreenPixel(probe.x, probe.y)), Describe(probe.expected))
            << probe.what << " at (" << probe.x << ", " << probe.y << ")";
    }
}

TEST_F(DriverBenchmarkTest, ResultLinesAreNamePaddedDotsAndATenDigitCount) {
    // The names have 6, 20, 25 and 11 characters: shorter ones are padded to 20, and the one of 25
    // is neither cut nor padded. The last count fills all ten digits. Three dots, a blank and the
    // count add 14, so the lines are 34, 34, 39 and 34 characters long.
    const std::vector<BenchmarkRow> rows = {
        {"Points", 197480},
        {"exactly twenty chars", 0},
        {"test_BlitImageBlackScreen", 11834},
        {"ClearScreen", 2147483647},
    };
    const std::filesystem::path path = folder_ / "results.txt";
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the results are written. Appending to it would leave this line in front of the four
    // expected ones.
    std::ofstream(path) << "an older and much longer file that must be replaced whole\n";

    ASSERT_TRUE(WriteBenchmarkResults(path.string(), rows));

    EXPECT_EQ(ReadWhole(path),
              "Points              ...     197480\n"
              "exactly twenty chars...          0\n"
              "test_BlitImageBlackScreen...      11834\n"
              "ClearScreen         ... 2147483647\n");
}

TEST_F(DriverBenchmarkTest, AResultsFileThatCannotBeCreatedIsReportedAndNotMade) {
    // The folder "missing" is never made, so opening the file must fail. The writer is expected to
    // return false and not to create the folder itself.
    const std::filesystem::path path = folder_ / "missing" / "results.txt";
    EXPECT_FALSE(WriteBenchmarkResults(path.string(), {{"Points", 1}}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DriverBenchmarkTest, EveryTestRepeatsItsOperationOnTheRealDriver) {
    ASSERT_EQ(BenchmarkTests().size(), 20u);
    for (const BenchmarkTest& test : BenchmarkTests()) {
        // A failed expectation here does not stop the loop, so one run names every test that
        // reports no repetitions.
        EXPECT_GT(test.run(3), 0) << test.name;
    }
    // The driver still works afterwards: nothing was left locked or broken.
    talvek_test::ResetTestScreen();
    GetVideoDriver().DrawRectangle(0, 0, 8, 8, kGreen);
    EXPECT_EQ(Describe(ScreenPixel(4, 4)), Describe(kGreen));
}

}  // namespace
