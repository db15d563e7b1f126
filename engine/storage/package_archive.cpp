/*
 * Serves the bytes of a package archive by absolute offset and turns its directory into a list of
 * entries. The parser reads through ReadAt, walking one offset from record to record, and leaves
 * the list empty on every failure, so callers never see part of a directory. The two name
 * functions work on text alone: one compares a requested name with a stored one, the other
 * rewrites a name so that it can be compared again.
 */
#include "engine/storage/package_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr uint64_t kHeaderSize = 16;
constexpr uint64_t kEntryHeadSize = 16;
// No zlib stream inflates to more than 1032 times its own size; a larger
// uncompressed size can only be a lie, and callers allocate by it.
constexpr uint64_t kMaxInflateRatio = 1032;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: bytes 0x34
// 0x12 give 0x1234.
uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// A size of 0 succeeds, since ReadAt then returns 0; a directory record with an empty name relies
// on this.
bool ReadExactly(const PackageArchive& archive, uint64_t offset, void* buffer, int size) {
    return archive.ReadAt(offset, buffer, size) == size;
}

}  // namespace

PackageArchive::PackageArchive(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
}

PackageArchive::~PackageArchive() {
    if (fd_ >= 0) close(fd_);
}

int PackageArchive::ReadAt(uint64_t offset, void* buffer, int size) const {
    if (fd_ < 0 || size <= 0 || offset >= size_) return 0;
    char* out = static_cast<char*>(buffer);
    int done = 0;
    // pread may return fewer bytes than asked, so the loop goes on until the request is filled,
    // the file ends or a real error occurs; an interrupted call is repeated.
    while (done < size) {
        ssize_t got = pread(fd_, out + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    return done;
}

bool ReadPackageDirectory(const PackageArchive& archive, std::vector<PackageEntry>* entries, std::string* error) {
    entries->clear();
    if (!archive.IsOpen()) {
        *error = "cannot be opened";
        return false;
    }
    unsigned char header[kHeaderSize];
    if (!ReadExactly(archive, 0, header, sizeof header)) {
        *error = "too short for a package header";
        return false;
    }
    if (std::memcmp(header, ".gpk", 4) != 0) {
        *error = "not a package (no .gpk signature)";
        return false;
    }
    if (GetU16(header + 4) != 1) {
        *error = "unsupported package version " + std::to_string(GetU16(header + 4));
        return false;
    }
    uint64_t count = GetU32(header + 6);
    uint64_t at = GetU32(header + 10);
    if (count == 0) {
        *error = "holds no entries";
        return false;
    }
    // A directory offset past the end counts as no room instead of wrapping around. With 100 bytes
    // left, 100 / 16 allows 6 records, so a count of 7 is refused before reserve allocates for it.
    uint64_t left = at < archive.Size() ? archive.Size() - at : 0;
    if (count > left / kEntryHeadSize) {
        *error = "directory of " + std::to_string(count) + " entries does not fit in the file";
        return false;
    }
    entries->reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        unsigned char head[kEntryHeadSize];
        if (!ReadExactly(archive, at, head, sizeof head)) {
            *error = "directory ends early";
            entries->clear();
            return false;
        }
        at += kEntryHeadSize;
        PackageEntry entry;
        uint16_t name_length = GetU16(head + 2);
        entry.data_offset = GetU32(head + 4);
        entry.uncompressed_size = GetU32(head + 8);
        entry.compressed_size = GetU32(head + 12);
        // The record head was just read in full, so at is no larger than the archive and the
        // subtraction cannot wrap.
        if (name_length > archive.Size() - at) {
            *error = "directory ends early";
            entries->clear();
            return false;
        }
        entry.name.resize(name_length);
        if (!ReadExactly(archive, at, entry.name.data(), name_length)) {
            *error = "directory ends early";
            entries->clear();
            return false;
        }
        at += name_length;
        size_t zero = entry.name.find('\0');
        if (zero != std::string::npos) entry.name.resize(zero);

        // Added in 64 bits, as the sum of two u32 values may not fit in 32. The INT_MAX limit is
        // there because IFile reports sizes as int. By the ratio, 10 compressed bytes allow at
        // most 10320 uncompressed ones.
        uint64_t data_end = static_cast<uint64_t>(entry.data_offset) + entry.compressed_size;
        bool sizes_fit = data_end <= archive.Size() && entry.uncompressed_size <= INT_MAX &&
                         entry.uncompressed_size <= entry.compressed_size * kMaxInflateRatio;
        if (!sizes_fit) {
            *error = "entry " + std::to_string(i) + " has sizes the archive cannot hold";
            entries->clear();
            return false;
        }
        entries->push_back(std::move(entry));
    }
    return true;
}

bool PackageNameMatches(const std::string& entry_name, const char* requested) {
    size_t i = 0;
    for (; i < entry_name.size(); ++i) {
        char a = entry_name[i];
        char b = requested[i];
        // Stopping at the terminator keeps the index inside requested when it is shorter than the
        // entry's name.
        if (b == '\0') return false;
        if (a == '\\') a = '/';
        if (b == '\\') b = '/';
        if (a != b) return false;
    }
    return requested[i] == '\0';
}

bool CollapsePackageName(const char* requested, std::string* collapsed) {
    // A name from the top of the host's tree never names an entry.
    if (requested[0] == '/' || requested[0] == '\\') return false;
    std::vector<std::string> steps;
    bool changed = false;
    std::string step;
    // The terminator closes a step just as a separator does, so the last step needs no code of its
    // own. For "a/b/../c" the list grows to a, b, drops b at ".." and ends as a, c, which gives
    // "a/c".
    for (const char* p = requested;; ++p) {
        if (*p != '\0' && *p != '/' && *p != '\\') {
            step += *p;
            continue;
        }
        if (step == "..") {
            if (steps.empty()) return false;
            steps.pop_back();
            changed = true;
        } else if (step == "." || (step.empty() && *p != '\0')) {
            // A doubled separator counts as a change, so "a//b" becomes "a/b"; the empty step
            // after a trailing separator does not.
            changed = true;
        } else if (!step.empty()) {
            steps.push_back(step);
        }
        step.clear();
        if (*p == '\0') break;
    }
    if (!changed) return false;
    collapsed->clear();
    for (const std::string& part : steps) {
        if (!collapsed->empty()) *collapsed += '/';
        *collapsed += part;
    }
    return true;
}
