// Running games: one game folder with its restarts (OpenGame), and the stack
// that lets a game hand over to another and be resumed when that one ends
// (RunGames).
#pragma once

#include "engine/storage/file_system.h"

#include <string>

struct OpenGameResult {
    bool restart = false;
    std::string next_game;  // full path of the game to run next, or ""
};

// Runs folder (from the working directory) and every game it hands over to.
// When a handed-over game ends, the game that named it starts again from the
// beginning with its first parameters.
void RunGames(const std::string& folder, const std::string& parameters);

// Runs one game folder, with its restarts; the program ends when the folder
// cannot be entered.
OpenGameResult OpenGame(const std::string& folder, const std::string& parameters);

// Runs a package's game once from the working directory.
void RunPackageGame(IFileSystem& package);
