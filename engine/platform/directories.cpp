/*
 * Saves the working directory as a full path before each successful change, so that pairs of
 * EnterDirectory and LeaveDirectory calls can nest and unwind last in, first out. The stack is one
 * static vector for the whole process. The listings read "." and test names relative to it, so
 * their results depend on which directory was entered before the call.
 */
#include "engine/platform/directories.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The longest TALVEK_DIRECTORY value that is honoured.
constexpr size_t kMaxDirectoryVariable = 259;

std::vector<std::string>& DirectoryStack() {
    static std::vector<std::string> stack;
    return stack;
}

bool GetWorkingDirectory(std::string* out) {
    std::vector<char> buffer(4096);
    // getcwd reports ERANGE when the path does not fit, so the buffer doubles from 4096 to 8192
    // and on. Another error, such as a deleted working directory, ends the search and leaves out
    // untouched.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
    *out = buffer.data();
    return true;
}

bool IsFolderEntry(const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    // Some file systems report no type, and a link's own type says nothing of its target; both are
    // settled by stat, which follows links. A link to a folder thus counts as a folder, while a
    // dangling link fails stat and is listed as a file.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info;
    return stat(entry->d_name, &info) == 0 && S_ISDIR(info.st_mode);
}

// Every entry of the working directory for which keep(entry) holds.
template <typename Keep>
std::vector<std::string> ListEntries(Keep keep) {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        if (keep(entry)) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

}  // namespace

std::string GetEngineDirectory() {
    const char* variable = std::getenv("TALVEK_DIRECTORY");
    if (variable != nullptr && variable[0] != '\0') {
        if (std::strlen(variable) <= kMaxDirectoryVariable) return variable;
        static bool warned = false;
        if (!warned) {
            warned = true;
            std::fprintf(stderr, "TALVEK_DIRECTORY is longer than %zu characters and is ignored\n",
                         kMaxDirectoryVariable);
        }
    }
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        std::string cwd;
        return GetWorkingDirectory(&cwd) ? cwd : std::string(".");
    }
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string program(buffer.data(), static_cast<size_t>(length));
    size_t slash = program.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash: "/run" gives "/", where "/opt/run" gives "/opt".
    if (slash == 0) return "/";
    return program.substr(0, slash);
}

bool EnterDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::string previous;
    if (!GetWorkingDirectory(&previous)) return false;
    if (chdir(path.c_str()) != 0) return false;
    DirectoryStack().push_back(previous);
    return true;
}

bool LeaveDirectory() {
    std::vector<std::string>& stack = DirectoryStack();
    if (stack.empty()) return false;
    // Copied because pop_back destroys the entry. The entry is used up even when the change then
    // fails.
    std::string previous = stack.back();
    stack.pop_back();
    return chdir(previous.c_str()) == 0;
}

std::vector<std::string> ListSubdirectories() {
    return ListEntries([](const dirent* entry) {
        return entry->d_name[0] != '.' && IsFolderEntry(entry);
    });
}

std::vector<std::string> ListFiles() {
    return ListEntries([](const dirent* entry) { return !IsFolderEntry(entry); });
}
