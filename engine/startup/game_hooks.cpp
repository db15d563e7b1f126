#include "engine/startup/game_hooks.h"

#include "engine/storage/default_file_system.h"

#include <unistd.h>

#include <cstdio>

namespace game_hooks {

namespace {

std::string WorkingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

// Stands in for the engine-services object: says where the game would run.
class AnnouncedGameRun : public GameRun {
public:
    std::string RunGame() override {
        std::printf("Would run the game in '%s'\n", WorkingDirectory().c_str());
        return "";
    }
    bool RestartRequested() const override { return false; }
};

std::unique_ptr<GameRun> CreateAnnouncedGameRun(IFileSystem&, const std::string&, const std::string&) {
    return std::make_unique<AnnouncedGameRun>();
}

// Stands in for a package archive that could be read: it holds no files yet.
class UnreadPackage : public IFileSystem {
public:
    IFile* Open(const char*, int) override { return nullptr; }
    const char* GetKind() const override { return "package"; }
};

GameRunFactory g_factory = CreateAnnouncedGameRun;

}  // namespace

void SetGameRunFactory(GameRunFactory factory) {
    g_factory = factory != nullptr ? factory : CreateAnnouncedGameRun;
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
