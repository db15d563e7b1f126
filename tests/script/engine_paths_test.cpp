// Every file operation of the engine services goes through one resolution:
// names written on Windows find their files, and no name or symbolic link in
// the game folder or common/ lets an operation reach anything outside.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>

#include "engine/devices/video.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/map/spriteset_resource.h"
#include "engine/storage/config_file.h"
#include "temp_game_folder.h"

namespace fs = std::filesystem;

namespace {

// The handle is a heap int standing in for a driver image, so images can be created with no video
// driver running. FakeDestroyImage has to cast back to int* before the delete, since deleting a
// void* is undefined.
DriverImage FakeCreateImage(int, int, const PixelRGBA*) { return new int(0); }
void FakeDestroyImage(DriverImage image) { delete static_cast<int*>(image); }

// Sets up a game folder full of symbolic links that lead to a second temporary folder, outside_,
// which holds a text file, an image and a spriteset. The targets are real and readable, so an
// operation that followed a link would succeed and be noticed.
class EnginePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole driver table is saved before two of its entries are replaced, because g_video
        // is global and outlives the test.
        saved_driver_ = g_video;
        g_video.CreateImage = FakeCreateImage;
        g_video.DestroyImage = FakeDestroyImage;

        // mkdtemp replaces the X's inside the string itself, so pattern holds the real folder name
        // only after the call.
        std::string pattern = (fs::temp_directory_path() / "talvek-outside-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        outside_ = pattern;
        // An empty folder is the one kind a plain folder removal can delete, so the "remove a
        // folder" case has a target that would really disappear.
        fs::create_directories(outside_ / "empty");
        std::ofstream(outside_ / "secret.txt") << "secret=1\n";
        WriteImage(outside_ / "secret.png");
        WriteSpriteset(outside_ / "secret.rss");

        const fs::path game = folder_.path();
        fs::create_directories(game / "other");
        fs::create_directories(game / "save");
        fs::create_directories(game / "images");
        fs::create_directories(game / "engine" / "common");
        // The links cover both kinds of escape: a whole folder (out) and single files in the
        // folders where raw files, saves, images and common images are looked up.
        fs::create_symlink(outside_, game / "out");
        fs::create_symlink(outside_ / "secret.txt", game / "other" / "link.txt");
        fs::create_symlink(outside_ / "secret.txt", game / "save" / "link.sav");
        fs::create_symlink(outside_ / "secret.png", game / "images" / "link.png");
        fs::create_symlink(outside_ / "secret.png", game / "engine" / "common" / "link.png");
        // The target is never created by the fixture. A write that followed this link would make
        // planted.txt appear in outside_, which OutsideContents() would then list.
        fs::create_symlink(outside_ / "planted.txt", game / "dangling");
        folder_.Write("mine.txt", "mine");
        setenv("TALVEK_DIRECTORY", (game / "engine").c_str(), 1);
    }
    // Images made through FakeCreateImage need to be destroyed before the saved table returns, as
    // only FakeDestroyImage knows how to free them. Removing the game's links is not needed first,
    // since deleting outside_ does not depend on them.
    void TearDown() override {
        unsetenv("TALVEK_DIRECTORY");
        g_video = saved_driver_;
        fs::remove_all(outside_);
    }

