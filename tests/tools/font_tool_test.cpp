// talvek-font: DejaVu Sans rendered into a bitmap font that the engine's font
// loads, measures and draws.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/font.h"
#include "engine/storage/default_file_system.h"
#include "tests/support/engine_process.h"

namespace fs = std::filesystem;

namespace {

// Puts the staged tool's path in front of args, since RunProcess takes the program from args[0].
ProcessResult RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {StagePath("tools/talvek-font")};
    command.insert(command.end(), args.begin(), args.end());
    return RunProcess(command, {});
}

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontToolTest, TrueTypeFontIsMeasuredAndDrawnByTheEngine) {
    // The process id in the name keeps test runs going on at the same time from writing the same
    // file.
    fs::path out = fs::temp_directory_path() / ("font_tool_" + std::to_string(getpid()) + ".rfn");
    for (int size : {11, 24}) {
        ProcessResult made = RunTool({kDejaVu, "--size", std::to_string(size), "-o", out.string()});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        CFont font;
        ASSERT_TRUE(font.LoadCharacters(GetHostFileSystem(), out.string()));
        EXPECT_GE(font.GetHeight(), size);
        // Leaves room for line spacing above the asked size; with integer division, 11 allows up
        // to 16 and 24 up to 36.
        EXPECT_LE(font.GetHeight(), size * 3 / 2);
        // Four letters each, so a difference in width comes from the glyphs and shows that the
        // font is proportional.
        int wide = font.GetStringWidth("WWWW"), narrow = font.GetStringWidth("iiii");
        EXPECT_GT(wide, narrow);
        EXPECT_GT(narrow, 0);
        EXPECT_EQ(font.GetStringWidth("\x01\x02"), 0);  // control bytes are empty characters

        CSurface canvas(wide + 4, font.GetHeight());
        font.DrawText(0, 0, "WWWW", PixelRGBA{255, 0, 0, 255}, &canvas);
        int covered = 0;
        for (int i = 0; i < canvas.GetWidth() * canvas.GetHeight(); ++i) {
            const PixelRGBA& pixel = canvas.GetPixels()[i];
            // Alpha tells drawn pixels from the untouched canvas. The red mask has no green, so
            // green in a covered pixel would mean that the mask was not applied.
            if (pixel.alpha != 0) {
                ++covered;
                EXPECT_EQ(pixel.green, 0);
            }
        }
        // More covered pixels than the text is wide means more than a single row's worth of ink.
        EXPECT_GT(covered, wide);  // real glyphs, coloured by the mask
    }
    fs::remove(out);
}

// The charset decides which character each byte shows; without -o the font
// is written into the current folder, not beside the TrueType file.
TEST(FontToolTest, CharsetChoosesTheCharacterOfEachByte) {
    fs::path folder = fs::temp_directory_path() / ("font_charset_" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct Case {
        const char* charset;  // nullptr: the default
        bool euro_at_128;     // byte 128 is drawn
        bool e_acute_at_233;  // byte 233 is drawn
    } cases[] = {{nullptr, false, true}, {"latin1", false, true}, {"cp1252", true, true}, {"ascii", false, false}};
    for (const Case& test : cases) {
        // RunProcess takes no working directory, so a shell changes into the folder first; exec
        // then replaces the shell with the tool, whose exit code and output the test sees.
        std::string command = "cd '" + folder.string() + "' && exec '" + StagePath("tools/talvek-font") + "' " +
                              kDejaVu + " --size 12" + (test.charset ? std::string(" --charset ") + test.charset : "");
        ProcessResult made = RunProcess({"/bin/sh", "-c", command}, {});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        // With no --charset the tool must name latin1, which pins the default.
        EXPECT_NE(made.out.find(std::string("characters (") + (test.charset ? test.charset : "latin1") + "): bytes 32-126 ASCII"),
                  std::string::npos) << made.out;
        CFont font;
        // The default name is the font file's stem and the size: DejaVuSans.ttf at 12 gives
        // DejaVuSans-12.rfn.
        ASSERT_TRUE(font.LoadCharacters(GetHostFileSystem(), (folder / "DejaVuSans-12.rfn").string()));
        // A width of 0 marks an empty character. Byte 0x80 is the euro sign in cp1252 but a
        // control code in latin1, while 0xe9 is e acute in both and lies outside ascii.
        EXPECT_EQ(font.GetStringWidth("\x80") > 0, test.euro_at_128) << (test.charset ? test.charset : "default");
        EXPECT_EQ(font.GetStringWidth("\xe9") > 0, test.e_acute_at_233) << (test.charset ? test.charset : "default");
        EXPECT_GT(font.GetStringWidth("A"), 0);
        // Each case writes the same name, so a leftover font could pass for the next case's
        // output.
        fs::remove(folder / "DejaVuSans-12.rfn");
    }
    EXPECT_FALSE(fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-12.rfn"));
    fs::remove_all(folder);
}

// Exit code 2 stands for a missing argument, 1 for one that is present but unusable. /etc/hostname
// covers a file that exists but is no font, as against a path that cannot be opened.
TEST(FontToolTest, RefusesWhatItCannotRender) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* message;
    } cases[] = {
        {{kDejaVu, "--size", "0"}, 1, "--size takes 1 to 512 pixels"},
        {{kDejaVu, "--size", "huge"}, 1, "--size takes 1 to 512 pixels"},
        {{"/nonexistent.ttf", "--size", "11"}, 1, "cannot open '/nonexistent.ttf'"},
        {{"/etc/hostname", "--size", "11"}, 1, "cannot open the font"},
        {{kDejaVu}, 2, "--size PIXELS is missing"},
        {{"--size", "11"}, 2, "name the font file"},
        {{kDejaVu, "--size", "11", "--charset", "klingon"}, 1, "--charset takes latin1, cp1252, ascii, not 'klingon'"},
    };
    for (const Case& test : cases) {
        ProcessResult result = RunTool(test.args);
        EXPECT_EQ(result.exit_code, test.exit_code) << test.message;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.message << " / " << result.err;
    }
}

}  // namespace
