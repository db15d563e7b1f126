/*
 * Checks that reading engine.ini both fills an EngineConfig and rewrites the file on disk in its
 * normal form. Each test puts a file, or none, into a fresh temporary folder, calls
 * ReadEngineConfig on it, and then looks at the struct, the bytes left behind, or both. The
 * shipped engine.ini is loaded before each test and serves as the expected text and as the base to
 * which odd values are added.
 */
#include "engine/startup/engine_config.h"

#include "engine/devices/key_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class EngineConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-ini-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so folder_ may only be taken
        // from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/engine.ini";
        shipped_ = ReadWhole(std::string(TALVEK_TEST_CONTENT) + "/engine.ini");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadEngineConfig opens the file. Earlier content is replaced.
    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    std::string folder_;
    std::string path_;
    std::string shipped_;
};

TEST_F(EngineConfigTest, ShippedFileIsWrittenBackUnchanged) {
    Write(shipped_);
    EngineConfig config;
    ASSERT_TRUE(ReadEngineConfig(path_, &config));
    EXPECT_EQ(config.video_driver, "talvek_gl.so");
    // Reading also writes, so this comparison catches a change in key order, spacing or line
    // endings.
    EXPECT_EQ(ReadWhole(path_), shipped_);
}

TEST_F(EngineConfigTest, MissingFileGetsEveryDefault) {
    EngineConfig config;
    ASSERT_TRUE(ReadEngineConfig(path_, &config));
    std::string defaults = shipped_;
    // The defaults differ from the shipped file only in the driver, which is empty. A changed
    // default therefore needs the same change in the shipped file. The 19 characters replaced are
    // the whole "Driver=talvek_gl.so".
    defaults.replace(defaults.find("Driver=talvek_gl.so"), 19, "Driver=");
    EXPECT_EQ(ReadWhole(path_), defaults);
    EXPECT_EQ(config.audio_driver, "directsound");
    EXPECT_EQ(config.players[3].keys[PLAYER_KEY_SLOT_UP], "KEY_NUM_8");
}

TEST_F(EngineConfigTest, ValuesAreLimitedAndTheFileRewritten) {
    // section_and_line goes to the end of the shipped text with its own header, so the section
    // appears twice in the input. what only labels failures.
    struct Case {
        const char* what;
        std::string section_and_line;  // inserted after the section header
        std::function<bool(const EngineConfig&)> check;
        std::string in_file;      // must be in the rewritten file
        std::string not_in_file;  // must not be
    };
    const std::string long_name(30, 'K');
    // Bad values are handled in different ways. An unknown key name stays as text but has the code
    // -1, whereas an empty or 30-character name gives way to the default. Timer=0 becomes 1000,
    // but FrameRate=-3 becomes 1, and Joypad=-7 becomes -1, meaning no pad. The newline in
    // "KeyUp=KEY_UP\n" matters, since without it the text would also match the start of
    // KEY_UPARROW. The blank line after Driver shows that no other key follows it in [Video].
    const Case cases[] = {
        {"unknown key name kept but no key", "[Player1]\nKeyUp=KEY_UPARROW\n",
         [](const EngineConfig& c) { return KeyNameToCode(c.players[0].keys[PLAYER_KEY_SLOT_UP].c_str()) == -1; },
         "KeyUp=KEY_UPARROW\n", "KeyUp=KEY_UP\n"},
        {"30-character key name ignored", "[Player1]\nKeyUp=" + long_name + "\n",
         [](const EngineConfig& c) { return c.players[0].keys[PLAYER_KEY_SLOT_UP] == "KEY_UP"; },
         "KeyUp=KEY_UP\n", long_name},
        {"empty key name ignored", "[Player2]\nKeyA=\n",
         [](const EngineConfig& c) { return c.players[1].keys[PLAYER_KEY_SLOT_A] == "KEY_F"; }, "KeyA=KEY_F\n", ""},
        {"capture mode outside 0-2", "[VideoCapture]\nMode=7\n",
         [](const EngineConfig& c) { return c.capture_mode == 0; }, "Mode=0\n", "Mode=7"},
        {"capture mode 2 kept", "[VideoCapture]\nMode=2\n",
         [](const EngineConfig& c) { return c.capture_mode == 2; }, "Mode=2\n", ""},
        {"timer and frame rate made positive", "[VideoCapture]\nTimer=0\nFrameRate=-3\n",
         [](const EngineConfig& c) { return c.capture_timer == 1000 && c.capture_frame_rate == 1; },
         "FrameRate=1\n", "Timer=0"},
        {"extra keys and sections dropped", "[Video]\nExtra=1\n[Junk]\nA=1\n",
         [](const EngineConfig& c) { return c.video_driver == "talvek_gl.so"; }, "[Video]\nDriver=talvek_gl.so\n\n",
         "Extra"},
        {"a player's pad", "[Player2]\nJoypad=0\n",
         [](const EngineConfig& c) { return c.players[1].joypad == 0 && c.players[2].joypad == 2; }, "Joypad=0\n", ""},
        {"no pad for a player", "[Player3]\nJoypad=-7\n",
         [](const EngineConfig& c) { return c.players[2].joypad == -1; }, "Joypad=-1\n", "Joypad=-7"},
        {"raw joystick layout", "[Joystick]\nLayout=raw\n",
         [](const EngineConfig& c) { return c.joystick_layout == "raw"; }, "Layout=raw\n", ""},
        {"unknown joystick layout", "[Joystick]\nLayout=sideways\n",
         [](const EngineConfig& c) { return c.joystick_layout == "standard"; }, "Layout=standard\n", "sideways"},
        {"booleans are numbers", "[Network]\nAllowNetworking=true\n",
         [](const EngineConfig& c) { return !c.allow_networking; }, "AllowNetworking=0\n", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A later line replaces the shipped value of the same key.
        Write(shipped_ + test.section_and_line);
        EngineConfig config;
        ASSERT_TRUE(ReadEngineConfig(path_, &config));
        EXPECT_TRUE(test.check(config));
        std::string rewritten = ReadWhole(path_);
        EXPECT_NE(rewritten.find(test.in_file), std::string::npos) << rewritten;
        // An empty string is found at position 0 of any text, so cases with nothing to exclude
        // must skip this check.
        if (!test.not_in_file.empty()) {
            EXPECT_EQ(rewritten.find(test.not_in_file), std::string::npos) << rewritten;
        }
    }
}

}  // namespace
