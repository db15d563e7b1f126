// A process killed while it saves a settings file must leave the file either
// as it was or as it was to become, never cut short.
#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The version word is in all 20000 values, so a file mixing old and new entries matches neither
// text. The size makes a save last long enough to be interrupted.
ConfigFile LargeConfig(const std::string& version) {
    ConfigFile config;
    for (int i = 0; i < 20000; ++i) {
        config.WriteString("Save" + std::to_string(i % 7), "entry" + std::to_string(i),
                           version + " value of entry " + std::to_string(i));
    }
    return config;
}

TEST(AtomicSaveTest, KilledWhileSavingLeavesOldOrNewFile) {
    std::string pattern = (fs::temp_directory_path() / "talvek-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/game.sav";
    const ConfigFile old_config = LargeConfig("old");
    const ConfigFile new_config = LargeConfig("new");
    const std::string old_text = old_config.ToText();
    const std::string new_text = new_config.ToText();
    ASSERT_TRUE(old_config.Save(GetHostFileSystem(), path));

    std::mt19937 random(12345);
    // Delays from 0.5 to 40 ms let the kill land at different points of a save. The fixed seed
    // repeats the same delays in each run.
    std::uniform_int_distribution<int> delay_us(500, 40000);
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves new and old in turn and never leaves this loop, so it cannot go on
            // into the test's own code.
            for (bool flip = false;; flip = !flip) (flip ? old_config : new_config).Save(GetHostFileSystem(), path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read.
        waitpid(child, &status, 0);

        ConfigFile loaded;
        ASSERT_TRUE(loaded.Load(GetHostFileSystem(), path));
        std::string text = loaded.ToText();
        // Comparing inside ASSERT_TRUE keeps two huge texts out of a failure message.
        ASSERT_TRUE(text == old_text || text == new_text) << "round " << round << ": " << text.size() << " bytes";
    }
    fs::remove_all(pattern);
}

}  // namespace
