/*
 * Runs games one after another, each from inside its own folder. RunGames keeps the games still to
 * run on a stack, and OpenGame repeats one game until it stops asking for a restart, then reports
 * the game it named.
 */
#include "engine/startup/game_stack.h"

#include "engine/platform/directories.h"
#include "engine/platform/program_exit.h"
#include "engine/startup/device_hooks.h"
#include "engine/startup/game_hooks.h"
#include "engine/startup/system_objects.h"
#include "engine/storage/default_file_system.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

void RunGames(const std::string& folder, const std::string& parameters) {
    std::vector<std::pair<std::string, std::string>> stack;
    stack.emplace_back(folder, parameters);
    while (!stack.empty()) {
        std::pair<std::string, std::string> game = stack.back();
        stack.pop_back();
        OpenGameResult result = OpenGame(game.first, game.second);
        if (!result.next_game.empty()) {
            // If A names B, the stack becomes A, B; when B ends without naming another, A is
            // opened again.
            stack.push_back(game);
            stack.emplace_back(result.next_game, "");
        }
    }
}

OpenGameResult OpenGame(const std::string& folder, const std::string& parameters) {
    std::printf("Game: \"%s\"\n", folder.c_str());
    std::printf("Parameters: \"%s\"\n", parameters.c_str());
    std::fflush(stdout);
    if (!EnterDirectory(folder)) FatalError("Could not open game...\n'" + folder + "'");

    OpenGameResult result;
    std::unique_ptr<game_hooks::GameRun> run =
        game_hooks::CreateGameRun(GetHostFileSystem(), GetSystemScriptsDirectory(), parameters);
    bool restart;
    do {
        // Each restart overwrites next_game, so only the last run's choice counts. Clearing the
        // queue keeps old key presses from reaching the next run.
        result.next_game = run->RunGame();
        restart = run->RestartRequested();
        device_hooks::ClearKeyQueue();
    } while (restart);

    LeaveDirectory();
    run.reset();
    return result;
}

void RunPackageGame(IFileSystem& package) {
    std::unique_ptr<game_hooks::GameRun> run =
        game_hooks::CreateGameRun(package, GetSystemScriptsDirectory(), "");
    run->RunGame();
    // The run is destroyed before returning, while the caller's package still exists.
    run.reset();
    device_hooks::ClearKeyQueue();
}
