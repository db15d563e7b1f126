/*
 * Turns a game folder into the bytes of a package archive in two steps that the caller runs in
 * order. CollectGameFolder walks the folder and reads the chosen files into memory as sorted
 * entries; BuildPackage then compresses them and lays out a 16-byte header, the zlib streams back
 * to back, and a directory with one record per entry. Streams and records grow in two separate
 * strings, because a record needs the offset and packed size of its stream, and the header needs
 * the place where the directory starts. Neither function writes to disk: results go to the
 * caller's objects, and a failure returns false with the reason in *error.
 */
#include "tools/package/package_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

#include "tools/common/tool_files.h"

namespace {

// Low byte first whatever the machine's own byte order: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped silently, so the caller checks the range, as BuildPackage does for name
// lengths.
void PutU16(std::string* out, uint32_t value) {
    out->push_back(static_cast<char>(value & 0xff));
    out->push_back(static_cast<char>((value >> 8) & 0xff));
}

// Low byte first, as in PutU16: 16 becomes 10 00 00 00. The parameter is 64 bits wide so that
// offsets can be added up without wrapping, but only the low 32 bits are written; BuildPackage
// compares offsets with 0xffffffff before they get here.
void PutU32(std::string* out, uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((value >> shift) & 0xff));
}

// Entries the reader accepts: below 2 GiB uncompressed.
constexpr uint64_t kMaxEntrySize = 0x7fffffffu;

// The engine matches folder names whatever their letter case, so "Save" is
// the game's save folder too.
bool IsPlayFolder(const std::string& name) {
    // Only the letters A to Z are folded, independent of the locale. "SAVE" and "Logs" match,
    // "saves" does not.
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return lower == "save" || lower == "logs";
}

// Used only for the number reported to the user. An error ends the walk and gives the count
// reached so far, so a folder that cannot be read does not stop the packing.
size_t CountFiles(const std::filesystem::path& folder) {
    std::error_code failure;
    size_t count = 0;
    for (std::filesystem::recursive_directory_iterator walk(folder, failure), end; !failure && walk != end;
         walk.increment(failure))
        if (walk->is_regular_file()) ++count;
    return count;
}

}  // namespace

// *archive is cleared only after all checks have passed, so a failure leaves its old content
// alone.
bool BuildPackage(const std::vector<PackageSource>& entries, std::string* archive, std::string* error) {
    std::set<std::string> names;
    std::string data, directory;
    const uint64_t kHeaderSize = 16;
    for (const PackageSource& entry : entries) {
        // The length is stored in 16 bits, hence 0xffff. The message quotes only the first 64
        // bytes, since the name may be very long.
        if (entry.name.empty() || entry.name.size() > 0xffff) {
            *error = "entry name of " + std::to_string(entry.name.size()) + " bytes: '" + entry.name.substr(0, 64) + "'";
            return false;
        }
        // insert reports false in second when the name is already there. The comparison is byte
        // for byte, so "Map.rmp" and "map.rmp" count as two names.
        if (!names.insert(entry.name).second) {
            *error = "two entries named '" + entry.name + "'";
            return false;
        }
        // Tested before the compression, so that the size also fits zlib's uLong where that has
        // only 32 bits, as on Windows.
        if (entry.bytes.size() >= kMaxEntrySize) {
            *error = "'" + entry.name + "' is 2 GiB or larger";
            return false;
        }
        // packed_size goes both ways: compress2 reads it as the room in the buffer and sets it to
        // the length really used. compressBound gives the worst case, which for data that does not
        // compress is a little more than the input. An empty file still yields a short stream with
        // its header and checksum.
        uLongf packed_size = compressBound(static_cast<uLong>(entry.bytes.size()));
        std::string packed(packed_size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size,
                      reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uLong>(entry.bytes.size()),
                      Z_BEST_COMPRESSION) != Z_OK) {
            *error = "cannot compress '" + entry.name + "'";
            return false;
        }
        // Offsets count from the start of the archive, not of the data: the first stream lies at
        // 16, and after a stream of 100 bytes the next one lies at 116. The test adds packed_size
        // so that the end of the stream fits in 32 bits too, not just its start.
        uint64_t offset = kHeaderSize + data.size();
        if (offset + packed_size > 0xffffffffu) {
            *error = "the archive would be larger than 4 GiB";
            return false;
        }
        // Only the used part of the buffer is kept; the rest is spare room from compressBound.
        data.append(packed, 0, packed_size);
        // One directory record: 2 + 2 + 4 + 4 + 4 = 16 bytes, then the name without a closing
        // zero, which is why its length is stored. The record for "game.gdf" takes 24 bytes. The
        // order of these calls is the file format.
        PutU16(&directory, 0);
        PutU16(&directory, static_cast<uint32_t>(entry.name.size()));
        PutU32(&directory, offset);
        PutU32(&directory, entry.bytes.size());
        PutU32(&directory, packed_size);
        directory += entry.name;
    }
    uint64_t directory_offset = kHeaderSize + data.size();
    // The loop checked only the streams, and the directory comes on top of them. As a record takes
    // at least 17 bytes, this limit also keeps the entry count written below within 32 bits.
    if (directory_offset + directory.size() > 0xffffffffu) {
        *error = "the archive would be larger than 4 GiB";
        return false;
    }
    archive->clear();
    // The fields up to the data must add up to kHeaderSize, 4 + 2 + 4 + 4 + 2 = 16, because the
    // offsets in the directory were computed with it. A field added here without changing the
    // constant would shift all the offsets.
    archive->append(".gpk");
    PutU16(archive, 1);
    PutU32(archive, entries.size());
    PutU32(archive, directory_offset);
    PutU16(archive, 0);
    archive->append(data);
    archive->append(directory);
    return true;
}

