// The folder watch of developer mode: what it reports of the files a game
// folder's author writes, and what it leaves out (the engine's own saves,
// scratch files of editors and of the engine).
#include "engine/platform/file_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/storage/replacing_file.h"

namespace fs = std::filesystem;

namespace {

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvek-watch-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ + "/scripts");
        fs::create_directories(root_ + "/logs");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& text = "x") const {
        std::ofstream(root_ + "/" + name, std::ios::binary) << text;
    }
    std::vector<std::string> Changes(FileWatcher& watcher) const {
        std::vector<std::string> changes = watcher.TakeChanges();
        std::sort(changes.begin(), changes.end());
        changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
        return changes;
    }

    std::string root_;
};

TEST_F(FileWatcherTest, ReportsWhatTheAuthorWritesAndNothingElse) {
    FileWatcher watcher;
    ASSERT_TRUE(watcher.Start(root_, {"logs"}));
    EXPECT_TRUE(watcher.TakeChanges().empty());

    Write("scripts/main.js");
    Write("game.gdf");
    Write("logs/console.log");                                    // a folder left out
    Write("scripts/.main.js.swp");                                // editors' scratch files
    Write("scripts/main.js~");
    Write("scripts/4913");
    EXPECT_EQ(Changes(watcher), (std::vector<std::string>{"game.gdf", "scripts/main.js"}));

    // A file the engine itself saves (a temporary file renamed over it).
    bool in_place = false;
    std::unique_ptr<ReplacingFile> saved(ReplacingFile::Open(root_ + "/scripts/saved.txt", &in_place));
    ASSERT_NE(saved, nullptr);
    saved->Write("abc", 3);
    ASSERT_TRUE(saved->Commit());
    EXPECT_EQ(Changes(watcher), std::vector<std::string>{});

    // A folder made later is watched, with the files it came with.
    fs::create_directories(root_ + "/maps/inner");
    Write("maps/inner/a.rmp");
    std::vector<std::string> changes = Changes(watcher);
    EXPECT_NE(std::find(changes.begin(), changes.end(), "maps/inner/a.rmp"), changes.end());
    Write("maps/inner/a.rmp", "again");
    EXPECT_EQ(Changes(watcher), std::vector<std::string>{"maps/inner/a.rmp"});

    fs::remove(root_ + "/game.gdf");
    EXPECT_EQ(Changes(watcher), std::vector<std::string>{"game.gdf"});
}

}  // namespace
