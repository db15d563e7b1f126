#include "engine/storage/resource_path.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/platform/directories.h"

namespace {

const std::string kCommonPrefix = "/common/";
const std::string kGamePrefix = "~/";

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

int CountParentSteps(const std::string& text) {
    int steps = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '.' && text[i - 1] == '.') ++steps;
    }
    return steps;
}

// rest, relative to root, read and checked as contained_path.h describes;
// name is what the caller was given.
bool ResolveInside(const std::string& root, const std::string& rest, PathKind kind, const std::string& name,
                   std::string* path) {
    std::string normalized;
    if (NormalizePathText(rest, &normalized) && ContainPath(root, normalized, kind, path)) return true;
    // Loaders report their own failure; this says why the file was not even
    // looked for.
    std::printf("Refused a path outside the game's folders: '%s'\n", name.c_str());
    std::fflush(stdout);
    return false;
}

}  // namespace

bool ResolveResourcePath(const std::string& name, const std::string& folder_prefix, std::string* path,
                         bool* entered, PathKind kind) {
    *entered = false;
    if (StartsWith(name, kCommonPrefix)) {
        if (!EnterDirectory(GetEngineDirectory())) return false;
        if (!ResolveInside("common", name.substr(kCommonPrefix.size()), kind, name, path)) {
            LeaveDirectory();
            return false;
        }
        *entered = true;
        return true;
    }
    if (StartsWith(name, kGamePrefix)) return ResolveInside(".", name.substr(kGamePrefix.size()), kind, name, path);
    return ResolveInside(".", folder_prefix + name, kind, name, path);
}

bool ResolveGamePath(const std::string& path, std::string* resolved, PathKind kind) {
    return ResolveInside(".", path, kind, path, resolved);
}

void CreateGameFolder(const std::string& name) {
    std::string existing;
    struct stat info;
    if (ResolveGamePath(name, &existing, PathKind::kFolder) && stat(existing.c_str(), &info) == 0) return;
    mkdir(name.c_str(), 0755);
}

bool IsValidPath(const std::string& text, bool strict) {
    // The host's file names end at a zero byte: "save.dat\0.png" would open
    // save.dat behind the back of every check made on the whole name.
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    int steps = CountParentSteps(text);
    if (steps > (strict ? 0 : 1)) return false;
    if (StartsWith(text, kGamePrefix)) return steps == 0;
    if (text[0] == '/') return StartsWith(text, kCommonPrefix) && steps == 0;
    if (text[0] == '\\') return false;
    return true;
}

bool IsGameFolderName(const std::string& text) {
    if (text.empty() || text == "." || text == "..") return false;
    return text.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
