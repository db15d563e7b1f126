// vx-gl configuration record, and a screen magnified by its scale byte with
// accurate curves.
#include <SDL.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/graphics/surface.h"
#include "tests/vx-gl/vx_test.h"

namespace fs = std::filesystem;

namespace talvek_test {
namespace {

// Feeds hand-made configuration records to the driver's ReadConfig through temporary files and
// checks the result, the messages and the stream position, then checks the record that
// WriteDefaultConfig writes. The scaled tests use the same helper to load a record and then switch
// resolution, because a record's scale reaches the window only at that switch. The driver keeps
// its configuration between tests, so the scaled suite puts the default back when it ends. Whoever
// calls the helper closes the stream, which also deletes the temporary file.
FILE* RecordStream(const std::vector<unsigned char>& bytes) {
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fseek(file, 0, SEEK_END);  // ReadConfig rewinds itself
    return file;
}

struct RecordCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool valid;
    // This text and the next are looked for as substrings, so further output does not fail a case.
    const char* printed;  // on standard output
    const char* warned;  // on standard error
};

class RecordTest : public VxTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTest, ReadsAndAppliesTheRecord) {
    const RecordCase& c = GetParam();
    auto read = VX_EXPORT(ReadConfig);
    ASSERT_NE(read, nullptr);
    FILE* file = RecordStream(c.bytes);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool result = read(file);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.valid);
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    EXPECT_NE(err.find(c.warned), std::string::npos) << err;
    // The stream was handed over standing at its end, so 0 shows that the call itself moved it,
    // even for a record it rejects.
    EXPECT_EQ(std::ftell(file), 0);  // rewound for the caller
    std::fclose(file);
}

// After the four signature bytes come a check byte, the flags and the scale. The check is 7 ^
// flags ^ scale: flags 0 and scale 1 give 6, flags 15 and scale 2 give 10. Flags 2 and scale 1
// would need 4, so the 0 in bad_check_still_applies is wrong, yet the VSync message is still
// expected.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordTest,
    ::testing::Values(RecordCase{"default", {'v', 'x', 'g', 'l', 6, 0, 1}, true, "", ""},
                      RecordCase{"all_flags",
                                 {'v', 'x', 'g', 'l', 7 ^ 15 ^ 2, 15, 2},
                                 true,
                                 "[VX-GL] Entering Fullscreen.\n[VX-GL] Using VSync.\n[VX-GL] Using accurate linear "
                                 "approximations.\n[VX-GL] Using linear interpolation of textures.\n",
                                 ""},
                      RecordCase{"bad_check_still_applies",
                                 {'v', 'x', 'g', 'l', 0, 2, 1},
                                 false,
                                 "[VX-GL] Using VSync.\n",
                                 "[VX-GL] Warning: Checksum bad on config file.\n"},
                      RecordCase{"bad_signature",
                                 {'V', 'X', 'G', 'L', 6, 0, 1},
                                 false,
                                 "",
                                 "[VX-GL] Warning: Signature bad in config file.\n"},
                      RecordCase{"short", {'v', 'x'}, false, "", "[VX-GL] Warning: Signature bad in config file.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VxTest, WriteDefaultConfigWritesTheDefaultRecord) {
    auto write = VX_EXPORT(WriteDefaultConfig);
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    const fs::path path = fs::temp_directory_path() / ("vxgl_default_" + std::to_string(getpid()) + ".cfg");
    ASSERT_TRUE(write(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, (std::vector<char>{'v', 'x', 'g', 'l', 6, 0, 1}));
    fs::remove(path);
    // The folder does not exist, so the file cannot be created and the failure must come back as
    // false.
    EXPECT_FALSE(write("/nonexistent-folder/vxgl.cfg"));
}

// Scale 2 and accurate curves, applied by the next InitVideoDriver (a
// resolution switch): the window doubles, the program keeps screen units.
class ScaledTest : public VxTest {
protected:
    static void SetUpTestSuite() {
        // This function hides the one in VxTest, so the base set-up has to be called by name, and
        // before the driver is used.
        VxTest::SetUpTestSuite();
        FILE* file = RecordStream({'v', 'x', 'g', 'l', 7 ^ 4 ^ 2, 4, 2});
        // The result is kept for a test to assert, and the record must be read before the switch
        // that applies it.
        ok_ = VX_EXPORT(ReadConfig)(file);
        std::fclose(file);
        SwitchResolution(60, 40);
    }
    // Goes back to scale 1 first and then to 64 × 48, since it is the switch that makes the window
    // follow the record.
    static void TearDownTestSuite() {
        FILE* file = RecordStream({'v', 'x', 'g', 'l', 6, 0, 1});
        VX_EXPORT(ReadConfig)(file);
        std::fclose(file);
        SwitchResolution(64, 48);
    }
    static bool ok_;
};
bool ScaledTest::ok_ = false;

TEST_F(ScaledTest, WindowIsMagnifiedAndDrawingStaysInScreenUnits) {
    ASSERT_TRUE(ok_);
    int width = 0, height = 0;
    // The window is 60 × 2 by 40 × 2 pixels, while the clipping rectangle below still reads 60 ×
    // 40.
    SDL_GetWindowSize(TestWindow(), &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);
    std::array<int, 4> clip = {};
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(clip, (std::array<int, 4>{0, 0, 60, 40}));

    Driver().DrawPoint(5, 7, kRed);
    Driver().DrawRectangle(10, 2, 3, 2, kGreen);
    PixelSet expected = {{5, 7}};
    for (int y = 2; y < 4; ++y) {
        for (int x = 10; x < 13; ++x) expected.insert({x, y});
    }
    // The sets must be equal, so one stray or missing pixel fails: the point and the 3 × 2
    // rectangle make 7. The 60 is passed because this screen is narrower than the usual 64.
    EXPECT_EQ(LitPixels(GrabScreen(), 60), expected);

    ResetTestScreen();
    Driver().SetClippingRectangle(20, 10, 4, 3);
    Driver().DrawRectangle(0, 0, 60, 40, kWhite);
    EXPECT_EQ(LitPixels(GrabScreen(), 60), ArtPixels(20, 10, {"####", "####", "####"}));
}

TEST_F(ScaledTest, AccurateCurvesUseMoreVertices) {
    // Radius 3: trunc(3π) = 9 vertices reach round; the fast factor gives 4.
    Driver().DrawFilledCircle(30, 20, 3, kWhite, 0);
    const PixelSet lit = LitPixels(GrabScreen(), 60);
    EXPECT_TRUE(lit.count({30, 20}));
    EXPECT_GT(lit.size(), 12u);
}

}  // namespace
}  // namespace talvek_test
