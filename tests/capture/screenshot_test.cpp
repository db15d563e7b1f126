// Screenshots on real pixels: what lands in the file, where, under which
// name, and what happens when the name or the folder is taken.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/platform/reported_configuration.h"
#include "engine/startup/screenshot.h"
#include "engine/storage/default_file_system.h"
#include "tests/capture/capture_fixture.h"

namespace fs = std::filesystem;
using namespace talvek_test;

namespace {

// The error code overload turns a missing folder into an empty list instead of an exception. The
// order of the entries is unspecified, so callers with several files must not rely on it.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    return files;
}

// A function that returns a value cannot use ASSERT, so after a failed read the surface is still
// returned and the caller's own checks run on it.
CSurface ReadBack(const fs::path& path) {
    CSurface surface;
    EXPECT_TRUE(ReadImageFile(GetHostFileSystem(), path.string(), &surface)) << path;
    return surface;
}

// The fields of std::tm count years from 1900 and months from 0, so 126 and 0 stand for January
// 2026. The names built from it start with "2026.01.05 07.08.09".
std::tm SomeTime() {
    std::tm time = {};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    return time;
}

using ScreenshotTest = CaptureTest;

TEST_F(ScreenshotTest, TheBackBufferLandsTopRowFirstInANewFolder) {
    // Four differently coloured quadrants tell a flipped or mirrored copy.
    const VideoDriverTable& driver = GetVideoDriver();
    driver.DrawRectangle(0, 0, 160, 120, kRed);
    driver.DrawRectangle(160, 0, 160, 120, kGreen);
    driver.DrawRectangle(0, 120, 160, 120, kBlue);
    driver.DrawRectangle(160, 120, 160, 120, kWhite);
    // The screen is grabbed before the shot is taken, to serve as the reference for the comparison
    // of all pixels at the end.
    const std::vector<PixelRGBA> screen = GrabScreen();
    const fs::path shots = folder_ / "screenshots";
    // The folder does not exist yet and has to be set before the shot, which takes no path of its
    // own. Finding a file there also shows that the folder was created.
    SetScreenshotDirectory(shots.string());

    TakeScreenshot();

    const std::vector<fs::path> files = FilesIn(shots);
    ASSERT_EQ(files.size(), 1u);
    // The shot uses the real clock, so only the shape of the name can be checked. The pattern has
    // no room for a copy number, since the folder starts out empty.
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(screenshot \d{4}\.\d\d\.\d\d \d\d\.\d\d\.\d\d\.\d{4}\.png)")))
        << files[0];
    const CSurface shot = ReadBack(files[0]);
    ASSERT_EQ(shot.GetWidth(), 320);
    ASSERT_EQ(shot.GetHeight(), 240);
    // A copy flipped top to bottom would have blue at (10, 10), and one mirrored left to right
    // would have green there.
    EXPECT_EQ(Pack(shot.GetPixel(10, 10)), Pack(kRed));
    EXPECT_EQ(Pack(shot.GetPixel(310, 10)), Pack(kGreen));
    EXPECT_EQ(Pack(shot.GetPixel(10, 230)), Pack(kBlue));
    EXPECT_TRUE(CSurface(320, 240, screen.data()) == shot) << "the file holds exactly the grabbed screen";
}

TEST_F(ScreenshotTest, NamesCarryTheLocalTimeAndACopyNumber) {
    // Milliseconds are padded to four digits, so 42 becomes 0042. Copy 1 adds nothing to the name;
    // from copy 2 on, the number follows in brackets.
    const struct {
        int millisecond;
        int copy;
        const char* expected;
    } cases[] = {
        {0, 1, "screenshot 2026.01.05 07.08.09.0000.png"},
        {999, 1, "screenshot 2026.01.05 07.08.09.0999.png"},
        {42, 2, "screenshot 2026.01.05 07.08.09.0042 (2).png"},
        {42, 12, "screenshot 2026.01.05 07.08.09.0042 (12).png"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ScreenshotFileName(SomeTime(), test.millisecond, test.copy), test.expected);
    }
}

TEST_F(ScreenshotTest, ASecondShotInTheSameMillisecondKeepsTheFirst) {
    // Each picture has 4 × 3 = 12 pixels of one colour. The two colours differ so that reading the
    // files back shows whether the second shot overwrote the first.
    const CSurface red(4, 3, std::vector<PixelRGBA>(12, kRed).data());
    const CSurface blue(4, 3, std::vector<PixelRGBA>(12, kBlue).data());

    // Both calls get the same time and millisecond and so start from the same name. The second has
    // to notice the existing file and move on to copy 2.
    const std::string first = SaveScreenshot(red, folder_.string(), SomeTime(), 42);
    const std::string second = SaveScreenshot(blue, folder_.string(), SomeTime(), 42);

    EXPECT_EQ(fs::path(first).filename(), "screenshot 2026.01.05 07.08.09.0042.png");
    EXPECT_EQ(fs::path(second).filename(), "screenshot 2026.01.05 07.08.09.0042 (2).png");
    EXPECT_TRUE(ReadBack(first) == red);
    EXPECT_TRUE(ReadBack(second) == blue);
}

TEST_F(ScreenshotTest, FailuresAreSilentAndLeaveNothingBehind) {
    const CSurface red(4, 3, std::vector<PixelRGBA>(12, kRed).data());
    // A file where the folder should be: the folder cannot be made.
    std::ofstream(folder_ / "taken") << "not a folder";
    // Failure is reported only through the empty path returned in place of the file's name.
    EXPECT_EQ(SaveScreenshot(red, (folder_ / "taken").string(), SomeTime(), 1), "");
    // An empty picture cannot be written: no empty file stays under its name.
    EXPECT_EQ(SaveScreenshot(CSurface(), (folder_ / "shots").string(), SomeTime(), 1), "");
    // This holds whether the folder was never made or was made and left empty, because FilesIn
    // gives an empty list for both.
    EXPECT_TRUE(FilesIn(folder_ / "shots").empty());
}

}  // namespace
