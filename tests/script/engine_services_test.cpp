// The engine services that are shared across a game's scripts: the
// spriteset cache and the open save files.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "engine/devices/video.h"
#include "engine/map/spriteset_resource.h"
#include "temp_game_folder.h"

namespace {

// These tests drive the engine of a temporary game folder and check that a spriteset or save file
// opened under several names is one shared object, kept until as many releases or closes as opens
// have been made. The spriteset tests replace the video driver's image functions with counting
// fakes, so the counter tells when images are made and destroyed. The save file tests look at the
// disk between closes instead, and the last tests check which names the engine's file functions
// accept.
int g_live_images = 0;

// Size and pixels are ignored. The heap int gives each image a distinct, non-null handle, which
// FakeDestroyImage deletes as the same type.
DriverImage FakeCreateImage(int, int, const PixelRGBA*) {
    ++g_live_images;
    return new int(0);
}

void FakeDestroyImage(DriverImage image) {
    --g_live_images;
    delete static_cast<int*>(image);
}

class EngineServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole table is copied before two of its entries change, so TearDown can put
        // everything back in one assignment. Create and destroy are replaced as a pair because
        // each must only see the other's handles.
        saved_driver_ = g_video;
        g_video.CreateImage = FakeCreateImage;
        g_video.DestroyImage = FakeDestroyImage;
        g_live_images = 0;
    }
    // This runs before folder_ is destroyed. An image freed that late would reach the restored
    // driver instead of the fake, so the tests release their spritesets themselves.
    void TearDown() override { g_video = saved_driver_; }

    // An ASSERT here returns from this helper only; the calling test goes on and fails later, when
    // it acquires the file.
    void WriteSpriteset(const std::string& path) {
        CSpriteset spriteset;
        ASSERT_TRUE(spriteset.Create(4, 4, 2, 1, 1));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(spriteset.Save(GetHostFileSystem(), path.c_str()));
    }

    TempGameFolder folder_;
    VideoDriverTable saved_driver_{};
};

TEST_F(EngineServicesTest, OneSpritesetNameSharesOneResourceUntilItsLastRelease) {
    WriteSpriteset(folder_.path() + "/spritesets/hero.rss");
    CGameEngine& engine = folder_.engine();

    SpritesetResource* first = engine.AcquireSpriteset("hero.rss");
    ASSERT_NE(first, nullptr);
    const int images = g_live_images;  // two images and their mirrored twins
    EXPECT_EQ(images, 4);
    // The second acquire returns the same pointer and makes no images, but counts as another
    // holder: the count stays 4 after the first release and drops to 0 after the second.
    EXPECT_EQ(engine.AcquireSpriteset("hero.rss"), first);
    EXPECT_EQ(g_live_images, images);

    engine.ReleaseSpriteset(first);
    EXPECT_EQ(g_live_images, images);
    engine.ReleaseSpriteset(first);
    EXPECT_EQ(g_live_images, 0);

    // Names are compared as resolved, byte for byte.
    SpritesetResource* other = engine.AcquireSpriteset("../spritesets/hero.rss");
    ASSERT_NE(other, nullptr);
    // Nothing was cached any more, so this spelling loads the file anew and the count goes from 0
    // back to 4.
    EXPECT_EQ(g_live_images, images);
    engine.ReleaseSpriteset(other);
    EXPECT_EQ(g_live_images, 0);

    EXPECT_EQ(engine.AcquireSpriteset("missing.rss"), nullptr);
    EXPECT_EQ(g_live_images, 0);
}

TEST_F(EngineServicesTest, CommonSpritesetsAreKeptApartFromGameFilesOfTheSameRelativePath) {
    std::string engine_directory = folder_.path() + "/engine";
    WriteSpriteset(engine_directory + "/common/spritesets/a.rss");
    WriteSpriteset(folder_.path() + "/common/spritesets/a.rss");
    setenv("TALVEK_DIRECTORY", engine_directory.c_str(), 1);

    SpritesetResource* common = folder_.engine().AcquireSpriteset("/common/spritesets/a.rss");
    SpritesetResource* own = folder_.engine().AcquireSpriteset("~/common/spritesets/a.rss");
    // The variable is cleared before the ASSERTs, since a failing one leaves the test at once and
    // would pass the setting on to later tests in this process.
    unsetenv("TALVEK_DIRECTORY");
    ASSERT_NE(common, nullptr);
    ASSERT_NE(own, nullptr);
    // A cache keyed by the relative path alone would hand out the first resource twice.
    EXPECT_NE(common, own);
    EXPECT_EQ(std::filesystem::current_path(), folder_.path()) << "the engine directory was left again";
    folder_.engine().ReleaseSpriteset(common);
    folder_.engine().ReleaseSpriteset(own);
    EXPECT_EQ(g_live_images, 0);
}

