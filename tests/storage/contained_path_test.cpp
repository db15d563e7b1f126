// Script names read as games written on Windows mean them, and kept inside
// the folders they may reach: a temporary engine directory with a game
// folder, its common folder, a folder outside both, and symbolic links
// between them.

#include "engine/storage/contained_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/platform/directories.h"
#include "engine/storage/contained_file_system.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/resource_path.h"

namespace fs = std::filesystem;

namespace {

TEST(NormalizePathTextTest, ResolvesStepsInTheText) {
    struct Case {
        const char* path;
        bool ok;
        const char* normalized;
    };
    const Case cases[] = {
        {"images/../top.png", true, "top.png"},
        {"spritesets/../maps/a.rss", true, "maps/a.rss"},
        {"other/../save/k.ini", true, "save/k.ini"},
        {"images\\sub\\x.png", true, "images/sub/x.png"},
        {"other/..\\save\\k.ini", true, "save/k.ini"},
        {"./a//b/./c", true, "a/b/c"},
        {"a/b/../../c", true, "c"},
        {"a/..", true, ""},
        {"", true, ""},
        {"...", true, "..."},
        {"..", false, ""},
        {"images/../../x", false, ""},
        {"a\\..\\..\\x", false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        std::string normalized = "unchanged";
        EXPECT_EQ(NormalizePathText(test.path, &normalized), test.ok);
        if (test.ok) {
            EXPECT_EQ(normalized, test.normalized);
        }
    }
}

TEST(IsGameFolderNameTest, TakesOnlyAFolderName) {
    const std::pair<std::string, bool> cases[] = {
        {"next_game", true},  {"My Game", true},   {"..x", true},     {"", false},
        {".", false},         {"..", false},       {"../x", false},   {"a/b", false},
        {"..\\x", false},     {"/abs", false},     {std::string("a\0b", 3), false},
    };
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsGameFolderName(name), valid);
    }
}

// engine/common, engine/games/game (the working directory), and outside/
// beside the engine directory.
class ContainedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        engine_ = root_ / "engine";
        game_ = engine_ / "games" / "game";
        outside_ = root_ / "outside";
        for (const fs::path& folder : {game_ / "Images" / "sub", game_ / "Maps", game_ / "save", game_ / "scripts",
                                       engine_ / "common" / "images", outside_})
            fs::create_directories(folder);
        Write(game_ / "top.png");
        Write(game_ / "Images" / "sub" / "x.png");
        Write(game_ / "Maps" / "a.rss");
        Write(game_ / "save" / "k.ini");
        Write(engine_ / "engine.ini");
        Write(engine_ / "common" / "images" / "c.png");
        Write(outside_ / "secret.txt");

        // Links that lead out of the folder they are in...
        fs::create_symlink(outside_ / "secret.txt", game_ / "Images" / "secret.png");
        fs::create_symlink(outside_, game_ / "out");
        fs::create_symlink(outside_ / "missing.txt", game_ / "dangling");
        fs::create_symlink(game_ / "loop", game_ / "loop");
        fs::create_symlink(engine_ / "common", game_ / "to_common");
        fs::create_symlink(engine_ / "engine.ini", engine_ / "common" / "engine.ini");
        fs::create_symlink(game_, engine_ / "common" / "to_game");
        // ...and links that stay inside.
        fs::create_symlink(game_ / "top.png", game_ / "Images" / "top_link.png");
        fs::create_symlink("images", engine_ / "common" / "pictures");

        previous_ = fs::current_path();
        fs::current_path(game_);
        setenv("TALVEK_DIRECTORY", engine_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TALVEK_DIRECTORY");
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    static void Write(const fs::path& file) { std::ofstream(file) << "x"; }

    fs::path root_, engine_, game_, outside_, previous_;
};

struct ResolveCase {
    const char* name;
    const char* prefix;
    PathKind kind;
    const char* resolved;  // nullptr: refused
};

TEST_F(ContainedPathTest, WindowsNamesFindTheirFiles) {
    const ResolveCase cases[] = {
        // A ".." climbs out of a resource folder that does not exist.
        {"../top.png", "images/", PathKind::kFile, "top.png"},
        {"../maps/a.rss", "spritesets/", PathKind::kFile, "Maps/a.rss"},
        {"../save/k.ini", "other/", PathKind::kFile, "save/k.ini"},
        {"..\\save\\k.ini", "other/", PathKind::kFile, "save/k.ini"},
        // Backslashes separate folders; folders ignore letter case.
        {"sub\\x.png", "images/", PathKind::kFile, "Images/sub/x.png"},
        {"SUB/x.png", "images/", PathKind::kFile, "Images/sub/x.png"},
        {"~/MAPS/a.rss", "", PathKind::kFile, "Maps/a.rss"},
        {"./sub/./x.png", "images/", PathKind::kFile, "Images/sub/x.png"},
        // The file's own name keeps its case (reading checks it exactly).
        {"sub/X.PNG", "images/", PathKind::kFile, "Images/sub/X.PNG"},
        {"maps", "", PathKind::kFile, "maps"},
        // A folder named last is found like the folders before it.
        {"maps", "", PathKind::kFolder, "Maps"},
        {"~/images\\SUB", "", PathKind::kFolder, "Images/sub"},
        {"~/", "", PathKind::kFolder, ""},
        // Names not on disk yet keep their spelling.
        {"new/deeper/n.png", "images/", PathKind::kFile, "Images/new/deeper/n.png"},
        {"/common/IMAGES/c.png", "images/", PathKind::kFile, "common/images/c.png"},
        // Links that stay inside their folder are followed.
        {"top_link.png", "images/", PathKind::kFile, "Images/top_link.png"},
        {"/common/pictures/c.png", "", PathKind::kFile, "common/pictures/c.png"},
    };
    for (const ResolveCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::string path;
        bool entered = false;
        ASSERT_TRUE(ResolveResourcePath(test.name, test.prefix, &path, &entered, test.kind));
        EXPECT_EQ(path, test.resolved);
        if (entered) {
            EXPECT_TRUE(LeaveDirectory());
        }
        EXPECT_EQ(fs::current_path(), game_);
    }
}

