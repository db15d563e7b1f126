/*
 * Creates a file below a folder by walking down one directory descriptor at a time.
 * CreateFileBelowFolder splits the relative path, makes and opens each folder on the way, and
 * creates a temporary file in the last one. It hands that folder's descriptor and the stream to a
 * FolderBoundFile, whose Commit renames the temporary file and whose Abandon unlinks it, both
 * through the held descriptor, so the path is not walked again. WhatBlocksFileBelowFolder works
 * apart from this, by path name, and only reports.
 */
#include "engine/storage/folder_bound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/storage/default_file_system.h"
#include "engine/storage/temporary_files.h"

namespace {

// Empty steps are kept so that IsPlainStep can refuse them: "a/" gives "a" and "", and "" gives
// one empty step. The result therefore has at least one element, which steps.back() relies on.
std::vector<std::string> Steps(const std::string& relative) {
    std::vector<std::string> steps;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        steps.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}

bool IsPlainStep(const std::string& step) { return !step.empty() && step != "." && step != ".."; }

class FolderBoundFile : public IFile {
public:
    FolderBoundFile(int folder, std::unique_ptr<DefaultFile> file, std::string temporary, std::string leaf)
        : folder_(folder), file_(std::move(file)), temporary_(std::move(temporary)), leaf_(std::move(leaf)) {}
    ~FolderBoundFile() override {
        // Commit still needs folder_ for its rename, so the descriptor is closed after it.
        if (pending_) Commit();
        close(folder_);
    }

    int Read(void* buffer, int size) override { return file_->Read(buffer, size); }
    int Write(const void* buffer, int size) override { return file_->Write(buffer, size); }
    int Size() override { return file_->Size(); }
    int Tell() override { return file_->Tell(); }
    void Seek(int position) override { file_->Seek(position); }

    bool Commit() override {
        if (!pending_) return false;
        // Cleared before the work starts, so a failed commit is not tried again by the destructor.
        pending_ = false;
        // A link or a folder put in the target's place is not replaced.
        struct stat info;
        const bool replaceable = fstatat(folder_, leaf_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
                                     ? errno == ENOENT
                                     : S_ISREG(info.st_mode);
        // The order matters: the data is flushed and the stream closed before the rename gives it
        // the target's name.
        bool ok = file_->Commit() && replaceable &&
                  renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) == 0;
        if (!ok) {
            unlinkat(folder_, temporary_.c_str(), 0);
            return false;
        }
        // Syncs the folder itself, because the rename changed its entries and not the file's data.
        fsync(folder_);
        return true;
    }

    void Abandon() override {
        if (!pending_) return;
        pending_ = false;
        file_->Abandon();
        unlinkat(folder_, temporary_.c_str(), 0);
    }

private:
    int folder_;
    std::unique_ptr<DefaultFile> file_;
    std::string temporary_;
    std::string leaf_;
    bool pending_ = true;
};

}  // namespace

IFile* CreateFileBelowFolder(const std::string& folder, const std::string& relative, std::string* error) {
    const std::vector<std::string> steps = Steps(relative);
    for (const std::string& step : steps) {
        if (!IsPlainStep(step)) {
            *error = "'" + relative + "' is not a plain path below the folder";
            return nullptr;
        }
    }
    int current = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) {
        *error = "cannot open the folder '" + folder + "': " + std::strerror(errno);
        return nullptr;
    }
    std::string reached = folder;
    // Stops before the last step, which is the file: "a/b/c.txt" makes and opens "a" and "b" here.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        reached += "/" + steps[i];
        // EEXIST also comes back for a link or a plain file of that name; the openat below refuses
        // those.
        if (mkdirat(current, steps[i].c_str(), 0777) != 0 && errno != EEXIST) {
            *error = "cannot make '" + reached + "': " + std::strerror(errno);
            close(current);
            return nullptr;
        }
        const int next = openat(current, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, because close may overwrite errno.
        const int reason = errno;
        close(current);
        if (next < 0) {
            *error = reason == ELOOP || reason == ENOTDIR ? "'" + reached + "' is a symbolic link or not a folder"
                                                          : "cannot open '" + reached + "': " + std::strerror(reason);
            return nullptr;
        }
        current = next;
    }
    const std::string& leaf = steps.back();
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    // Only a name already taken leads to another attempt with the next counter value, at most 100
    // in all; other errors end the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(leaf, ++counter);
        fd = openat(current, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    std::FILE* stream = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (stream == nullptr) {
        *error = "cannot write '" + folder + "/" + relative + "': " + std::strerror(errno);
        // Reached with a valid fd only when fdopen failed, which leaves the descriptor open and
        // the new file on the disk.
        if (fd >= 0) {
            close(fd);
            unlinkat(current, temporary.c_str(), 0);
        }
        close(current);
        return nullptr;
    }
    return new FolderBoundFile(current, std::make_unique<DefaultFile>(stream), temporary, leaf);
}

std::string WhatBlocksFileBelowFolder(const std::string& folder, const std::string& relative) {
    const std::vector<std::string> steps = Steps(relative);
    std::string path = folder;
    for (size_t i = 0; i < steps.size(); ++i) {
        path += "/" + steps[i];
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) return std::string();  // the rest is made new
        if (S_ISLNK(info.st_mode)) return "'" + path + "' is a symbolic link";
        if (i + 1 < steps.size() && !S_ISDIR(info.st_mode)) return "'" + path + "' is not a folder";
        // Reached for the last step only when it exists, so a regular file passes and will be
        // replaced.
        if (i + 1 == steps.size() && !S_ISREG(info.st_mode)) return "'" + path + "' is not a plain file";
    }
    return std::string();
}
