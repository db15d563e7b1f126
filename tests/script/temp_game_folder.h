// A temporary game folder that is the working directory while the object
// lives, with a CGameEngine over the host file system for it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"

// The working directory belongs to the whole process, so relative names in a test resolve inside
// this folder for as long as the object lives.
class TempGameFolder {
public:
    TempGameFolder() {
        char pattern[] = "/tmp/talvek-script-XXXXXX";
        // mkdtemp writes the final name over the X's, so pattern has to be a writable array.
        path_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(path_ + "/scripts");
        std::filesystem::current_path(path_);
        engine_ = std::make_unique<CGameEngine>(GetHostFileSystem(), path_ + "/system_scripts", "", games_);
    }
    ~TempGameFolder() {
        // The engine goes first, while its folder still exists and is current; the old directory
        // is restored before the folder is removed.
        engine_.reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

    const std::string& path() const { return path_; }
    CGameEngine& engine() { return *engine_; }

    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
    // A missing file reads as an empty string; use Exists to tell the two apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
    std::filesystem::path previous_;
    // Stays empty, so the engine is built with no games listed.
    std::vector<GameEntry> games_;
    std::unique_ptr<CGameEngine> engine_;
};