TEST_F(ContainedPathTest, PathsThatLeaveTheirFolderAreRefused) {
    const ResolveCase cases[] = {
        {"secret.png", "images/", PathKind::kFile, nullptr},           // a file linked out
        {"~/out/secret.txt", "", PathKind::kFile, nullptr},            // through a folder linked out
        {"~/out/new.txt", "", PathKind::kFile, nullptr},               // a new file there
        {"~/out/new/deeper.txt", "", PathKind::kFile, nullptr},
        {"~/out", "", PathKind::kFolder, nullptr},                     // listing it
        {"~/OUT", "", PathKind::kFolder, nullptr},
        {"~/out", "", PathKind::kFile, nullptr},                       // removing or renaming the link
        {"~/dangling", "", PathKind::kFile, nullptr},                  // writing would create its target
        {"~/loop", "", PathKind::kFile, nullptr},
        {"~/to_common/images/c.png", "", PathKind::kFile, nullptr},    // common is not the game folder
        {"/common/engine.ini", "", PathKind::kFile, nullptr},          // out of common into the engine
        {"/common/to_game/top.png", "", PathKind::kFile, nullptr},     // nor is the game folder common
        {"/common/../engine.ini", "", PathKind::kFile, nullptr},       // ".." in the text
        {"../../outside/secret.txt", "images/", PathKind::kFile, nullptr},
        {"..\\..\\x", "images/", PathKind::kFile, nullptr},
        {"~/../games/game/top.png", "", PathKind::kFile, nullptr},
        {"../x", "", PathKind::kFile, nullptr},
    };
    for (const ResolveCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::string path = "unchanged";
        bool entered = true;
        EXPECT_FALSE(ResolveResourcePath(test.name, test.prefix, &path, &entered, test.kind)) << path;
        EXPECT_FALSE(entered);
        EXPECT_EQ(fs::current_path(), game_) << "nothing stays entered";
    }
}

TEST_F(ContainedPathTest, PathsTheEngineBuildsAreKeptInTheGameFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"fonts/../top.png", "top.png"},
        {"scripts\\..\\MAPS\\a.rss", "Maps/a.rss"},
        {"sounds/../../x.wav", nullptr},
        {"images/secret.png", nullptr},
        {"logs/../out/log.txt", nullptr},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::string resolved;
        EXPECT_EQ(ResolveGamePath(path, &resolved), expected != nullptr);
        if (expected != nullptr) {
            EXPECT_EQ(resolved, expected);
        }
    }
}

// Whatever a loader opens through the contained file system, for reading or
// writing, stays in the working directory.
TEST_F(ContainedPathTest, TheContainedFileSystemOpensOnlyInsideTheWorkingDirectory) {
    ContainedFileSystem contained(GetHostFileSystem());
    EXPECT_STREQ(contained.GetKind(), "default");
    for (const char* name : {"top.png", "maps/../Images/sub/x.png", "images\\SUB\\x.png", "Images/top_link.png"}) {
        std::unique_ptr<IFile> file(contained.Open(name, FILE_READ));
        EXPECT_NE(file, nullptr) << name;
    }
    const std::string absolute = (outside_ / "secret.txt").string();
    for (const char* name : {"Images/secret.png", "out/secret.txt", "maps/../out/secret.txt", "../outside/secret.txt",
                             absolute.c_str(), "dangling", "loop", "", "."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::unique_ptr<IFile>(contained.Open(name, FILE_READ)), nullptr);
        EXPECT_EQ(std::unique_ptr<IFile>(contained.Open(name, FILE_WRITE)), nullptr);
        EXPECT_FALSE(contained.ReplaceContents(name, "y", 1));
    }
    EXPECT_FALSE(contained.ReplaceContents("out/new.txt", "y", 1));
    EXPECT_FALSE(fs::exists(outside_ / "new.txt"));
    std::ifstream secret(outside_ / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "x");

    EXPECT_TRUE(contained.ReplaceContents("maps/new.bin", "y", 1));
    EXPECT_TRUE(fs::exists(game_ / "Maps" / "new.bin"));
}

TEST_F(ContainedPathTest, GameFoldersAreCreatedOnceInAnyLetterCase) {
    fs::create_directories(game_ / "Other");
    CreateGameFolder("other");
    CreateGameFolder("logs");
    EXPECT_FALSE(fs::exists(game_ / "other"));
    EXPECT_TRUE(fs::is_directory(game_ / "logs"));
    // A folder that is a link out of the game is neither used nor replaced.
    fs::create_symlink(outside_, game_ / "links");
    CreateGameFolder("links");
    EXPECT_TRUE(fs::is_symlink(game_ / "links"));
}

}  // namespace
