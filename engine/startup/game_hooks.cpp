#include "engine/startup/game_hooks.h"

#include "engine/services/game_engine.h"
#include "engine/startup/game_list.h"
#include "engine/storage/default_file_system.h"

#include <unistd.h>

#include <cstdio>

namespace game_hooks {

namespace {

// A game run is the engine-services object of the game folder or package.
std::unique_ptr<GameRun> CreateEngineGameRun(IFileSystem& file_system, const std::string& system_scripts_directory,
                                             const std::string& parameters) {
    return std::make_unique<CGameEngine>(file_system, system_scripts_directory, parameters, GetGameList());
}

// Stands in for a package archive that could be read: it holds no files yet.
class UnreadPackage : public IFileSystem {
public:
    IFile* Open(const char*, int) override { return nullptr; }
    const char* GetKind() const override { return "package"; }
};

GameRunFactory g_factory = CreateEngineGameRun;

}  // namespace

void SetGameRunFactory(GameRunFactory factory) {
    g_factory = factory != nullptr ? factory : CreateEngineGameRun;
}

std::unique_ptr<GameRun> CreateGameRun(IFileSystem& file_system,
                                       const std::string& system_scripts_directory,
                                       const std::string& parameters) {
    return g_factory(file_system, system_scripts_directory, parameters);
}

std::unique_ptr<IFileSystem> OpenPackage(const std::string& path) {
    std::unique_ptr<IFile> file(GetHostFileSystem().Open(path.c_str(), FILE_READ));
    if (!file) return nullptr;
    return std::make_unique<UnreadPackage>();
}

void RunBenchmark() { std::printf("Would run the video driver benchmark\n"); }

}  // namespace game_hooks
