// The open file of a ".gpk" package archive and its directory. The archive is
// read at absolute positions only, so any number of entries opened from it can
// be read at once without disturbing each other.
//
// Layout (little-endian, no padding): a 16-byte header (".gpk", version 1 as
// u16, entry count u32, directory offset u32, 2 unused bytes); at the
// directory offset one record per entry (2 unused bytes, name length u16,
// data offset u32, uncompressed size u32, compressed size u32, then the name,
// which ends at its first zero byte or at the end of the field). Each entry's
// data is one zlib stream of exactly the compressed size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackageEntry {
    std::string name;
    uint32_t data_offset = 0;
    uint32_t uncompressed_size = 0;
    uint32_t compressed_size = 0;
};

class PackageArchive {
public:
    // Opens the archive for reading; IsOpen tells whether that worked.
    explicit PackageArchive(const std::string& path);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Size() const { return size_; }
    // Reads up to size bytes at offset; the number read (0 at the end or on
    // an error).
    int ReadAt(uint64_t offset, void* buffer, int size) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Reads the header and the whole directory. Every count and length is checked
// against the bytes the archive still holds before anything is allocated for
// it, and every entry's data must lie inside the archive with an uncompressed
// size that its compressed size can produce. False, with the reason in
// *error, when the archive is not a package, is damaged or holds no entries.
bool ReadPackageDirectory(const PackageArchive& archive, std::vector<PackageEntry>* entries,
                          std::string* error);

// Whether a requested name names an entry: byte for byte, letter case
// included, with "/" and "\" counting as equal.
bool PackageNameMatches(const std::string& entry_name, const char* requested);

// The requested name with its "." and ".." steps worked out, the way the host
// would resolve them (so "spritesets/../maps/a.rss" becomes "maps/a.rss").
// False when the name has no such steps, or climbs above the archive's top.
bool CollapsePackageName(const char* requested, std::string* collapsed);
