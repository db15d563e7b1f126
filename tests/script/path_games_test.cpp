// File names in script calls, run by the real engine: names written on
// Windows find the game's files, and no name or symbolic link lets a script
// function reach files outside the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

// Both games end with the error of their last, refused call; the exit status
// is then 1.
const char kEndErrorScreen[] = "1500 press KEY_ENTER\n2000 press KEY_ENTER\n3000 press KEY_ENTER\n20000 close\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Names and sizes of everything under folder.
std::vector<std::string> Contents(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // A regular file is listed with its size and anything else by path alone, so an added,
        // removed, grown or shrunk file changes the list.
        entries.push_back(entry.path().string() +
                          (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    }
    // Directory iteration has no fixed order; without sorting, two lists of the same tree could
    // differ.
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(PathGamesTest, ScriptFunctionsStayInsideTheGame) {
    EngineRun engine({"path_escapes"});
    const fs::path game = engine.path() + "/games/path_escapes";
    const fs::path outside = engine.path() + "/outside";
    fs::create_directories(outside / "empty");
    std::ofstream(outside / "secret.txt") << "secret=1\n";
    for (const char* folder : {"images", "fonts", "windowstyles", "spritesets", "save", "other"}) {
        fs::create_directories(outside / folder);
        std::ofstream(outside / folder / "secret.txt") << "secret=1\n";
        // Each of these game folders becomes a link to a folder outside that holds a real file, so
        // even a plain name without ".." would lead out. create_symlink throws if the name exists,
        // so the test game must not bring these folders itself.
        fs::create_symlink(outside / folder, game / folder);
    }
    fs::create_symlink(outside, game / "out");
    // The snapshot is taken after the last setup step and before the run, so any difference later
    // comes from the game.
    const std::vector<std::string> before = Contents(outside);

    EngineRunResult result = engine.Run({"-game", "path_escapes"}, kEndErrorScreen);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_TRUE(Contains(result.out, "Could not open raw file 'secret.txt'")) << result.out;
    EXPECT_EQ(engine.LogEntries("path_escapes", "result.log"),
              (std::vector<std::string>{"surface.save: false", "font.save: false", "windowstyle.save: false",
                                        "spriteset.save: false", "CreateDirectory: false", "RemoveDirectory: false",
                                        "RemoveFile: false", "Rename out: false", "Rename in: false",
                                        "GetFileList: 0", "GetDirectoryList: 0", "OpenFile keys: 0"}));
    // A call could report false and still have done its work; comparing the tree rules that out.
    EXPECT_EQ(Contents(outside), before);
    // Renames are checked in both directions: the game's own file has not left, and no outside
    // file has come in.
    EXPECT_TRUE(fs::exists(game / "mine.txt"));
    EXPECT_FALSE(fs::exists(game / "stolen.txt"));
}

TEST(PathGamesTest, NamesWrittenOnWindowsFindTheirFiles) {
    EngineRun engine({"windows_paths"});
    EngineRunResult result = engine.Run({"-game", "windows_paths"}, kEndErrorScreen);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_TRUE(Contains(result.out, "Could not load surface '../TOP.png'")) << result.out;
    // Folder names match in any case: a.rss saved under ../maps lands in the existing Maps, and
    // the last entry shows no second folder. That entry lists capitals first, as byte order does.
    EXPECT_EQ(engine.LogEntries("windows_paths", "result.log"),
              (std::vector<std::string>{"save ../top.png: true", "load ../top.png: 3", "image ..\\top.png: 2",
                                        "make Maps: true", "save ../maps/a.rss: true", "load ../maps/a.rss: 4",
                                        "load ..\\MAPS\\a.rss: 5", "raw ../save/k.ini: level=3||",
                                        "raw ..\\SAVE\\k.ini: 9", "folders: Maps,logs,save,scripts"}));
}

}  // namespace