TEST_F(EngineServicesTest, ASaveFileOpenedTwiceIsSavedWhenClosedTwice) {
    CGameEngine& engine = folder_.engine();
    ConfigFile* first = engine.OpenKeyValueFile("game.sav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine.OpenKeyValueFile("game.sav"), first);
    first->WriteString("", "level", "3");

    std::vector<std::string> names;
    engine.ListGameFiles("save", &names);
    EXPECT_EQ(names, std::vector<std::string>{"game.sav"}) << "listed while open, before it is written";

    // Two opens need two closes: the first leaves one holder and writes nothing, the second writes
    // the file.
    engine.CloseKeyValueFile(first);
    EXPECT_FALSE(folder_.Exists("save/game.sav"));
    engine.CloseKeyValueFile(first);
    EXPECT_EQ(folder_.Read("save/game.sav"), "level=3\n\n");

    ConfigFile* again = engine.OpenKeyValueFile("game.sav");
    EXPECT_EQ(again->ReadString("", "level", ""), "3");
    again->WriteString("", "level", "4");
    // A flush writes while the file is still held, so the new value is on disk before the close.
    EXPECT_TRUE(engine.FlushKeyValueFile(again));
    EXPECT_EQ(folder_.Read("save/game.sav"), "level=4\n\n");
    engine.CloseKeyValueFile(again);
}

// Every spelling that reaches one save file shares its object: a close of
// one holder must neither save early nor, later, write an older copy over
// the changes made through another name.
TEST_F(EngineServicesTest, NamesThatReachOneSaveFileShareOneObject) {
    CGameEngine& engine = folder_.engine();
    const char* names[] = {"game.sav", "./game.sav", "../save/game.sav", "..\\SAVE\\game.sav", "~/save/game.sav"};
    ConfigFile* file = engine.OpenKeyValueFile(names[0]);
    ASSERT_NE(file, nullptr);
    for (size_t i = 1; i < std::size(names); ++i) EXPECT_EQ(engine.OpenKeyValueFile(names[i]), file) << names[i];
    file->WriteString("", "level", "5");

    std::vector<std::string> listed;
    engine.ListGameFiles("save", &listed);
    EXPECT_EQ(listed, std::vector<std::string>{"game.sav"});

    // Five opens were made, so closes 1 to 4 must leave the disk untouched and only the fifth,
    // after the loop, saves.
    for (size_t i = 1; i < std::size(names); ++i) {
        engine.CloseKeyValueFile(file);
        EXPECT_FALSE(folder_.Exists("save/game.sav")) << "saved at close " << i;
    }
    engine.CloseKeyValueFile(file);
    EXPECT_EQ(folder_.Read("save/game.sav"), "level=5\n\n");
}

// System scripts are read from the engine's system scripts folder and from
// nowhere else: neither ".." nor a symbolic link leads out of it.
TEST_F(EngineServicesTest, SystemScriptsStayInTheirFolder) {
    CGameEngine& engine = folder_.engine();
    folder_.Write("system_scripts/lib.js", "var lib = 1;");
    folder_.Write("secret.js", "var secret = 1;");
    std::filesystem::create_symlink(folder_.path(), folder_.path() + "/system_scripts/out");
    std::string text;
    EXPECT_TRUE(engine.ReadSystemScriptText("lib.js", &text));
    EXPECT_EQ(text, "var lib = 1;");
    for (const char* name : {"../secret.js", "..\\secret.js", "out/secret.js", "sub/../../secret.js"}) {
        // The marker shows that a refused read leaves the caller's text as it was.
        text = "untouched";
        EXPECT_FALSE(engine.ReadSystemScriptText(name, &text)) << name;
        EXPECT_EQ(text, "untouched") << name;
    }
}

TEST_F(EngineServicesTest, FolderOperationsResolveGameNames) {
    CGameEngine& engine = folder_.engine();
    folder_.Write("a.txt", "x");
    EXPECT_TRUE(engine.RenameFile("~/a.txt", "~/b.txt"));
    EXPECT_TRUE(folder_.Exists("b.txt"));
    EXPECT_TRUE(engine.MakeDirectory("~/zeta"));
    EXPECT_TRUE(engine.MakeDirectory("~/alpha"));
    std::vector<std::string> names;
    engine.ListGameDirectories("~/", &names);
    // The names come back sorted, not in the order of creation, and the file b.txt is not among
    // them.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "scripts", "zeta"}));
    EXPECT_TRUE(engine.DeleteDirectory("~/zeta"));
    EXPECT_TRUE(engine.DeleteFile("~/b.txt"));
    EXPECT_FALSE(folder_.Exists("b.txt"));
}

}  // namespace
