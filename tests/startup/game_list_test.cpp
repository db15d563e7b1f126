/*
 * Builds a games folder in a temporary directory, scans it from there and checks which entries are
 * listed, in what order and with which fallback values. ScanGames works on the current directory,
 * so the test changes into the root first and restores the old directory afterwards.
 */
#include "engine/startup/game_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(GameListTest, ScanListsNamedGamesSortedWithoutCase) {
    std::string pattern = (fs::temp_directory_path() / "talvek-games-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    struct Folder {
        const char* folder;
        const char* manifest;  // nullptr: no game.gdf
    };
    // Only a, b and c carry a name and no leading dot. A case-sensitive sort would give Alpha,
    // GAMMA, beta, so the expected Alpha, beta, GAMMA shows that case is ignored.
    const Folder folders[] = {
        {"b", "name=beta\ndescription=Second\n"},
        {"a", "name=Alpha\nauthor=Ann\n"},
        {"c", "name=GAMMA\n"},
        {"nameless", "author=Nobody\n"},
        {"empty-name", "name=\n"},
        {"no-manifest", nullptr},
        {".hidden", "name=Hidden\n"},
    };
    for (const Folder& folder : folders) {
        fs::create_directories(root / "games" / folder.folder);
        if (folder.manifest != nullptr) std::ofstream(root / "games" / folder.folder / "game.gdf") << folder.manifest;
    }
    std::ofstream(root / "games" / "file.gdf") << "name=NotAFolder\n";

    fs::path before = fs::current_path();
    fs::current_path(root);
    ScanGames();
    // The scan has to end in the directory it began in. canonical resolves symbolic links in the
    // temporary path, which current_path may report resolved.
    EXPECT_EQ(fs::current_path(), fs::canonical(root));
    fs::current_path(before);

    const std::vector<GameEntry>& games = GetGameList();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].name, "Alpha");
    EXPECT_EQ(games[0].author, "Ann");
    EXPECT_EQ(games[1].name, "beta");
    EXPECT_EQ(games[1].directory, "b");
    EXPECT_EQ(games[1].author, "Unknown");
    EXPECT_EQ(games[1].description, "Second");
    EXPECT_EQ(games[2].name, "GAMMA");

    // Without a games folder the list is empty.
    fs::current_path(root / "games");
    ScanGames();
    fs::current_path(before);
    EXPECT_TRUE(GetGameList().empty());
    fs::remove_all(root);
}

}  // namespace
