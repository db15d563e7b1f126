#include "engine/storage/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/storage/temporary_files.h"

namespace {

// The replacing files of this process that are still open, for the commit at
// exit. Never freed, so that it outlives every static object that may still
// hold a file while the process ends.
struct OpenFiles {
    // With the process that opened each one: a child made by fork inherits
    // the list but must leave its parent's files alone.
    std::vector<std::pair<ReplacingFile*, pid_t>> files;
};

OpenFiles& Registry() {
    static OpenFiles* registry = [] {
        auto* made = new OpenFiles;
        std::atexit(CommitOpenReplacingFiles);
        return made;
    }();
    return *registry;
}

void Forget(ReplacingFile* file) {
    auto& files = Registry().files;
    files.erase(std::remove_if(files.begin(), files.end(), [file](const auto& open) { return open.first == file; }),
                files.end());
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a finished rename last through a power cut.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The path the commit renames to, made absolute so that it holds whatever the
// working directory is by then. Through a symbolic link, the file it points
// to; for a new file, its real folder and its name. False (errno set) when
// the folder does not exist.
bool AbsoluteTarget(const std::string& name, std::string* target) {
    if (char* real = realpath(name.c_str(), nullptr)) {
        *target = real;
        std::free(real);
        return true;
    }
    char* folder = realpath(FolderOf(name).c_str(), nullptr);
    if (folder == nullptr) return false;
    std::string leaf = LeafOf(name);
    *target = std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + leaf;
    std::free(folder);
    // "name/" or a name ending in "." or ".." names no file to create.
    if (leaf.empty() || leaf == "." || leaf == "..") {
        errno = EISDIR;
        return false;
    }
    return true;
}

// A new temporary file in folder, open for reading and writing and locked
// against the stale-file cleanup of other processes; -1 when none can be made.
int CreateTemporary(const std::string& folder, const std::string& leaf, std::string* path) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = folder + "/" + TemporaryNameFor(leaf, ++counter);
        int fd = open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        // Left by an earlier process of the same id: take the next number.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

ReplacingFile* ReplacingFile::Open(const std::string& target_name, bool* write_in_place) {
    *write_in_place = false;
    if (target_name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    std::string target;
    if (!AbsoluteTarget(target_name, &target)) return nullptr;
    struct stat old_info;
    const bool had_file = stat(target.c_str(), &old_info) == 0;
    if (had_file) {
        if (S_ISDIR(old_info.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        // Devices and pipes are written as they are; a renamed file would
        // take their place.
        if (!S_ISREG(old_info.st_mode)) {
            *write_in_place = true;
            return nullptr;
        }
        // A file made read-only stays unwritable, as a plain write keeps it.
        if (access(target.c_str(), W_OK) != 0) return nullptr;
    }

    const std::string folder = FolderOf(target);
    RemoveStaleTemporaryFiles(folder);
    std::string temporary;
    int fd = CreateTemporary(folder, LeafOf(target), &temporary);
    if (fd < 0) {
        // A folder we may not create files in can still hold a writeable file.
        *write_in_place = errno == EACCES || errno == EPERM || errno == EROFS;
        return nullptr;
    }
    if (had_file) fchmod(fd, old_info.st_mode & 07777);
    std::FILE* stream = fdopen(fd, "w+b");
    if (stream == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return nullptr;
    }
    try {
        // Once made, the DefaultFile owns the stream and closes it on the way out.
        std::unique_ptr<DefaultFile> file(new DefaultFile(stream));
        stream = nullptr;
        return new ReplacingFile(std::move(file), target, temporary);
    } catch (...) {
        if (stream != nullptr) std::fclose(stream);
        unlink(temporary.c_str());
        return nullptr;
    }
}

ReplacingFile::ReplacingFile(std::unique_ptr<DefaultFile> file, std::string target, std::string temporary)
    : file_(std::move(file)), target_(std::move(target)), temporary_(std::move(temporary)) {
    Registry().files.emplace_back(this, getpid());
}

ReplacingFile::~ReplacingFile() {
    if (pending_ && !Commit()) std::printf("Could not save file %s\n", target_.c_str());
}

int ReplacingFile::Read(void* buffer, int size) { return file_->Read(buffer, size); }

int ReplacingFile::Write(const void* buffer, int size) { return file_->Write(buffer, size); }

int ReplacingFile::Size() { return file_->Size(); }

int ReplacingFile::Tell() { return file_->Tell(); }

void ReplacingFile::Seek(int position) { file_->Seek(position); }

bool ReplacingFile::Commit() {
    if (!pending_) return false;
    pending_ = false;
    Forget(this);
    bool ok = file_->Commit();
    ok = ok && rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        unlink(temporary_.c_str());
        return false;
    }
    SyncFolder(FolderOf(target_));
    return true;
}

void ReplacingFile::Abandon() {
    if (!pending_) return;
    pending_ = false;
    Forget(this);
    file_->Abandon();
    unlink(temporary_.c_str());
}

void CommitOpenReplacingFiles() {
    const pid_t self = getpid();
    // Commit takes each file off the list.
    const auto open = Registry().files;
    for (const auto& [file, owner] : open) {
        if (owner == self && !file->Commit()) std::printf("Could not save file %s\n", file->GetTarget().c_str());
    }
}
