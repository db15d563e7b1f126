#include "engine/platform/console_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A log that grew past this is moved aside to console.old.log when a game
// run opens it, so that printing in a loop cannot fill the disk over runs.
constexpr off_t kMaxLogBytes = 8 * 1024 * 1024;

struct ConsoleLogState {
    int fd = -1;
    bool tried = false;  // opening failed in this run: not tried again
    std::vector<ConsoleLine> history;
    size_t next = 0;  // the slot the next line overwrites once history is full
    std::vector<ConsoleLine> ordered;
    uint64_t count = 0;
};

ConsoleLogState& State() {
    static ConsoleLogState state;
    return state;
}

// The game's logs folder, never through a symbolic link: what a game writes
// stays in its folder.
int OpenLogsFolder() {
    if (mkdir("logs", 0777) != 0 && errno != EEXIST) return -1;
    return open("logs", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int OpenLogFile() {
    const int folder = OpenLogsFolder();
    if (folder < 0) return -1;
    struct stat info {};
    if (fstatat(folder, "console.log", &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_size > kMaxLogBytes)
        renameat(folder, "console.log", folder, "console.old.log");
    const int fd = openat(folder, "console.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    close(folder);
    return fd;
}

void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void Remember(ConsoleLevel level, const std::string& text) {
    ConsoleLogState& state = State();
    ConsoleLine line{level, text.substr(0, kConsoleHistoryChars)};
    if (state.history.size() < kConsoleHistoryLines) {
        state.history.push_back(std::move(line));
    } else {
        state.history[state.next] = std::move(line);
        state.next = (state.next + 1) % kConsoleHistoryLines;
    }
    ++state.count;
}

}  // namespace

void WriteConsoleLine(ConsoleLevel level, const std::string& text, bool logged) {
    std::string line = text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    ConsoleLogState& state = State();
    if (logged && level != ConsoleLevel::Result) {
        if (state.fd < 0 && !state.tried) {
            state.tried = true;
            state.fd = OpenLogFile();
        }
        if (state.fd >= 0) WriteAll(state.fd, line);
    }
    Remember(level, text);
}

void CloseConsoleLog() {
    ConsoleLogState& state = State();
    if (state.fd >= 0) close(state.fd);
    state.fd = -1;
    state.tried = false;
}

const std::vector<ConsoleLine>& GetConsoleHistory() {
    ConsoleLogState& state = State();
    state.ordered.clear();
    for (size_t i = 0; i < state.history.size(); ++i)
        state.ordered.push_back(state.history[(state.next + i) % state.history.size()]);
    return state.ordered;
}

uint64_t GetConsoleLineCount() { return State().count; }
