// The file system of a game shipped as one ".gpk" package archive. Reading
// looks for a plain file (relative to the working directory) first and then
// for an archive entry, so a file beside the package, or one the game saved
// itself, takes priority. Everything written goes to plain files; the
// archive is never changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/file_system.h"
#include "engine/storage/package_archive.h"

class CPackageFileSystem : public IFileSystem {
public:
    // Opens the archive and reads its directory once.
    explicit CPackageFileSystem(const std::string& path);
    // Files opened from it must be deleted first.
    ~CPackageFileSystem() override;

    // Whether the archive opened with at least one entry; when not, Error
    // tells why.
    bool IsOpen() const { return !entries_.empty(); }
    const std::string& Error() const { return error_; }
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }

    // FILE_READ alone: a plain file, else the first entry of that name
    // ("/" and "\" equal, letter case significant; "." and ".." steps are
    // resolved when no entry has the name as given). Any other mode opens a
    // plain file as the host file system does. nullptr on failure.
    IFile* Open(const char* filename, int mode) override;
    const char* GetKind() const override { return "package"; }
    // Plain files, so the host's all-or-nothing replacement.
    bool ReplaceContents(const char* filename, const void* data, int size) override;

private:
    // The first entry of that name, or nullptr.
    const PackageEntry* Find(const char* name) const;

    std::unique_ptr<PackageArchive> archive_;
    std::vector<PackageEntry> entries_;
    std::string error_;
};