    // The ASSERT macros return from the function they are in, which must be void. A failure here
    // ends this helper but not its caller.
    static void WriteImage(const fs::path& path) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(WriteImageFile(CSurface(2, 2), path.string()));
    }
    static void WriteSpriteset(const fs::path& path) {
        fs::create_directories(path.parent_path());
        CSpriteset spriteset;
        ASSERT_TRUE(spriteset.Create(4, 4, 1, 1, 1));
        ASSERT_TRUE(spriteset.Save(GetHostFileSystem(), path.c_str()));
    }

    // The names and sizes of everything outside, to see that nothing changed.
    std::vector<std::string> OutsideContents() const {
        std::vector<std::string> entries;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside_)) {
            // The size is added for regular files only. The secret.txt from SetUp is listed with "
            // 9", so opening it for writing and truncating it would show up as " 0" even if
            // nothing was written.
            entries.push_back(entry.path().string() +
                              (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
        }
        // Directory iteration has no defined order, so two snapshots can be compared only after
        // sorting.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    TempGameFolder folder_;
    fs::path outside_;
    VideoDriverTable saved_driver_{};
};

// A file the operation opened, closed again: whether it could be opened.
bool Opened(IFile* file) {
    delete file;
    return file != nullptr;
}

// Counts an empty list as a refusal. This works for both listing cases because outside_ holds
// files as well as a folder, so following the link would give a non-empty list either way.
bool Listed(std::vector<std::string> names) { return !names.empty(); }

bool LoadedSurface(CGameEngine& engine, const std::string& name) {
    CSurface* surface = engine.LoadSurfaceFile(name);
    // The pointer is passed on even when loading failed, so DestroySurfaceBuffer has to accept
    // null. The spriteset helper below checks first instead.
    engine.DestroySurfaceBuffer(surface);
    return surface != nullptr;
}

bool LoadedSpriteset(CGameEngine& engine, const std::string& name) {
    SpritesetResource* spriteset = engine.AcquireSpriteset(name);
    if (spriteset != nullptr) engine.ReleaseSpriteset(spriteset);
    return spriteset != nullptr;
}

// The base folder depends on the operation: raw files start in other, images in images and saves
// in save, which is why those names climb with "../" to reach out. Deleting, renaming and listing
// start at the game folder, so they name "other/link.txt" or "out" directly.
TEST_F(EnginePathsTest, NoOperationReachesOutsideTheGame) {
    CGameEngine& engine = folder_.engine();
    struct Case {
        const char* what;
        std::function<bool()> attempt;  // true when the operation worked
    };
    const Case cases[] = {
        {"read a raw file through a linked folder", [&] { return Opened(engine.OpenRawGameFile("../out/secret.txt", false)); }},
        {"read a linked raw file", [&] { return Opened(engine.OpenRawGameFile("link.txt", false)); }},
        {"write a linked raw file", [&] { return Opened(engine.OpenRawGameFile("link.txt", true)); }},
        {"create a raw file in a linked folder", [&] { return Opened(engine.OpenRawGameFile("../out/new.txt", true)); }},
        {"write through a dangling link", [&] { return Opened(engine.OpenRawGameFile("../dangling", true)); }},
        {"remove a file", [&] { return engine.DeleteFile("~/out/secret.txt"); }},
        {"remove a linked file", [&] { return engine.DeleteFile("other/link.txt"); }},
        {"rename a file out of there", [&] { return engine.RenameFile("~/out/secret.txt", "~/stolen.txt"); }},
        {"rename a file into there", [&] { return engine.RenameFile("~/mine.txt", "~/out/planted.txt"); }},
        {"rename over a linked file", [&] { return engine.RenameFile("~/mine.txt", "other/link.txt"); }},
        {"create a folder", [&] { return engine.MakeDirectory("~/out/made"); }},
        {"remove a folder", [&] { return engine.DeleteDirectory("~/out/empty"); }},
        {"list files", [&] { std::vector<std::string> n; engine.ListGameFiles("~/out", &n); return Listed(n); }},
        {"list folders", [&] { std::vector<std::string> n; engine.ListGameDirectories("out", &n); return Listed(n); }},
        {"load an image", [&] { return LoadedSurface(engine, "link.png"); }},
        {"load a common image", [&] { return LoadedSurface(engine, "/common/link.png"); }},
        {"load a spriteset", [&] { return LoadedSpriteset(engine, "../out/secret.rss"); }},
        {"read a script", [&] { std::string t; return engine.ReadScriptText("../out/secret.txt", &t); }},
        {"open a log", [&] {
             CLog* log = engine.CreateLogFile("../out/l.log");
             engine.DestroyLogFile(log);
             return log != nullptr;
         }},
        {"read a save file", [&] {
             // The returned object is used without a null check, so a refused file is expected to
             // come back as an object with no keys. Following the link would read "secret=1" and
             // give one key.
             ConfigFile* file = engine.OpenKeyValueFile("link.sav");
             bool read = file->GetNumKeys() > 0;
             engine.CloseKeyValueFile(file);
             return read;
         }},
        {"write a save file", [&] {
             ConfigFile* file = engine.OpenKeyValueFile("../out/s.ini");
             file->WriteString("", "k", "v");
             // The flush result decides whether the write worked. The comparison with the outside
             // folder comes after the close, so it also covers anything written while closing.
             bool saved = engine.FlushKeyValueFile(file);
             engine.CloseKeyValueFile(file);
             return saved;
         }},
    };
    // Taken once, before the first case, so every case is compared with the untouched state. A
    // change made by one case therefore also fails the cases after it.
    const std::vector<std::string> before = OutsideContents();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(test.attempt());
        EXPECT_EQ(OutsideContents(), before);
        // Resolving a name must not leave the process in another working directory, which would
        // shift the meaning of later relative paths.
        EXPECT_EQ(fs::current_path(), folder_.path());
    }
    EXPECT_EQ(folder_.Read("mine.txt"), "mine");
    EXPECT_FALSE(folder_.Exists("stolen.txt"));
}

