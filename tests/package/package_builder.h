// Writes small ".gpk" archives field by field for tests. Each entry's fields
// can be overridden to make damaged archives.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Assembles an archive in memory from a list of entries and lets a test falsify single values in
// it. Build lays out a 16-byte header, the stored data and then a directory whose records hold
// offsets from the start of the archive. An override left empty falls back to the value computed
// from the real contents, so an untouched builder gives a consistent archive. A numeric override
// changes only the number written, never where the bytes really lie.
struct PackageBuilderEntry {
    // An entry whose stored bytes are given as they stand.
    static PackageBuilderEntry Raw(const std::string& name, const std::string& data, const std::string& stored) {
        PackageBuilderEntry entry;
        entry.name = name;
        // Not stored in the archive, but it still supplies the default uncompressed size.
        entry.data = data;
        entry.raw_data = stored;
        return entry;
    }

    std::string name;  // written as it stands, zero bytes included
    std::string data;  // compressed as one zlib stream unless raw_data is set
    std::optional<std::string> raw_data;
    // Changes only the written length; the name bytes stay whole, so a wrong value shifts where a
    // reader looks for the next record.
    std::optional<uint16_t> name_length;
    std::optional<uint32_t> data_offset;
    std::optional<uint32_t> uncompressed_size;
    std::optional<uint32_t> compressed_size;
};

class PackageBuilder {
public:
    // Must stay four characters long, because the computed offsets assume a 16-byte header.
    std::string signature = ".gpk";
    uint16_t version = 1;
    std::optional<uint32_t> entry_count;
    std::optional<uint32_t> directory_offset;
    // Only the first this many bytes of the archive are kept.
    std::optional<size_t> truncate_to;

    PackageBuilder& Add(const std::string& name, const std::string& data) {
        PackageBuilderEntry entry;
        entry.name = name;
        entry.data = data;
        entries.push_back(entry);
        return *this;
    }
    PackageBuilder& Add(const PackageBuilderEntry& entry) {
        entries.push_back(entry);
        return *this;
    }

    static std::string Compress(const std::string& data) {
        // compress2 takes size as the room available and overwrites it with the length used, hence
        // the resize afterwards.
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9);
        out.resize(size);
        return out;
    }

    // Header, then every entry's data, then the directory.
    std::string Build() const {
        std::string data_part;
        std::vector<uint32_t> offsets;
        std::vector<std::string> stored;
        for (const PackageBuilderEntry& entry : entries) {
            stored.push_back(entry.raw_data ? *entry.raw_data : Compress(entry.data));
            // The header takes 4 + 2 + 4 + 4 + 2 = 16 bytes, so the first entry starts at 16 and,
            // if it stores 10 bytes, the second at 26.
            offsets.push_back(static_cast<uint32_t>(16 + data_part.size()));
            data_part += stored.back();
        }
        std::string directory;
        for (size_t i = 0; i < entries.size(); ++i) {
            const PackageBuilderEntry& entry = entries[i];
            PutU16(directory, 0);
            PutU16(directory, entry.name_length.value_or(static_cast<uint16_t>(entry.name.size())));
            PutU32(directory, entry.data_offset.value_or(offsets[i]));
            PutU32(directory, entry.uncompressed_size.value_or(static_cast<uint32_t>(entry.data.size())));
            PutU32(directory, entry.compressed_size.value_or(static_cast<uint32_t>(stored[i].size())));
            // No terminator follows the name; only the length field tells where it ends.
            directory += entry.name;
        }
        std::string archive = signature;
        PutU16(archive, version);
        PutU32(archive, entry_count.value_or(static_cast<uint32_t>(entries.size())));
        PutU32(archive, directory_offset.value_or(static_cast<uint32_t>(16 + data_part.size())));
        PutU16(archive, 0);
        archive += data_part + directory;
        // Cutting comes last, so the header and directory still describe the full archive. A limit
        // at or above the real size changes nothing.
        if (truncate_to && *truncate_to < archive.size()) archive.resize(*truncate_to);
        return archive;
    }

    void WriteTo(const std::string& path) const { std::ofstream(path, std::ios::binary) << Build(); }

    std::vector<PackageBuilderEntry> entries;

private:
    // Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
    static void PutU16(std::string& out, uint16_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }
    static void PutU32(std::string& out, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
    }
};
