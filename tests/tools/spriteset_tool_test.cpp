// talvek-spriteset: a sheet made by the test becomes a spriteset the engine's
// reader loads with the right directions, frames, delays, base and pixels;
// exported again, its sheet and manifest give back the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/image_file.h"
#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/support/engine_process.h"

namespace fs = std::filesystem;

namespace {

// The arguments follow the staged tool's path in one command line, so each test sees what a user
// would: the exit code and the text on the error stream.
ProcessResult RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {StagePath("tools/talvek-spriteset")};
    command.insert(command.end(), args.begin(), args.end());
    return RunProcess(command, {});
}

// Binary mode keeps every byte as it is on disk, which the comparison of two .rss files needs. A
// file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Only red tells the shades apart: 1 gives 40, 2 gives 80, 3 gives 120. Values up to 6 fit the
// byte; 7 would make 280 and wrap to 24.
PixelRGBA Shade(int which) { return PixelRGBA{static_cast<uint8_t>(40 * which), 100, 200, 255}; }

// Two rows of three 4x3 cells: A B A, and C followed by two empty cells.
CSurface MakeSheet() {
    // Three columns of 4 pixels by two rows of 3 pixels.
    CSurface sheet(12, 6);
    // 1, 2 and 3 stand for A, B and C; 0 marks a cell that is never written and keeps the pixels
    // of a new surface.
    const int cells[2][3] = {{1, 2, 1}, {3, 0, 0}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    if (cells[row][column] != 0)
                        sheet.GetPixels()[(row * 3 + y) * 12 + column * 4 + x] =
                            x == y ? PixelRGBA{0, 0, 0, 255} : Shade(cells[row][column]);
    return sheet;
}

class SpritesetToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("spriteset_tool_" + std::to_string(getpid()));
        fs::create_directories(folder);
        // A fatal failure here makes gtest skip the test body, while TearDown still removes the
        // folder.
        ASSERT_TRUE(WriteImageFile(MakeSheet(), (folder / "hero.png").string()));
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SpritesetToolTest, SheetBecomesASpritesetAndComesBack) {
    // The command below has no -o: the spriteset is expected beside the sheet, under the sheet's
    // name.
    fs::path rss = folder / "hero.rss";
    ProcessResult made = RunTool({(folder / "hero.png").string(), "--frame", "4x3", "--directions", "north,south",
                                  "--delay", "5", "--base", "1,1,2,2"});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Load(GetHostFileSystem(), rss.c_str()));
    EXPECT_EQ(spriteset.GetFrameWidth(), 4);
    EXPECT_EQ(spriteset.GetFrameHeight(), 3);
    EXPECT_EQ(spriteset.GetNumImages(), 3);  // A, B and C; the repeated A is shared
    ASSERT_EQ(spriteset.GetNumDirections(), 2);
    EXPECT_EQ(spriteset.GetDirectionName(0), "north");
    EXPECT_EQ(spriteset.GetDirectionName(1), "south");
    EXPECT_EQ(spriteset.GetNumFrames(0), 3);
    EXPECT_EQ(spriteset.GetNumFrames(1), 1);  // the empty cells are not frames
    // Images are numbered by first appearance, row by row: A is 0, B is 1, the second A is 0 again
    // and C is 2.
    EXPECT_EQ(spriteset.GetFrameIndex(0, 0), 0);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 1), 1);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 2), 0);
    EXPECT_EQ(spriteset.GetFrameIndex(1, 0), 2);
    EXPECT_EQ(spriteset.GetFrameDelay(0, 1), 5);
    EXPECT_EQ(spriteset.GetBase().x1, 1);
    EXPECT_EQ(spriteset.GetBase().y2, 2);
    // One pixel beside C's diagonal and one on it: together they show that image 2 is C and that
    // its rows are in place.
    EXPECT_EQ(spriteset.GetImage(2).GetPixel(1, 0), Shade(3));
    EXPECT_EQ(spriteset.GetImage(2).GetPixel(1, 1), (PixelRGBA{0, 0, 0, 255}));

    // Only the image is named; the manifest is expected next to it with the extension .txt.
    ProcessResult exported = RunTool({"--export", rss.string(), "-o", (folder / "back.png").string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // A direction line holds one delay per frame, so north has three and south one: the empty
    // cells do not come back as frames.
    EXPECT_EQ(Read(folder / "back.txt"), "frame 4x3\nbase 1 1 2 2\ndirection north 5 5 5\ndirection south 5\n");
    // The manifest replaces --frame, --directions, --delay and --base. The separate output name
    // keeps hero.rss intact for the comparison below.
    ProcessResult again = RunTool({(folder / "back.png").string(), "--manifest", (folder / "back.txt").string(), "-o",
                                   (folder / "again.rss").string()});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(Read(folder / "again.rss"), Read(rss));
}

TEST_F(SpritesetToolTest, RefusesBadLayoutsWithAMessage) {
    const std::string sheet = (folder / "hero.png").string();
    fs::path manifest = folder / "bad.txt";
    // The temporary stream closes at the end of this statement, so the manifest is complete before
    // the tool reads it. Its second line is the one the tool must name.
    std::ofstream(manifest) << "frame 4x3\nspeed 9\n";
    // 65536 different 1x1 frames: one more than a spriteset can count. It
    // is told at once, not after comparing every frame with every other.
    CSurface many(256, 256);
    // The low byte of i goes to red and the high byte to green, so no two pixels match: i = 300
    // gives red 44, green 1.
    for (int i = 0; i < 256 * 256; ++i)
        many.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 255};
    ASSERT_TRUE(WriteImageFile(many, (folder / "many.png").string()));
    // 256 names, d0 to d255, match the 256 rows of 1x1 cells, so the layout is valid and only the
    // number of frames can be refused.
    std::string names = "d0";
    for (int row = 1; row < 256; ++row) names += ",d" + std::to_string(row);
    // The message is a fragment that must occur somewhere in the tool's error output, not the
    // whole of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{sheet, "--frame", "5x3", "--directions", "north"}, "is not a whole number of 5x3 cells"},
        {{sheet, "--frame", "4x3", "--directions", "a,b,c"}, "3 directions but the sheet has 2 rows"},
        {{sheet, "--frame", "4x3", "--directions", "a", "--frames", "4"}, "has 4 frames; the sheet has 3 columns"},
        {{sheet, "--frame", "0x3", "--directions", "a"}, "--frame 0x3"},
        {{sheet, "--frame", "4x3", "--directions", "a", "--base", "1,2"}, "--base takes X1,Y1,X2,Y2"},
        {{sheet, "--frame", "4x3", "--directions", "a", "--base", "0,0,4,2"},
         "the base 0,0,4,2 lies outside the frame: in a 4x3 frame X1 and X2 take 0 to 3, Y1 and Y2 0 to 2 (the base "
         "includes its right and bottom pixels)"},
        {{sheet, "--frame", "4x3", "--directions", "a", "--base", "2,0,1,2"}, "X1 <= X2 and Y1 <= Y2"},
        {{sheet, "--manifest", manifest.string()}, "line 2: expected"},
        {{(folder / "none.png").string(), "--frame", "4x3", "--directions", "a"}, "cannot open"},
        {{"--export", manifest.string()}, "is not a spriteset"},
        {{(folder / "many.png").string(), "--frame", "1x1", "--directions", names, "--frames", "256"},
         "the sheet has more than 65535 different frames"},
    };
    for (const Case& test : cases) {
        ProcessResult result = RunTool(test.args);
        // EXPECT lets the remaining cases run after one fails; the message tells which one it was.
        EXPECT_EQ(result.exit_code, 1) << test.message;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.message << " / " << result.err;
    }
    // The cases give no -o, so an output made from hero.png would have this name. One check after
    // the loop covers them all.
    EXPECT_FALSE(fs::exists(folder / "hero.rss"));
}

