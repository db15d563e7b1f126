// The points where the start-up shell hands work to parts built elsewhere:
// running one game (the engine-services object), package archives and the
// driver benchmark. Until those parts are wired in, each hook prints what it
// would do.
#pragma once

#include "engine/storage/file_system.h"

#include <memory>
#include <string>

namespace game_hooks {

// One game folder or package with everything that lives across its restarts.
class GameRun {
public:
    virtual ~GameRun() = default;
    // Runs the game once from the working directory (the game folder); returns
    // the full path of the game to run next, or "".
    virtual std::string RunGame() = 0;
    // Whether the run that just ended asked to start again.
    virtual bool RestartRequested() const = 0;
};

using GameRunFactory = std::unique_ptr<GameRun> (*)(IFileSystem& file_system,
                                                   const std::string& system_scripts_directory,
                                                   const std::string& parameters);

// Replaces how game runs are made (nullptr restores the built-in one).
void SetGameRunFactory(GameRunFactory factory);

std::unique_ptr<GameRun> CreateGameRun(IFileSystem& file_system,
                                       const std::string& system_scripts_directory,
                                       const std::string& parameters);

// The file system of a package archive, or nullptr when it cannot be opened.
std::unique_ptr<IFileSystem> OpenPackage(const std::string& path);

// "-benchmark": measures the video driver.
void RunBenchmark();

}  // namespace game_hooks
