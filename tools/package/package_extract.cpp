#include "tools/package/package_extract.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/storage/folder_bound_file.h"
#include "engine/storage/package_archive.h"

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

// Inflates one entry into a file that replaces folder/relative once it is
// whole, without following a symbolic link on the way. The
// entry's zlib stream must end, checksum included, exactly at its
// uncompressed size: the engine's reader stops at the size it was told, so
// damage it would not notice still stops the unpacking here.
bool WriteEntry(const PackageArchive& archive, const PackageEntry& entry, const std::string& archive_path,
                const std::string& folder, const std::string& relative, std::string* error) {
    const std::string target = folder + "/" + relative;
    std::unique_ptr<IFile> out(CreateFileBelowFolder(folder, relative, error));
    if (out == nullptr) {
        *error = PrintableName(*error);
        return false;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        out->Abandon();
        *error = "cannot inflate '" + PrintableName(entry.name) + "'";
        return false;
    }
    // An empty entry stored with no data at all is an empty file too.
    if (entry.compressed_size == 0 && entry.uncompressed_size == 0) {
        inflateEnd(&stream);
        if (out->Commit()) return true;
        *error = "cannot write '" + PrintableName(target) + "'";
        return false;
    }
    std::vector<unsigned char> input(kChunk), output(kChunk);
    uint32_t consumed = 0;
    uint64_t produced = 0;
    int result = Z_OK;
    bool written = true;
    while (result == Z_OK && written) {
        if (stream.avail_in == 0 && consumed < entry.compressed_size) {
            const int want = static_cast<int>(std::min<uint32_t>(entry.compressed_size - consumed, kChunk));
            const int got = archive.ReadAt(uint64_t{entry.data_offset} + consumed, input.data(), want);
            if (got <= 0) break;
            consumed += static_cast<uint32_t>(got);
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = output.data();
        stream.avail_out = kChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const int made = kChunk - static_cast<int>(stream.avail_out);
        produced += static_cast<uint64_t>(made);
        if (produced > entry.uncompressed_size) break;
        written = made == 0 || out->Write(output.data(), made) == made;
        // No progress with nothing left to read: the data ends early.
        if (result == Z_BUF_ERROR || (result == Z_OK && made == 0 && stream.avail_in == 0 && consumed == entry.compressed_size))
            break;
    }
    const bool whole = result == Z_STREAM_END && produced == entry.uncompressed_size;
    inflateEnd(&stream);
    if (!written) {
        out->Abandon();
        *error = "cannot write '" + PrintableName(target) + "'";
        return false;
    }
    if (!whole) {
        out->Abandon();
        *error = "'" + archive_path + "': entry '" + PrintableName(entry.name) + "' is damaged";
        return false;
    }
    if (!out->Commit()) {
        *error = "cannot write '" + PrintableName(target) + "'";
        return false;
    }
    return true;
}

}  // namespace

std::string PrintableName(const std::string& name) {
    static const char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (unsigned char c : name) {
        if (c >= 0x20 && c != 0x7f) {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += kDigits[c >> 4];
            shown += kDigits[c & 15];
        }
    }
    return shown;
}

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
            *error = "'" + archive_path + "': entry name '" + PrintableName(entry.name) + "' leaves the folder";
            return false;
        }
        paths.push_back(relative);
    }
    std::string shared;
    if (SharesData(entries, &shared)) {
        *error = "'" + archive_path + "': entry '" + PrintableName(shared) + "' shares its data with another entry";
        return false;
    }
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        *error = "cannot make '" + folder + "': " + failure.message();
        return false;
    }
    // Symbolic links already in the folder are never followed: one on the
    // way to an entry refuses the archive before anything is written (and
    // the writing itself does not follow links, should one appear meanwhile).
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string blocked = WhatBlocksFileBelowFolder(folder, paths[i]);
        if (!blocked.empty()) {
            *error = "cannot write entry '" + PrintableName(entries[i].name) + "': " + PrintableName(blocked);
            return false;
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!WriteEntry(archive, entries[i], archive_path, folder, paths[i], error)) return false;
        ++*count;
    }
    return true;
}
