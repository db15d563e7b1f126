// The real program refuses a driver that lacks exports and stops at start-up.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway engine folder with one driver and an engine.ini that selects it, runs the
// real program on it as a child process, and judges the run by its output and exit status. The
// folder is removed before the results are checked, so a failed expectation leaves nothing behind.
TEST(VideoStartupTest, DriverWithMissingExportStopsStartUp) {
    std::string pattern = (fs::temp_directory_path() / "talvek_startup_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path engine_dir = pattern;
    fs::create_directories(engine_dir / "system" / "video");
    fs::copy_file(fs::path(FAKE_ENGINE_DIR) / "system" / "video" / "fake_driver_incomplete.so",
                  engine_dir / "system" / "video" / "fake_driver_incomplete.so");
    std::ofstream(engine_dir / "engine.ini") << "[Video]\nDriver=fake_driver_incomplete.so\n";

    // 2>&1 sends standard error down the same pipe, so a message is found whichever stream it was
    // written to.
    const std::string command = "TALVEK_DIRECTORY='" + engine_dir.string() + "' SDL_VIDEODRIVER=offscreen '" +
                                ENGINE_PROGRAM + "' 2>&1";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof(buffer), program)) output.append(buffer, n);
    const int status = pclose(program);
    fs::remove_all(engine_dir);

    EXPECT_NE(output.find("Could not get entry point GetProcAddress(GraphicsDriver, \"FlipScreen\")\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Couldn't get all entry points\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Error: Could not initialize video subsystem"), std::string::npos) << output;
    // A program killed by a signal has no exit code, so a crash fails here instead of passing as a
    // non-zero status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
