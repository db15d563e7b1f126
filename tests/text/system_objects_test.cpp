// The real engine loading the system objects named by system/system.ini.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/engine_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine as a child process in its own EngineDirectory and judges it by exit code,
// captured streams and files on disk. The first test leaves the folder as it comes and expects
// neither stream to mention "system". The second replaces system/system.ini once per case, with a
// key left out or wrong, and expects exit code 1 and the matching message on the error stream.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SystemObjectsTest, TheShippedSystemFolderIsComplete) {
    EngineDirectory engine;
    ProcessResult result = engine.Run({"-game", "none"});
    EXPECT_FALSE(Contains(result.err, "system")) << result.err;
    EXPECT_FALSE(Contains(result.out, "system")) << result.out;
    for (const char* name : {"system.ini", "system.rfn", "system.rws", "arrow.png", "up_arrow.png", "down_arrow.png",
                             "system-font-license.txt"}) {
        EXPECT_TRUE(engine.Exists(std::string("system/") + name)) << name;
    }
}

TEST(SystemObjectsTest, EachMissingObjectEndsTheProgramWithItsMessage) {
    const std::string complete =
        "Font=system.rfn\nWindowStyle=system.rws\nArrow=arrow.png\nUpArrow=up_arrow.png\nDownArrow=down_arrow.png\n";
    // Cuts a whole line out, from the key to just past its newline. The search takes the first
    // hit, and "Arrow=" is also part of "UpArrow=" and "DownArrow=", so the plain Arrow line has
    // to stay ahead of them in the complete text.
    auto without = [&](const std::string& key) {
        std::string text = complete;
        const size_t start = text.find(key + "=");
        text.erase(start, text.find('\n', start) + 1 - start);
        return text;
    };
    struct Case {
        std::string ini;  // empty: no system.ini at all
        std::string message;
    };
    // A key left out is reported as 'unknown', while a key naming a file that is no font is
    // reported with that file's name.
    const Case cases[] = {
        {without("Arrow"), "Error: Could not load system arrow: 'unknown'"},
        {without("Font"), "Error: Could not load system font: 'unknown'"},
        {without("WindowStyle"), "Error: Could not load system window style: 'unknown'"},
        {without("UpArrow"), "Error: Could not load system up arrow: 'unknown'"},
        {without("DownArrow"), "Error: Could not load system down arrow: 'unknown'"},
        {"Font=system.rws\n", "Error: Could not load system font: 'system.rws'"},
        {"", "Unable to open system.ini"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        EngineDirectory engine;
        // Removed for every case, so that the one with empty text runs with no ini file at all.
        fs::remove(engine.PathOf("system/system.ini"));
        if (!test.ini.empty()) engine.WriteFile("system/system.ini", test.ini);
        ProcessResult result = engine.Run({"-game", "none"});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(Contains(result.err, test.message)) << result.err;
    }
}

}  // namespace
