// Screenshots and the driver benchmark in runs of the real staged engine with
// fed input: F12 during a game on the talvek_gl driver, and "-benchmark" on a
// stand-in driver that returns at once (so that the run takes the twenty
// seconds of its tests and no longer).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/storage/default_file_system.h"
#include "tests/support/engine_process.h"
#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Screenshots(const std::string& engine_directory) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(engine_directory + "/screenshots", error)) {
        files.push_back(entry.path());
    }
    return files;
}

struct CaptureCase {
    const char* name;
    std::string video_capture;  // the [VideoCapture] lines of engine.ini
    size_t min_files;
    size_t max_files;
};

void PrintTo(const CaptureCase& test, std::ostream* out) { *out << test.name; }

class ScreenshotRunTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ScreenshotRunTest, F12DuringAGameWritesTheFramesAsPng) {
    const CaptureCase& test = GetParam();
    EngineRun engine({"flipping"});
    std::ofstream(engine.path() + "/engine.ini")
        << "[Video]\nDriver=talvek_gl.so\n\n[VideoCapture]\n" << test.video_capture;

    // The game flips for three seconds and then ends by itself.
    EngineRunResult result = engine.Run({"-game", "flipping"}, "500 press KEY_F12\n20000 close\n");

    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<fs::path> files = Screenshots(engine.path());
    EXPECT_GE(files.size(), test.min_files);
    EXPECT_LE(files.size(), test.max_files);
    for (const fs::path& file : files) {
        EXPECT_EQ(file.extension(), ".png") << file;
        CSurface shot;
        ASSERT_TRUE(ReadImageFile(GetHostFileSystem(), file.string(), &shot)) << file;
        ASSERT_EQ(shot.GetWidth(), 320);
        ASSERT_EQ(shot.GetHeight(), 240);
        const PixelRGBA pixel = shot.GetPixel(160, 120);
        EXPECT_EQ(std::vector<int>({pixel.red, pixel.green, pixel.blue, pixel.alpha}),
                  std::vector<int>({0, 128, 255, 255}))
            << "the frame the game drew, taken before it was shown";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenshotRunTest,
    ::testing::Values(CaptureCase{"SingleShotTakesExactlyOneFile", "Mode=0\n", 1, 1},
                      // Every frame for 300 ms: several shots, none of them lost
                      // to another taken in the same millisecond.
                      CaptureCase{"TimedSeriesTakesSeveralFiles", "Mode=1\nTimer=300\nFrameRate=1\n", 2, 100000}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// The benchmark's table, in order, with the lengths of its lines.
const char* const kTestNames[] = {
    "BlitImage (empty)", "BlitImage (filled)", "BlitImage (random)", "BlitImageMask", "TransformBlit",
    "DirectBlit", "DirectTransformBlit", "Points", "Lines", "Gradient Lines", "Triangles", "Gradient Triangles",
    "Rectangles", "Gradient Rectangles", "GrabImage", "DirectGrab", "ClearScreen", "ClearScreenMemset",
    "test_BlitImageBlackScreen", "FlipScreen",
};

// An engine directory whose engine.ini names a stand-in driver.
class BenchmarkRun {
public:
    explicit BenchmarkRun(const std::string& driver_path) {
        directory_.SetVideoDrivers({});
        const std::string name = fs::path(driver_path).filename().string();
        fs::create_symlink(driver_path, directory_.PathOf("system/video/" + name));
        directory_.WriteFile("engine.ini", "[Video]\nDriver=" + name + "\n");
    }
    ProcessResult Run(const std::string& feed) const {
        directory_.WriteFile("input.txt", feed);
        return directory_.Run({"-benchmark"}, {{"TALVEK_INPUT", directory_.PathOf("input.txt")}});
    }
    const EngineDirectory& directory() const { return directory_; }

private:
    EngineDirectory directory_;
};

TEST(BenchmarkRunTest, AKeyEndsTheTableAndResultsTxtHoldsTwentyLines) {
    BenchmarkRun run(INSTANT_DRIVER);
    // Pressed while the tests run: the key waits in the queue for the end.
    ProcessResult result = run.Run("500 press KEY_ENTER\n50000 close\n");

    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Game:"), std::string::npos) << "no game runs after the benchmark\n" << result.out;
    ASSERT_TRUE(run.directory().Exists("results.txt")) << result.out << result.err;
    std::istringstream lines(run.directory().ReadFile("results.txt"));
    std::string line;
    size_t index = 0;
    for (; std::getline(lines, line); ++index) {
        ASSERT_LT(index, std::size(kTestNames)) << "extra line: " << line;
        const std::string name = kTestNames[index];
        const size_t expected_length = std::max<size_t>(name.size(), 20) + 14;
        ASSERT_EQ(line.size(), expected_length) << line;
        EXPECT_EQ(line.substr(0, name.size()), name);
        EXPECT_EQ(line.substr(name.size(), expected_length - 14 - name.size()),
                  std::string(expected_length - 14 - name.size(), ' '));
        EXPECT_EQ(line.substr(expected_length - 14, 4), "... ") << line;
        const std::string count = line.substr(expected_length - 10);
        const size_t digits = count.find_first_not_of(' ');
        ASSERT_NE(digits, std::string::npos) << line;
        EXPECT_EQ(count.substr(digits).find_first_not_of("0123456789"), std::string::npos) << line;
        EXPECT_GT(std::stol(count), 0) << line;
    }
    EXPECT_EQ(index, std::size(kTestNames));
}

TEST(BenchmarkRunTest, WithoutAKeyTheTableStaysAndNothingIsWritten) {
    BenchmarkRun run(INSTANT_DRIVER);
    // Closing the window ends the program while the table waits (or, on a
    // slow machine, while the tests still run): no results either way.
    ProcessResult result = run.Run("24000 close\n");

    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_FALSE(run.directory().Exists("results.txt"));
}

TEST(BenchmarkRunTest, WithoutAFontTheBenchmarkEndsAtOnceAndRunsNoGame) {
    BenchmarkRun run(INSTANT_DRIVER_NO_IMAGES);
    // Were the tests run anyway, this key would let results.txt be written.
    ProcessResult result = run.Run("500 press KEY_ENTER\n40000 close\n");

    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_FALSE(run.directory().Exists("results.txt"));
    EXPECT_EQ(result.out.find("Game:"), std::string::npos) << result.out;
}

}  // namespace
