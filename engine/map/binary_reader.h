// Little-endian field reader over an open IFile for the map, tileset and
// spriteset formats. Every read is checked against the bytes left in the file
// first, so a file that lies about a count or a length is caught before
// anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "engine/storage/file_system.h"

// Decoding of little-endian values inside a block that was read whole.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

class BinaryReader {
public:
    // Reads from the file's current position; the file size is taken once.
    explicit BinaryReader(IFile& file);

    uint64_t Remaining() const;
    // True when count records of unit bytes each are still in the file.
    bool Has(uint64_t count, uint64_t unit = 1) const;

    // Each returns false, without reading anything, when the file has fewer
    // bytes left than the field needs.
    bool ReadBytes(void* buffer, uint64_t size);
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadF32(float& value);
    // A string field: 16-bit length, then that many bytes, no terminator.
    bool ReadString16(std::string& value);
    // Exactly size bytes of text.
    bool ReadText(uint64_t size, std::string& value);
    bool Skip(uint64_t size);

private:
    IFile& file_;
    int64_t size_;
};

// Opens path for reading on file_system and hands the file to read(IFile&).
// Prints "Could not open <kind> file: <path>" when it does not open, and
// turns running out of memory into a failed read.
template <typename Read>
bool ReadFromFile(IFileSystem& file_system, const char* path, const char* kind, Read read) {
    try {
        std::unique_ptr<IFile> file(file_system.Open(path, FILE_READ));
        if (!file) {
            printf("Could not open %s file: %s\n", kind, path);
            return false;
        }
        return read(*file);
    } catch (const std::bad_alloc&) {
        printf("Out of memory reading %s file: %s\n", kind, path);
        return false;
    }
}