// A missing option is named, and a direction the map engine never chooses is
// made but warned about.
TEST_F(SpritesetToolTest, NamesWhatIsMissingAndWarnsAboutUnchosenDirections) {
    const std::string sheet = (folder / "hero.png").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{sheet}, "give --frame WxH and --directions NAME,... (or --manifest)"},
        {{sheet, "--frame", "4x3"}, "--directions NAME,NAME,... is missing"},
        {{sheet, "--directions", "north"}, "--frame WxH is missing"},
        {{"--frame", "4x3", "--directions", "north"}, "name the sprite sheet"},
    };
    for (const Case& test : cases) {
        ProcessResult result = RunTool(test.args);
        // An incomplete command line exits with 2, while a layout or file that is refused exits
        // with 1 in the test above.
        EXPECT_EQ(result.exit_code, 2) << test.message;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.message << " / " << result.err;
    }
    ProcessResult made = RunTool({sheet, "--frame", "4x3", "--directions", "up,south", "-o", (folder / "up.rss").string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // The warning goes to the error stream although the exit code is 0, so a caller cannot learn
    // of it from the code alone.
    EXPECT_NE(made.err.find("warning: the map engine never turns a person to 'up'"), std::string::npos) << made.err;
    // The quotes belong to the search: they match a direction named as in the warning, so 'south'
    // must not be warned about.
    EXPECT_EQ(made.err.find("'south'"), std::string::npos) << made.err;
    EXPECT_TRUE(fs::exists(folder / "up.rss"));
}

}  // namespace
