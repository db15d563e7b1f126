/*
 * Connects the start-up shell to the engine services, the package file system and the driver
 * benchmark. Game runs are made through one replaceable function pointer, which starts as the
 * built-in factory and is shared by folder and package games.
 */
#include "engine/startup/game_hooks.h"

#include "engine/services/game_engine.h"
#include "engine/startup/benchmark.h"
#include "engine/startup/game_list.h"
#include "engine/storage/package_file_system.h"

#include <unistd.h>

#include <cstdio>

namespace game_hooks {

namespace {

// A game run is the engine-services object of the game folder or package.
std::unique_ptr<GameRun> CreateEngineGameRun(IFileSystem& file_system, const std::string& system_scripts_directory,
                                             const std::string& parameters) {
    return std::make_unique<CGameEngine>(file_system, system_scripts_directory, parameters, GetGameList());
}

GameRunFactory g_factory = CreateEngineGameRun;

}  // namespace

void SetGameRunFactory(GameRunFactory factory) {
    // Swapping nullptr for the built-in factory keeps g_factory callable, so CreateGameRun needs
    // no check. Runs already made are unaffected.
    g_factory = factory != nullptr ? factory : CreateEngineGameRun;
}

std::unique_ptr<GameRun> CreateGameRun(IFileSystem& file_system,
                                       const std::string& system_scripts_directory,
                                       const std::string& parameters) {
    return g_factory(file_system, system_scripts_directory, parameters);
}

std::unique_ptr<IFileSystem> OpenPackage(const std::string& path) {
    auto package = std::make_unique<CPackageFileSystem>(path);
    if (!package->IsOpen()) {
        // The reason is printed here because nullptr cannot carry it, and the package object that
        // holds it is destroyed on return.
        std::printf("Package '%s': %s\n", path.c_str(), package->Error().c_str());
        std::fflush(stdout);
        return nullptr;
    }
    return package;
}

void RunBenchmark() { RunDriverBenchmark(); }

}  // namespace game_hooks
