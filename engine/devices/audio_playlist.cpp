// Playlists (.m3u): one file name a line, "#" lines are comments.
#include <cstdio>
#include <memory>

#include "engine/devices/audio.h"
#include "engine/storage/file_system.h"

namespace {

// Playlists are short; a file longer than this is read up to here.
constexpr int kMaxPlaylistBytes = 1024 * 1024;

void AddLine(std::string line, std::vector<std::string>* list) {
    // Lists written on Windows end their lines with a carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') list->push_back(std::move(line));
}

}  // namespace

bool ReadPlaylist(IFileSystem& file_system, const std::string& path, std::vector<std::string>* list) {
    std::unique_ptr<IFile> file(file_system.Open(path.c_str(), FILE_READ));
    if (file == nullptr) {
        std::printf("Could not open playlist file: %s\n", path.c_str());
        return false;
    }
    std::string line;
    char buffer[4096];
    int total = 0;
    int got;
    while (total < kMaxPlaylistBytes && (got = file->Read(buffer, sizeof buffer)) > 0) {
        total += got;
        for (int i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                AddLine(std::move(line), list);
                line.clear();
            } else {
                line.push_back(buffer[i]);
            }
        }
    }
    AddLine(std::move(line), list);
    return true;
}
