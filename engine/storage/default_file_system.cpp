#include "engine/storage/default_file_system.h"

#include "engine/storage/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// A stream for reading a plain file, or nullptr. The open does not wait (a
// pipe with no writer would block it for ever), and folders, pipes and
// devices are refused: a game's file that is a pipe or /dev/zero would hang
// its loader or be read without end.
IFile* OpenForReading(const char* filename) {
    const int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    return new DefaultFile(stream);
}

// A stream over a plain file (folders are refused), or nullptr.
IFile* OpenStream(const char* filename, const char* stream_mode) {
    std::FILE* stream = std::fopen(filename, stream_mode);
    if (stream == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return new DefaultFile(stream);
}

// Devices and pipes have nothing to synchronise.
bool SyncToDisk(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

DefaultFile::DefaultFile(std::FILE* stream) : stream_(stream) {}

DefaultFile::~DefaultFile() { Commit(); }

void DefaultFile::SwitchTo(Use use) {
    if (last_use_ != Use::kNone && last_use_ != use) std::fseek(stream_, 0, SEEK_CUR);
    last_use_ = use;
}

int DefaultFile::Read(void* buffer, int size) {
    if (size <= 0 || stream_ == nullptr) return 0;
    SwitchTo(Use::kRead);
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), stream_));
}

int DefaultFile::Write(const void* buffer, int size) {
    if (size <= 0 || stream_ == nullptr) return 0;
    SwitchTo(Use::kWrite);
    wrote_ = true;
    size_t written = std::fwrite(buffer, 1, static_cast<size_t>(size), stream_);
    if (written < static_cast<size_t>(size)) failed_ = true;
    return static_cast<int>(written);
}

int DefaultFile::Size() {
    if (stream_ == nullptr) return 0;
    long position = std::ftell(stream_);
    std::fseek(stream_, 0, SEEK_END);
    long size = std::ftell(stream_);
    std::fseek(stream_, position, SEEK_SET);
    last_use_ = Use::kNone;
    if (size < 0) return 0;
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

int DefaultFile::Tell() {
    if (stream_ == nullptr) return 0;
    long position = std::ftell(stream_);
    if (position < 0) return 0;
    return position > INT_MAX ? INT_MAX : static_cast<int>(position);
}

void DefaultFile::Seek(int position) {
    if (stream_ == nullptr) return;
    std::fseek(stream_, position, SEEK_SET);
    last_use_ = Use::kNone;
}

bool DefaultFile::Commit() {
    if (stream_ == nullptr) return false;
    bool ok = !failed_;
    if (wrote_) ok = std::fflush(stream_) == 0 && SyncToDisk(fileno(stream_)) && ok;
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    return ok;
}

void DefaultFile::Abandon() {
    if (stream_ == nullptr) return;
    std::fclose(stream_);
    stream_ = nullptr;
}

IFile* DefaultFileSystem::Open(const char* filename, int mode) {
    if (filename == nullptr) return nullptr;
    if (mode & FILE_WRITE) {
        bool write_in_place = false;
        if (IFile* replacing = ReplacingFile::Open(filename, &write_in_place)) return replacing;
        if (!write_in_place) return nullptr;
        return OpenStream(filename, "w+b");
    }
    if (mode != FILE_READ || !HasExactName(filename)) return nullptr;
    return OpenForReading(filename);
}

DefaultFileSystem& GetHostFileSystem() {
    static DefaultFileSystem host;
    return host;
}
