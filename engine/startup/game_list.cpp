/*
 * Builds the list of installed games by entering each folder under "games" and reading its
 * manifest. The list is one shared vector: GetGameList returns a reference to it, so a new
 * ScanGames changes what earlier callers see.
 */
#include "engine/startup/game_list.h"

#include "engine/platform/directories.h"
#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<GameEntry> g_games;

// Lower-casing both sides puts "apple" before "Banana", although 'B' has the smaller character
// code.
bool NameBefore(const GameEntry& a, const GameEntry& b) {
    return std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
}

}  // namespace

void ScanGames() {
    g_games.clear();
    if (!EnterDirectory("games")) return;
    for (const std::string& folder : ListSubdirectories()) {
        if (!EnterDirectory(folder)) continue;
        ConfigFile manifest;
        manifest.Load(GetHostFileSystem(), "game.gdf");
        GameEntry entry;
        entry.name = manifest.ReadString("", "name", "");
        entry.directory = folder;
        entry.author = manifest.ReadString("", "author", "Unknown");
        entry.description = manifest.ReadString("", "description", "");
        // Leaving before the name is tested keeps the directory balanced for skipped folders too.
        LeaveDirectory();
        if (!entry.name.empty()) g_games.push_back(entry);
    }
    // Names that differ only in case, such as "Pong" and "pong", keep the order in which their
    // folders were listed.
    std::stable_sort(g_games.begin(), g_games.end(), NameBefore);
    LeaveDirectory();
}

const std::vector<GameEntry>& GetGameList() { return g_games; }
