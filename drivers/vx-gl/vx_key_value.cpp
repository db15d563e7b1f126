/*
 * Parses key=value text into a map that later lookups search without touching the disk, loads
 * whole files, and tests paths and names. Each call stands alone, and a false return from a reader
 * leaves its output argument as it was.
 */
#include "drivers/vx-gl/vx_key_value.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vxgl {

bool OpenKeyValueFile(const std::string& path, KeyValueFile* file) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    file->values.clear();
    std::string line;
    while (std::getline(in, line)) {
        std::string clean;
        for (char c : line) {
            if (c != '\r') clean += c;
        }
        const size_t first = clean.find_first_not_of(" \t\v\f");
        if (first == std::string::npos || clean[first] == '[') continue;
        const size_t equals = clean.find('=', first);
        if (equals == std::string::npos) continue;
        // Only leading blanks go and the first '=' splits: "  a = b=c" stores " b=c" under "a ".
        file->values[clean.substr(first, equals - first)] = clean.substr(equals + 1);
    }
    return true;
}

bool ReadKeyValue(const KeyValueFile& file, const std::string& key, std::string* value) {
    const auto found = file.values.find(key);
    if (found == file.values.end()) return false;
    *value = found->second;
    return true;
}

bool LoadTextFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file passes: it sets failbit on content, not badbit on in.
    if (in.bad()) return false;
    *text = content.str();
    return true;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsContainedName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Whole parts are compared, so "a/../b" is refused while "a/..b" passes; for "a/" the last
        // part is empty and start ends at 3, past the size.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace vxgl
