#include "engine/storage/resource_path.h"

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

}  // namespace

bool ResolveResourcePath(const std::string& name, const std::string& folder_prefix,
                         std::string* path, bool* entered) {
    *entered = false;
    if (StartsWith(name, kCommonPrefix)) {
        if (!EnterDirectory(GetEngineDirectory())) return false;
        *entered = true;
        *path = "common/" + name.substr(kCommonPrefix.size());
    } else if (StartsWith(name, kGamePrefix)) {
        *path = name.substr(kGamePrefix.size());
    } else {
        *path = folder_prefix + name;
    }
    return true;
}

bool IsValidPath(const std::string& text, bool strict) {
    if (text.empty()) return false;
    int steps = CountParentSteps(text);
    if (steps > (strict ? 0 : 1)) return false;
    if (StartsWith(text, kGamePrefix)) return steps == 0;
    if (text[0] == '/') return StartsWith(text, kCommonPrefix) && steps == 0;
    if (text[0] == '\\') return false;
    return true;
}
