// Files written below a folder through the openat chain: folders are made on
// the way, and a symbolic link in the folder, there before or put there while
// the file is written, never carries the write outside.
#include "engine/storage/folder_bound_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class FolderBoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-bound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "folder";
        outside_ = root_ / "outside";
        fs::create_directories(folder_);
        fs::create_directories(outside_);
        std::ofstream(outside_ / "victim.txt") << "mine";
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_, folder_, outside_;
};

TEST_F(FolderBoundFileTest, WritesBelowTheFolderMakingItsFolders) {
    std::string error;
    std::unique_ptr<IFile> file(CreateFileBelowFolder(folder_.string(), "a/b/c.txt", &error));
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(file->Write("hello", 5), 5);
    EXPECT_FALSE(fs::exists(folder_ / "a/b/c.txt")) << "not in place before the commit";
    EXPECT_TRUE(file->Commit());
    EXPECT_EQ(Read(folder_ / "a/b/c.txt"), "hello");
    EXPECT_EQ(WhatBlocksFileBelowFolder(folder_.string(), "a/b/c.txt"), "");

    file.reset(CreateFileBelowFolder(folder_.string(), "a/b/c.txt", &error));
    ASSERT_NE(file, nullptr);
    file->Write("other", 5);
    file->Abandon();
    file.reset();
    EXPECT_EQ(Read(folder_ / "a/b/c.txt"), "hello");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "a/b"), {}), 1) << "no temporary file is left";
}

TEST_F(FolderBoundFileTest, NoLinkInTheFolderIsFollowed) {
    fs::create_symlink(outside_, folder_ / "linked");
    fs::create_symlink(outside_ / "victim.txt", folder_ / "leaf.txt");
    fs::create_directories(folder_ / "dir");
    EXPECT_EQ(WhatBlocksFileBelowFolder(folder_.string(), "linked/new.txt"),
              "'" + (folder_ / "linked").string() + "' is a symbolic link");
    EXPECT_EQ(WhatBlocksFileBelowFolder(folder_.string(), "leaf.txt"),
              "'" + (folder_ / "leaf.txt").string() + "' is a symbolic link");
    EXPECT_EQ(WhatBlocksFileBelowFolder(folder_.string(), "dir"), "'" + (folder_ / "dir").string() + "' is not a plain file");

    std::string error;
    EXPECT_EQ(std::unique_ptr<IFile>(CreateFileBelowFolder(folder_.string(), "linked/new.txt", &error)), nullptr);
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    for (const char* bad : {"../outside/x.txt", "a//b", "./a", ""}) {
        EXPECT_EQ(std::unique_ptr<IFile>(CreateFileBelowFolder(folder_.string(), bad, &error)), nullptr) << bad;
    }

    // Opened while the way was clear; the target became a link before the
    // commit: the link and what it points to stay as they are.
    std::unique_ptr<IFile> file(CreateFileBelowFolder(folder_.string(), "late.txt", &error));
    ASSERT_NE(file, nullptr) << error;
    file->Write("x", 1);
    fs::create_symlink(outside_ / "victim.txt", folder_ / "late.txt");
    EXPECT_FALSE(file->Commit());
    EXPECT_TRUE(fs::is_symlink(folder_ / "late.txt"));

    // A folder on the way swapped for a link after the check is not entered.
    fs::create_directories(folder_ / "swap");
    ASSERT_EQ(WhatBlocksFileBelowFolder(folder_.string(), "swap/x.txt"), "");
    fs::remove(folder_ / "swap");
    fs::create_symlink(outside_, folder_ / "swap");
    EXPECT_EQ(std::unique_ptr<IFile>(CreateFileBelowFolder(folder_.string(), "swap/x.txt", &error)), nullptr);

    EXPECT_EQ(Read(outside_ / "victim.txt"), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_), {}), 1);
}

}  // namespace
