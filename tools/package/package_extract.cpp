/*
 * Unpacks an archive in two passes, checking first and writing second. ExtractPackage reads the
 * directory, has SafeRelativeEntryPath turn each name into a relative path, and has SharesData
 * look for overlapping data. Only then does it create folders and pass the entries one at a time
 * to WriteEntry. paths is filled in the order of entries, so one index serves both. A failure in
 * the second pass leaves earlier files in place, with *count telling how many were finished.
 */
#include "tools/package/package_extract.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/storage/default_file_system.h"
#include "engine/storage/package_archive.h"
#include "engine/storage/package_file.h"

namespace {

// Entries are copied through a buffer of this size.
constexpr int kChunk = 64 * 1024;

// Two entries whose compressed bytes overlap: every such entry would inflate
// the same bytes again, so a small archive could unpack to almost any size.
// The packer never writes such archives.
bool SharesData(const std::vector<PackageEntry>& entries, std::string* name) {
    struct Range {
        uint64_t start, end;
        const PackageEntry* entry;
    };
    std::vector<Range> ranges;
    // Entries without compressed bytes occupy no range and are left out. The offset is widened to
    // 64 bits before the size is added, so a sum beyond 32 bits does not wrap.
    for (const PackageEntry& entry : entries)
        if (entry.compressed_size > 0)
            ranges.push_back({entry.data_offset, uint64_t{entry.data_offset} + entry.compressed_size, &entry});
    // Once sorted by start, comparing neighbours is enough: if any two ranges overlap, some
    // adjacent pair does as well. Ranges 16-40 and 40-50 merely touch and pass, while 16-40 and
    // 39-50 are refused.
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].start < ranges[i - 1].end) {
            *name = ranges[i].entry->name;
            return true;
        }
    return false;
}

// Copies one entry into a file that replaces target once it is whole.
bool WriteEntry(const PackageArchive& archive, const PackageEntry& entry, const std::string& archive_path,
                const std::string& target, std::string* error) {
    std::unique_ptr<IFile> out(GetHostFileSystem().Open(target.c_str(), FILE_WRITE));
    if (out == nullptr) {
        *error = "cannot write '" + target + "'";
        return false;
    }
    CPackageFile in(archive, entry);
    std::vector<char> buffer(kChunk);
    int64_t left = entry.uncompressed_size;
    // An entry of 150000 bytes is copied as 65536, 65536 and 18928. One of size 0 skips the loop
    // and still commits an empty file.
    while (left > 0) {
        const int want = static_cast<int>(std::min<int64_t>(left, kChunk));
        const int got = in.Read(buffer.data(), want);
        // want never exceeds what the directory says is left, so a short read means the data ends
        // early or cannot be inflated.
        if (got != want) {
            out->Abandon();
            *error = "'" + archive_path + "': entry '" + entry.name + "' is damaged";
            return false;
        }
        if (out->Write(buffer.data(), got) != got) {
            out->Abandon();
            *error = "cannot write '" + target + "'";
            return false;
        }
        left -= got;
    }
    if (!out->Commit()) {
        *error = "cannot write '" + target + "'";
        return false;
    }
    return true;
}

}  // namespace

bool SafeRelativeEntryPath(const std::string& name, std::string* relative) {
    std::string text = name;
    // Converting first lets the tests below see one separator, so "..\x" is refused just like
    // "../x".
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text[0] == '/') return false;
    relative->clear();
    size_t start = 0;
    // The bound includes text.size() so that a trailing separator yields one last empty step,
    // which is dropped. "a//./b\c" becomes "a/b/c".
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(start, end - start);
        // Whole steps are compared: "a..b" is an ordinary name, but "a/../b" is refused even
        // though it would stay below the folder.
        if (step == "..") return false;
        if (!step.empty() && step != ".") {
            if (!relative->empty()) *relative += '/';
            *relative += step;
        }
        start = end + 1;
    }
    return !relative->empty();
}

bool ExtractPackage(const std::string& archive_path, const std::string& folder, size_t* count, std::string* error) {
    namespace fs = std::filesystem;
    *count = 0;
    PackageArchive archive(archive_path);
    std::vector<PackageEntry> entries;
    if (!archive.IsOpen()) {
        *error = "cannot open '" + archive_path + "'";
        return false;
    }
    if (!ReadPackageDirectory(archive, &entries, error)) {
        *error = "'" + archive_path + "': " + *error;
        return false;
    }
    std::vector<std::string> paths;
    for (const PackageEntry& entry : entries) {
        std::string relative;
        if (!SafeRelativeEntryPath(entry.name, &relative)) {
            *error = "'" + archive_path + "': entry name '" + entry.name + "' leaves the folder";
            return false;
        }
        paths.push_back((fs::path(folder) / relative).string());
    }
    std::string shared;
    if (SharesData(entries, &shared)) {
        *error = "'" + archive_path + "': entry '" + shared + "' shares its data with another entry";
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        std::error_code failure;
        const fs::path parent = fs::path(paths[i]).parent_path();
        // Folders that already exist are no error, so entries sharing a parent can each make this
        // call.
        fs::create_directories(parent, failure);
        if (failure) {
            *error = "cannot make '" + parent.string() + "': " + failure.message();
            return false;
        }
        if (!WriteEntry(archive, entries[i], archive_path, paths[i], error)) return false;
        ++*count;
    }
    return true;
}
