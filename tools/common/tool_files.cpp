/*
 * Reads and replaces whole files for command-line tools and holds their small shared helpers for
 * numbers, signals and errors. Reading and writing return a bool and put the reason for a failure
 * in *error, which a tool can hand to ToolFailure for its message and exit code. The only lasting
 * effect on the process is the signal setting.
 */
#include "tools/common/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/storage/default_file_system.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    // Opened without waiting (a pipe with no writer would block the open)
    // and read only when it is a plain file: a name that leads to a device
    // or a pipe (/dev/zero, a fifo) would never end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    struct stat info;
    // Asked of the open descriptor rather than the path, so the file checked is the one read
    // below.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *error = "cannot read '" + path + "': not a plain file";
        return false;
    }
    bytes->clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = "cannot read '" + path + "': " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    // ReplaceContents takes the size as an int, so 2147483647 bytes is the most the cast below can
    // carry.
    if (bytes.size() > 0x7fffffffu) {
        *error = "'" + path + "' would be larger than 2 GiB";
        return false;
    }
    if (!GetHostFileSystem().ReplaceContents(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
        *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool ParseIntInRange(const std::string& text, long low, long high, int* out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would refuse a good
    // number.
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // "12x" fails because parsing stops at the x; on failure *out is left alone.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

int ToolFailure(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}
