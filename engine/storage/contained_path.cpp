/*
 * Maps a game's relative path to a host path and refuses one that leaves its root folder.
 * NormalizePathText works on the text alone and settles ".." steps; ContainPath expects its result
 * and then consults the disk. It walks the steps from the root, correcting the letter case of
 * folders, and finally compares real paths so that symbolic links are taken into account.
 */
#include "engine/storage/contained_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Empty steps vanish, so "a//b\c/" gives a, b, c, and a leading slash has no effect.
std::vector<std::string> SplitSteps(const std::string& path) {
    std::vector<std::string> steps;
    std::string step;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!step.empty()) steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    if (!step.empty()) steps.push_back(step);
    return steps;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

bool RealPath(const std::string& path, std::string* real) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    *real = resolved;
    std::free(resolved);
    return true;
}

// The byte after the prefix must be a slash, otherwise "/data/game2" would count as inside
// "/data/game".
bool IsInside(const std::string& real, const std::string& root_real) {
    if (root_real == "/" || real == root_real) return true;
    return real.size() > root_real.size() && real.compare(0, root_real.size(), root_real) == 0 &&
           real[root_real.size()] == '/';
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

// The folder in folder whose name equals name but for letter case; the
// first one byte-wise when there are several, so the choice is stable.
bool FindFolderIgnoringCase(const std::string& folder, const std::string& name, std::string* found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        if (!EqualsIgnoringCase(name, entry->d_name)) continue;
        // readdir has no fixed order, so the smallest match is kept. ContainPath passes one string
        // as both name and found; this works because an accepted entry differs from the name only
        // in letter case.
        if (any && *found <= entry->d_name) continue;
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder.
        if (stat(Join(folder, entry->d_name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        *found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

}  // namespace

bool NormalizePathText(const std::string& path, std::string* normalized) {
    std::vector<std::string> kept;
    for (const std::string& step : SplitSteps(path)) {
        if (step == ".") continue;
        if (step == "..") {
            // "a/../b" gives "b", but "a/../../b" fails here and leaves *normalized untouched.
            if (kept.empty()) return false;
            kept.pop_back();
            continue;
        }
        kept.push_back(step);
    }
    normalized->clear();
    for (const std::string& step : kept) {
        if (!normalized->empty()) *normalized += '/';
        *normalized += step;
    }
    return true;
}

bool ContainPath(const std::string& root, const std::string& path, PathKind kind, std::string* resolved) {
    std::vector<std::string> steps = SplitSteps(path);
    std::string root_real;
    if (!RealPath(root, &root_real)) {
        // With no folder there, nothing can be reached through it (a
        // dangling link in its place is refused).
        struct stat info;
        // lstat looks at the link itself, so a dangling link is found here and refused; only a
        // plain ENOENT lets the path through.
        if (lstat(root.c_str(), &info) == 0 || errno != ENOENT) return false;
        *resolved = path.empty() ? root : Join(root, path);
        return true;
    }

    std::string current = root;
    std::string existing = root;  // the longest part that is on disk
    bool on_disk = true;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string step = steps[i];
        if (on_disk) {
            const bool folder = i + 1 < steps.size() || kind == PathKind::kFolder;
            struct stat info;
            std::string candidate = Join(current, step);
            bool found = lstat(candidate.c_str(), &info) == 0;
            // errno still comes from the lstat above. A last step of kind kFile skips the search
            // and keeps its spelling.
            if (!found && errno == ENOENT && folder && FindFolderIgnoringCase(current, step, &step)) {
                candidate = Join(current, step);
                found = true;
            }
            // After the first missing step the disk is not asked again; the remaining steps are
            // appended as given, and existing stays at the deepest part found.
            if (found) existing = candidate;
            else on_disk = false;
        }
        current = Join(current, step);
    }

    // Symbolic links are followed here; one that points nowhere is refused
    // too, since writing through it would create its target.
    std::string existing_real;
    if (!RealPath(existing, &existing_real) || !IsInside(existing_real, root_real)) return false;
    *resolved = current == "." ? std::string() : current;
    return true;
}
