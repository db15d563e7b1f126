// The config program, alone and started by the engine when engine.ini names
// no video driver.
#include "tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so later comparisons with the written file cover every byte, line endings
// included.
std::string ShippedEngineIni() {
    std::ifstream file(std::string(TALVEK_TEST_CONTENT) + "/engine.ini", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ConfigProgramTest, ChoosesThePreferredOrFirstDriver) {
    struct Case {
        std::vector<std::string> drivers;
        std::string chosen;
    };
    // In the first case talvek_gl.so wins although zz.so is listed before it. In the second it is
    // absent, and a.so wins by name order although b.so is listed first.
    const Case cases[] = {
        {{"zz.so", "talvek_gl.so", "notes.txt"}, "talvek_gl.so"},
        {{"b.so", "a.so"}, "a.so"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.chosen);
        EngineDirectory engine;
        engine.SetVideoDrivers(test.drivers);
        // old.so is in neither driver list, so the value has to be replaced, while the unrelated
        // Language=3 has to survive the rewrite.
        engine.WriteFile("engine.ini", "[Video]\nDriver=old.so\n[Main]\nLanguage=3\n");
        ProcessResult result = engine.Run({"--auto"}, {}, "config");
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::string ini = engine.ReadFile("engine.ini");
        EXPECT_TRUE(Contains(ini, "[Video]\nDriver=" + test.chosen + "\n")) << ini;
        EXPECT_TRUE(Contains(ini, "[Main]\nLanguage=3\n")) << ini;
    }
}

TEST(ConfigProgramTest, FirstStartWritesDefaultsAndRunsConfig) {
    EngineDirectory engine;
    engine.SetVideoDrivers({"talvek_gl.so", "vx-gl.so"});
    engine.Remove("engine.ini");
    ProcessResult result = engine.Run({});
    EXPECT_EQ(result.exit_code, 1) << result.err;  // the startup game has no script
    EXPECT_TRUE(Contains(result.err, "Talvek configuration not found.\nTalvek will now run config")) << result.err;
    EXPECT_TRUE(Contains(result.out, "Game: \"startup\"")) << result.out;
    // Holds because the shipped file names talvek_gl.so, the same driver config picks when both
    // are present.
    EXPECT_EQ(engine.ReadFile("engine.ini"), ShippedEngineIni());
}

TEST(ConfigProgramTest, NoDriverToChooseEndsTheStart) {
    EngineDirectory engine;
    engine.SetVideoDrivers({});
    engine.WriteFile("engine.ini", "[Video]\nDriver=\n");
    ProcessResult result = engine.Run({});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(Contains(result.err, "Could not load configuration")) << result.err;
    // The previous test finds this text once a game starts, so its absence shows that the start
    // ended earlier.
    EXPECT_FALSE(Contains(result.out, "Game:"));
    // The first start wrote every key at its default, with no driver.
    std::string defaults = ShippedEngineIni();
    // 19 is the length of "Driver=talvek_gl.so" (7 + 12). If the shipped file stops naming that
    // driver, find returns npos and replace throws, so the test fails here.
    defaults.replace(defaults.find("Driver=talvek_gl.so"), 19, "Driver=");
    EXPECT_EQ(engine.ReadFile("engine.ini"), defaults);
}

}  // namespace
