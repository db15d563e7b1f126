// Field readers for the font and window style files: little-endian 16-bit
// values and a file read that counts the bytes still in it, so every size can
// be checked against what is left before anything is allocated for it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/storage/file_system.h"

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void PutU16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

class CountedInput {
public:
    explicit CountedInput(IFile& file) : file_(file), left_(static_cast<int64_t>(file.Size()) - file.Tell()) {}

    bool Has(int64_t size) const { return size <= left_; }

    // Reads exactly size bytes; false when fewer are left or a read stops short.
    bool Read(void* buffer, int64_t size) {
        if (!Has(size)) return false;
        auto* bytes = static_cast<uint8_t*>(buffer);
        while (size > 0) {
            const int got = file_.Read(bytes, static_cast<int>(std::min<int64_t>(size, 1 << 30)));
            if (got <= 0) return false;
            bytes += got;
            size -= got;
            left_ -= got;
        }
        return true;
    }

private:
    IFile& file_;
    int64_t left_;
};
