// CGameEngine: the game's folders, save files and raw files.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/platform/directories.h"
#include "engine/services/game_engine.h"
#include "engine/storage/resource_path.h"
#include "engine/storage/temporary_files.h"

namespace {

std::string WorkingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Resolves a name without a resource folder and runs work on the path,
// leaving the engine directory again when the name entered it.
template <class Work>
bool WithResolvedPath(const std::string& name, PathKind kind, Work work) {
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "", &path, &entered, kind)) return false;
    bool result = work(path);
    if (entered) LeaveDirectory();
    return result;
}

// The names listed by list() in the folder path names (the working
// directory itself for an empty path).
template <class List>
std::vector<std::string> ListIn(const std::string& path, List list) {
    if (path.empty()) return list();
    if (!EnterDirectory(path)) return {};
    std::vector<std::string> names = list();
    LeaveDirectory();
    return names;
}

}  // namespace

void CGameEngine::ListGameDirectories(const std::string& path, std::vector<std::string>* names) {
    names->clear();
    WithResolvedPath(path, PathKind::kFolder, [&](const std::string& resolved) {
        *names = ListIn(resolved, ListSubdirectories);
        std::sort(names->begin(), names->end());
        return true;
    });
}

void CGameEngine::ListGameFiles(const std::string& path, std::vector<std::string>* names) {
    names->clear();
    WithResolvedPath(path, PathKind::kFolder, [&](const std::string& resolved) {
        *names = ListIn(resolved, ListFiles);
        // Files being written, or left half written by a killed process, are
        // not files of the game.
        names->erase(std::remove_if(names->begin(), names->end(),
                                    [](const std::string& name) { return IsTemporaryFileName(name); }),
                     names->end());
        // Save files that are open may not have reached the disk yet. The
        // save folder may be spelled in another letter case on disk.
        std::string saves;
        if (ResolveGamePath("save", &saves, PathKind::kFolder) && resolved == saves) {
            for (const std::string& open : key_value_files_.OpenNamesIn(saves))
                if (std::find(names->begin(), names->end(), open) == names->end()) names->push_back(open);
        }
        return true;
    });
}

ConfigFile* CGameEngine::OpenKeyValueFile(const std::string& name) { return key_value_files_.Open(name); }

bool CGameEngine::FlushKeyValueFile(ConfigFile* file) { return key_value_files_.Flush(file); }

void CGameEngine::CloseKeyValueFile(ConfigFile* file) { key_value_files_.Close(file); }

IFile* CGameEngine::OpenRawGameFile(const std::string& name, bool writeable) {
    if (writeable) CreateGameFolder("other");
    IFile* file = nullptr;
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "other/", &path, &entered)) return nullptr;
    file = file_system_.Open(path.c_str(), writeable ? FILE_WRITE : FILE_READ);
    if (entered) LeaveDirectory();
    return file;
}

bool CGameEngine::MakeDirectory(const std::string& name) {
    return WithResolvedPath(name, PathKind::kFile,
                            [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; });
}

bool CGameEngine::DeleteDirectory(const std::string& name) {
    return WithResolvedPath(name, PathKind::kFile,
                            [](const std::string& path) { return rmdir(path.c_str()) == 0; });
}

bool CGameEngine::DeleteFile(const std::string& name) {
    return WithResolvedPath(name, PathKind::kFile,
                            [](const std::string& path) { return unlink(path.c_str()) == 0; });
}

bool CGameEngine::RenameFile(const std::string& from, const std::string& to) {
    // The target is resolved like any name (a plain name is relative to the
    // game folder) and made absolute first: resolving from may change into
    // the engine directory.
    std::string target;
    bool resolved = WithResolvedPath(to, PathKind::kFile, [&](const std::string& path) {
        target = WorkingDirectory() + "/" + path;
        return true;
    });
    if (!resolved) return false;
    return WithResolvedPath(from, PathKind::kFile,
                            [&](const std::string& path) { return std::rename(path.c_str(), target.c_str()) == 0; });
}
