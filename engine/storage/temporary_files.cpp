#include "engine/storage/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

const std::string kMarker = ".tmp-";
// Far below the 255 bytes a name may have on the common Linux file systems,
// leaving room for the marker and two numbers.
constexpr size_t kLongestLeaf = 200;
constexpr size_t kLongestNumber = 10;

// Reads the digits of text from *at up to stop (or the end); false when
// there are none, too many or anything else.
bool ReadNumber(const std::string& text, size_t* at, char stop, long long* value) {
    size_t start = *at;
    *value = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
        *value = *value * 10 + (text[*at] - '0');
        ++*at;
        if (*at - start > kLongestNumber) return false;
    }
    if (*at == start) return false;
    if (stop == '\0') return *at == text.size();
    return *at < text.size() && text[*at] == stop;
}

bool IsRunning(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::string TemporaryNameFor(const std::string& leaf, unsigned number) {
    return "." + leaf.substr(0, kLongestLeaf) + kMarker + std::to_string(getpid()) + "-" + std::to_string(number);
}

bool IsTemporaryFileName(const std::string& name, long* pid) {
    if (name.size() < 2 || name[0] != '.') return false;
    size_t marker = name.rfind(kMarker);
    // At least one byte of the target's name between the dot and the marker.
    if (marker == std::string::npos || marker < 2) return false;
    size_t at = marker + kMarker.size();
    long long process = 0, number = 0;
    if (!ReadNumber(name, &at, '-', &process)) return false;
    ++at;
    if (!ReadNumber(name, &at, '\0', &number)) return false;
    if (process <= 0 || process > INT_MAX) return false;
    if (pid != nullptr) *pid = static_cast<long>(process);
    return true;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    const long self = static_cast<long>(getpid());
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        long pid = 0;
        if (IsTemporaryFileName(entry->d_name, &pid) && pid != self && !IsRunning(pid)) stale.push_back(entry->d_name);
    }
    int removed = 0;
    const int folder_fd = dirfd(dir);
    for (const std::string& name : stale) {
        // Links and anything that is not a plain file are never touched.
        int fd = openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        bool plain = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        // A writer holds its lock until it commits or abandons the file: a
        // process of that id in another process namespace may still be at
        // work. A file system without locks leaves only the process test.
        bool unlocked = flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
        if (plain && unlocked && unlinkat(folder_fd, name.c_str(), 0) == 0) ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}