// Both outputs are emptied once folder is known to be a folder. A later failure can leave part of
// the files in *entries, so they are of use only when the result is true.
bool CollectGameFolder(const std::string& folder, PackageSelection* selection, std::vector<PackageSource>* entries,
                       std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        *error = "'" + folder + "' is not a folder";
        return false;
    }
    entries->clear();
    selection->left_out.clear();
    // With these options the walk does not descend into folders reached through symbolic links, so
    // a link back to a parent cannot make it endless. The walk yields only what is below folder,
    // so a full stop at the start of the folder's own name does no harm.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, failure);
    // An error makes the iterator equal to the end as well, so the end alone does not prove a
    // complete walk; failure is looked at again after the loop.
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
        const fs::path& path = walk->path();
        if (path.filename().string().rfind('.', 0) == 0) {
            // Skipping the folder's own turn is not enough: without this call the walk would still
            // enter it and pack its files.
            if (walk->is_directory()) walk.disable_recursion_pending();
            continue;
        }
        // Depth 0 means directly below folder, so "maps/save" is packed like any other folder, and
        // so is a plain file named "save".
        if (walk.depth() == 0 && !selection->include_saves && walk->is_directory() &&
            IsPlayFolder(path.filename().string())) {
            walk.disable_recursion_pending();
            selection->left_out.emplace_back(path.filename().string(), CountFiles(path));
            continue;
        }
        // Folders get no entry of their own; they show only in the names of their files, so an
        // empty folder is not in the package.
        if (!walk->is_regular_file()) continue;
        PackageSource entry;
        // generic_string puts "/" between the folders on Windows too, as entry names need.
        entry.name = fs::relative(path, folder).generic_string();
        if (!ReadWholeFile(path.string(), &entry.bytes, error)) return false;
        entries->push_back(std::move(entry));
    }
    if (failure) {
        *error = "cannot list '" + folder + "': " + failure.message();
        return false;
    }
    // The walk gives files in no fixed order. Sorting makes the archive layout depend on the names
    // alone. The order is by bytes, so capitals come before small letters.
    std::sort(entries->begin(), entries->end(),
              [](const PackageSource& a, const PackageSource& b) { return a.name < b.name; });
    std::sort(selection->left_out.begin(), selection->left_out.end());
    return true;
}
