/*
 * Turns inotify events for a folder tree into a list of changed paths. Start opens the descriptor
 * and WatchTree puts a watch on each folder, noting its relative path in folders_; TakeChanges
 * drains the queue and uses that map to turn an event's watch descriptor back into a path. Folders
 * that appear later go through WatchTree as well, so the map grows and shrinks with the tree. An
 * fd_ of -1 means that nothing is watched.
 */
#include "engine/platform/file_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Enough for any game; a tree deeper or wider than this is watched in part.
constexpr size_t kMaxFolders = 4096;
constexpr int kMaxDepth = 32;
// The last two are not events but conditions on adding the watch: it fails for a symbolic link and
// for anything that is not a folder. IN_CREATE is needed to notice new folders.
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_DELETE_SELF | IN_DONT_FOLLOW |
    IN_ONLYDIR;

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The engine's own temporary names: ".<name>.tmp-<pid>-<n>".
bool IsOwnTemporaryName(const std::string& name) {
    // The process id is part of the marker, so temporary files of another running process do not
    // count as our own.
    const std::string marker = ".tmp-" + std::to_string(getpid()) + "-";
    return !name.empty() && name[0] == '.' && name.find(marker) != std::string::npos;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

bool IsScratchFileName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name[0] == '#' || name == "4913") return true;
    return EndsWith(name, "~") || EndsWith(name, ".swp") || EndsWith(name, ".swx") || EndsWith(name, ".tmp");
}

FileWatcher::~FileWatcher() { Stop(); }

bool FileWatcher::Start(const std::string& root, const std::vector<std::string>& skipped_folders) {
    Stop();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    root_ = root;
    skipped_ = skipped_folders;
    WatchTree("", 0, nullptr);
    // An empty map means that even root could not be watched, so the descriptor is closed again
    // and the result is false.
    if (folders_.empty()) Stop();
    return IsWatching();
}

void FileWatcher::Stop() {
    // Closing the descriptor also drops every watch that was added to it.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    folders_.clear();
    own_renames_.clear();
}

bool FileWatcher::Skipped(const std::string& relative) const {
    return std::find(skipped_.begin(), skipped_.end(), relative) != skipped_.end();
}

void FileWatcher::WatchTree(const std::string& relative, int depth, std::vector<std::string>* found) {
    if (folders_.size() >= kMaxFolders || depth > kMaxDepth) return;
    const std::string path = relative.empty() ? root_ : root_ + "/" + relative;
    // The watch comes before the listing: a file made in between is then found by one or the
    // other, at worst by both. The other way round it could be missed.
    const int wd = inotify_add_watch(fd_, path.c_str(), kFileEvents);
    if (wd < 0) return;
    // A folder already watched gets its old descriptor back, so after a rename inside the tree
    // this replaces its former path.
    folders_[wd] = relative;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    // Subfolders are visited after closedir, so the recursion holds one directory stream open at a
    // time.
    std::vector<std::string> children;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string child = Join(relative, name);
        if (S_ISDIR(info.st_mode) && !Skipped(child)) children.push_back(child);
        if (S_ISREG(info.st_mode) && found != nullptr && !IsScratchFileName(name)) found->push_back(child);
    }
    closedir(dir);
    for (const std::string& child : children) WatchTree(child, depth + 1, found);
}

std::vector<std::string> FileWatcher::TakeChanges() {
    std::vector<std::string> changes;
    if (fd_ < 0) return changes;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length, since len counts the name stored behind the header. Stepping
            // on here lets every continue below reach the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changes.push_back("");  // something changed, no telling what
                continue;
            }
            auto folder = folders_.find(event->wd);
            // Events may still arrive for a folder already dropped from the map, such as the
            // IN_IGNORED that follows IN_DELETE_SELF.
            if (folder == folders_.end()) continue;
            if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) {
                folders_.erase(folder);
                continue;
            }
            const std::string name = event->len > 0 ? event->name : "";
            const std::string relative = Join(folder->second, name);
            if (event->mask & IN_ISDIR) {
                // Files put into the new folder before its watch existed caused no event, so
                // WatchTree adds those it finds to changes.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !name.empty() && name[0] != '.' && !Skipped(relative))
                    WatchTree(relative, 1, &changes);
                continue;
            }
            if ((event->mask & IN_MOVED_FROM) && IsOwnTemporaryName(name)) {
                // Both halves of a rename carry the same cookie. Noting it here lets the arrival
                // under the final name be dropped below, even if that half comes with a later
                // call.
                own_renames_.push_back(event->cookie);
                continue;
            }
            if (event->mask & IN_MOVED_TO) {
                auto own = std::find(own_renames_.begin(), own_renames_.end(), event->cookie);
                if (own != own_renames_.end()) {
                    own_renames_.erase(own);
                    continue;
                }
            }
            if (event->mask & IN_CREATE) continue;  // its content comes with the close that follows
            if (IsScratchFileName(name)) continue;
            changes.push_back(relative);
        }
    }
    // A temporary file moved out of the tree has no arrival to match, so just the newest 64
    // cookies are kept.
    if (own_renames_.size() > 64) own_renames_.erase(own_renames_.begin(), own_renames_.end() - 64);
    return changes;
}
