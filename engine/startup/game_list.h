// The list of installed games: one entry per folder under "games" whose
// game.gdf names the game, sorted by name without regard to letter case.
#pragma once

#include <string>
#include <vector>

struct GameEntry {
    std::string name;
    std::string directory;  // the folder name under "games"
    std::string author;
    std::string description;
};

// Rebuilds the list from the "games" folder of the working directory. A missing
// "games" folder gives an empty list.
void ScanGames();

// The list built by the last ScanGames.
const std::vector<GameEntry>& GetGameList();
