/*
 * Runs tables of names through IsValidPath and ResolveResourcePath and compares the answers. The
 * last test also touches state of the whole process: ResolveResourcePath enters the directory
 * given by TALVEK_DIRECTORY, and LeaveDirectory must follow to restore the working directory.
 */
#include "engine/storage/resource_path.h"

#include "engine/platform/directories.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(IsValidPathTest, StrictAndLenientForms) {
    struct Case {
        std::string text;
        bool lenient;
        bool strict;
    };
    // The explicit lengths keep the zero bytes inside the strings. Strict mode refuses ".."
    // anywhere, even in "a..b", while lenient mode accepts one leading "../".
    const Case cases[] = {
        {"", false, false},
        {std::string("save.dat\0.png", 13), false, false},
        {std::string("\0", 1), false, false},
        {"....//x", false, false},
        {"a/b.png", true, true},
        {"../a", true, false},
        {"../../a", false, false},
        {"...", false, false},
        {"a..b", true, false},
        {"~/save.dat", true, true},
        {"~/../x", false, false},
        {"/common/x.png", true, true},
        {"/common/../x.png", false, false},
        {"/common", false, false},
        {"/other/x.png", false, false},
        {"\\x.png", false, false},
        {"x\\y.png", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.c_str());
        EXPECT_EQ(IsValidPath(test.text, false), test.lenient);
        EXPECT_EQ(IsValidPath(test.text, true), test.strict);
    }
}

TEST(ResolveResourcePathTest, PrefixesChooseTheFolder) {
    struct Case {
        const char* name;
        const char* resolved;
    };
    // "/common" without a following slash is no prefix, so it resolves like a plain name inside
    // the default folder.
    const Case cases[] = {
        {"hero.rss", "spritesets/hero.rss"},
        {"../maps/a.rss", "maps/a.rss"},
        {"~/save.dat", "save.dat"},
        {"/common", "spritesets/common"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string path;
        // Starts as true so that the check below proves the function cleared it.
        bool entered = true;
        ASSERT_TRUE(ResolveResourcePath(test.name, "spritesets/", &path, &entered));
        EXPECT_EQ(path, test.resolved);
        EXPECT_FALSE(entered);
    }
}

TEST(ResolveResourcePathTest, CommonNamesEnterTheEngineDirectory) {
    fs::path before = fs::current_path();
    fs::path engine = fs::temp_directory_path();
    setenv("TALVEK_DIRECTORY", engine.c_str(), 1);
    std::string path;
    bool entered = false;
    ASSERT_TRUE(ResolveResourcePath("/common/spritesets/hero.rss", "spritesets/", &path, &entered));
    EXPECT_TRUE(entered);
    EXPECT_EQ(path, "common/spritesets/hero.rss");
    // The working directory is reported with links resolved, so the expected path needs canonical
    // too.
    EXPECT_EQ(fs::current_path(), fs::canonical(engine));
    EXPECT_TRUE(LeaveDirectory());
    EXPECT_EQ(fs::current_path(), before);

    setenv("TALVEK_DIRECTORY", "/no/such/engine/directory", 1);
    // entered is still true from the first call, so this also shows that a failure resets it.
    EXPECT_FALSE(ResolveResourcePath("/common/a.png", "images/", &path, &entered));
    EXPECT_FALSE(entered);
    unsetenv("TALVEK_DIRECTORY");
}

}  // namespace