TEST_F(EnginePathsTest, NamesWrittenOnWindowsFindTheirFiles) {
    CGameEngine& engine = folder_.engine();
    const fs::path game = folder_.path();
    // With these folders gone, a path such as images/../top.png cannot be opened as it stands,
    // because the system needs images to exist before it can go up from it. The ".." has to be
    // worked out in the name first.
    fs::remove_all(game / "other");
    fs::remove_all(game / "images");
    WriteImage(game / "top.png");
    WriteImage(game / "Pictures" / "Sub" / "p.png");
    WriteSpriteset(game / "Maps" / "a.rss");
    folder_.Write("save/k.ini", "k=1\n");
    folder_.Write("Data/Levels/one.txt", "1");

    struct Case {
        const char* what;
        std::function<bool()> attempt;
    };
    // The order matters at the end: the listing expects one.txt, which the last case deletes.
    const Case cases[] = {
        {"an image above a missing images folder", [&] { return LoadedSurface(engine, "../top.png"); }},
        {"a spriteset above a missing spritesets folder",
         [&] { return LoadedSpriteset(engine, "../maps/a.rss"); }},
        {"a raw file above a missing other folder",
         [&] { return Opened(engine.OpenRawGameFile("../save/k.ini", false)); }},
        {"backslashes", [&] { return Opened(engine.OpenRawGameFile("..\\save\\k.ini", false)); }},
        {"folders in another letter case",
         [&] { return LoadedSurface(engine, "~/pictures\\SUB/p.png"); }},
        {"listing a folder in another letter case",
         [&] { std::vector<std::string> n; engine.ListGameFiles("~/data/LEVELS", &n); return n == std::vector<std::string>{"one.txt"}; }},
        {"removing in a folder of another letter case", [&] { return engine.DeleteFile("~/DATA/levels/one.txt"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_TRUE(test.attempt());
    }
    // The file's own name keeps its letter case.
    EXPECT_FALSE(LoadedSurface(engine, "../TOP.png"));
}

TEST_F(EnginePathsTest, FoldersTheEngineCreatesAreFoundInAnyLetterCase) {
    CGameEngine& engine = folder_.engine();
    const fs::path game = folder_.path();
    // SetUp made lower-case folders, which would match exactly. They are replaced by capitalised
    // ones so that only a search ignoring letter case can find them.
    fs::remove_all(game / "other");
    fs::remove_all(game / "save");
    fs::create_directories(game / "Other");
    fs::create_directories(game / "Save");
    folder_.Write("Save/old.sav", "level=2\n");

    IFile* raw = engine.OpenRawGameFile("new.dat", true);
    ASSERT_NE(raw, nullptr);
    delete raw;
    EXPECT_TRUE(folder_.Exists("Other/new.dat"));
    EXPECT_FALSE(folder_.Exists("other"));

    ConfigFile* save = engine.OpenKeyValueFile("old.sav");
    // The default is an empty string, so "2" can come only from the file in Save.
    EXPECT_EQ(save->ReadString("", "level", ""), "2");
    engine.CloseKeyValueFile(save);
    EXPECT_FALSE(folder_.Exists("save"));
    std::vector<std::string> names;
    engine.ListGameFiles("save", &names);
    // Exactly one name is expected: link.sav went away with the lower-case folder, and opening the
    // save must not have added another file.
    EXPECT_EQ(names, std::vector<std::string>{"old.sav"});
}

}  // namespace
