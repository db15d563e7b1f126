// Watches a folder and everything below it for files that were written,
// created, moved in, moved out or deleted (Linux inotify, without blocking).
// Folders made later are watched too. Symbolic links are not followed.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class FileWatcher {
public:
    FileWatcher() = default;
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Starts watching root (an absolute path); false when nothing could be
    // watched. Folders whose names start with a full stop are left out, and
    // so are the names in skipped_folders directly under root.
    bool Start(const std::string& root, const std::vector<std::string>& skipped_folders);
    void Stop();
    bool IsWatching() const { return fd_ >= 0; }

    // The files changed since the last call, as paths relative to root. A
    // file that this process wrote all at once (its temporary file renamed
    // over it, see engine/storage/temporary_files.h) is not reported, nor are
    // temporary and hidden files, nor editor backups.
    std::vector<std::string> TakeChanges();

private:
    // Watches the folder and those below it; the files already in them are
    // added to *found when it is given (a folder that appeared meanwhile).
    void WatchTree(const std::string& relative, int depth, std::vector<std::string>* found);
    bool Skipped(const std::string& relative) const;

    int fd_ = -1;
    std::string root_;
    std::vector<std::string> skipped_;
    std::unordered_map<int, std::string> folders_;  // watch descriptor -> relative folder
    // Renames of our own temporary files whose arrival has not been seen yet.
    std::vector<unsigned> own_renames_;
};

// Whether a file name is an editor's or the engine's scratch file rather than
// a file of the game: hidden names, "#name#", "name~", swap files, vim's
// "4913" probe, "*.tmp".
bool IsScratchFileName(const std::string& name);
