#include "engine/storage/package_file_system.h"

#include "engine/storage/default_file_system.h"
#include "engine/storage/package_file.h"

CPackageFileSystem::CPackageFileSystem(const std::string& path) : archive_(std::make_unique<PackageArchive>(path)) {
    if (!ReadPackageDirectory(*archive_, &entries_, &error_)) archive_.reset();
}

CPackageFileSystem::~CPackageFileSystem() = default;

IFile* CPackageFileSystem::Open(const char* filename, int mode) {
    if (filename == nullptr) return nullptr;
    // Plain files take priority, and are all that writing ever reaches.
    if (IFile* plain = GetHostFileSystem().Open(filename, mode)) return plain;
    if (mode != FILE_READ || !archive_) return nullptr;
    if (const PackageEntry* entry = Find(filename)) return new CPackageFile(*archive_, *entry);
    // Resource names may climb out of their folder ("../maps/a.rss" from
    // "spritesets/"); the host resolves such steps, so the archive does too.
    std::string collapsed;
    if (CollapsePackageName(filename, &collapsed)) {
        if (const PackageEntry* entry = Find(collapsed.c_str())) return new CPackageFile(*archive_, *entry);
    }
    return nullptr;
}

const PackageEntry* CPackageFileSystem::Find(const char* name) const {
    for (const PackageEntry& entry : entries_) {
        if (PackageNameMatches(entry.name, name)) return &entry;
    }
    return nullptr;
}

bool CPackageFileSystem::ReplaceContents(const char* filename, const void* data, int size) {
    return GetHostFileSystem().ReplaceContents(filename, data, size);
}
