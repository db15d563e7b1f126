/*
 * Sends each name through Contain before the inner file system sees it, so Open and
 * ReplaceContents share one rule for refusing names.
 */
#include "engine/storage/contained_file_system.h"

#include <string>

#include "engine/storage/default_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

// The name as a path inside the working directory, or false.
bool Contain(const char* filename, std::string* resolved) {
    // A leading slash is looked for in the raw text, before ResolveGamePath can rewrite the name.
    if (filename == nullptr || filename[0] == '\0' || filename[0] == '/') return false;
    return ResolveGamePath(filename, resolved) && !resolved->empty();
}

}  // namespace

IFile* ContainedFileSystem::Open(const char* filename, int mode) {
    std::string resolved;
    if (!Contain(filename, &resolved)) return nullptr;
    return inner_.Open(resolved.c_str(), mode);
}

bool ContainedFileSystem::ReplaceContents(const char* filename, const void* data, int size) {
    std::string resolved;
    if (!Contain(filename, &resolved)) return false;
    return inner_.ReplaceContents(resolved.c_str(), data, size);
}

ContainedFileSystem& GetContainedHostFileSystem() {
    // Built on the first call, after the host file system it refers to.
    static ContainedFileSystem contained(GetHostFileSystem());
    return contained;
}
