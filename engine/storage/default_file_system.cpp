#include "engine/storage/default_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether the folder part of name holds an entry spelled exactly like its last
// component. Only the last component is checked.
bool HasExactName(const std::string& name) {
    size_t slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (leaf.empty()) return false;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (leaf == entry->d_name) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The folder of path, for creating the temporary file beside it and for
// flushing the rename.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

DefaultFile::DefaultFile(std::FILE* stream) : stream_(stream) {}

DefaultFile::~DefaultFile() { std::fclose(stream_); }

int DefaultFile::Read(void* buffer, int size) {
    if (size <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), stream_));
}

int DefaultFile::Write(const void* buffer, int size) {
    if (size <= 0) return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(size), stream_));
}

int DefaultFile::Size() {
    long position = std::ftell(stream_);
    std::fseek(stream_, 0, SEEK_END);
    long size = std::ftell(stream_);
    std::fseek(stream_, position, SEEK_SET);
    if (size < 0) return 0;
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

int DefaultFile::Tell() {
    long position = std::ftell(stream_);
    if (position < 0) return 0;
    return position > INT_MAX ? INT_MAX : static_cast<int>(position);
}

void DefaultFile::Seek(int position) { std::fseek(stream_, position, SEEK_SET); }

IFile* DefaultFileSystem::Open(const char* filename, int mode) {
    if (filename == nullptr) return nullptr;
    const char* stream_mode;
    if (mode & FILE_WRITE) {
        stream_mode = "wb";
    } else if (mode == FILE_READ) {
        if (!HasExactName(filename)) return nullptr;
        stream_mode = "rb";
    } else {
        return nullptr;
    }
    std::FILE* stream = std::fopen(filename, stream_mode);
    if (stream == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return new DefaultFile(stream);
}

bool DefaultFileSystem::ReplaceContents(const char* filename, const void* data, int size) {
    if (filename == nullptr || filename[0] == '\0' || size < 0) return false;
    // Through a symbolic link, the file it points to is replaced, as a plain
    // write would do.
    std::string target = filename;
    if (char* real = realpath(filename, nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old_info;
    bool had_file = stat(target.c_str(), &old_info) == 0;
    if (had_file && S_ISDIR(old_info.st_mode)) return false;

    std::string folder = FolderOf(target);
    size_t slash = target.find_last_of('/');
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned counter = 0;
    // Kept well below the longest file name the host allows.
    std::string temporary = folder + "/." + leaf.substr(0, 200) + ".tmp-" + std::to_string(getpid()) + "-" +
                            std::to_string(++counter);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A folder we may not create files in can still hold a writable file:
        // write it in place, as before.
        if (errno == EACCES || errno == EPERM) return IFileSystem::ReplaceContents(filename, data, size);
        return false;
    }
    bool ok = WriteAll(fd, static_cast<const char*>(data), static_cast<size_t>(size));
    if (ok && had_file) fchmod(fd, old_info.st_mode & 07777);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    return true;
}

DefaultFileSystem& GetHostFileSystem() {
    static DefaultFileSystem host;
    return host;
}
