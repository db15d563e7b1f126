/*
 * Cuts the repeat counts in an MNG byte buffer in place, in one pass over its chunks.
 * BoundMngLoops keeps a stack of the loops that enclose the current chunk, and each LOOP gets what
 * the turns of those around it leave of kMaxMngTurns. Limit does the rewriting and mends the
 * checksum. The buffer never changes size, so positions in it stay valid during the walk.
 */
#include "engine/graphics/mng_loops.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

const uint8_t kMngSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t BigEndian(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void PutBigEndian(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t Checksum(const uint8_t* type_and_data, uint32_t length) {
    return static_cast<uint32_t>(crc32(0, type_and_data, length + 4));
}

// Cuts the count at offset in the chunk at chunk (length, type, data, CRC)
// to limit, keeping the checksum right if it was.
void Limit(uint8_t* chunk, uint32_t length, uint32_t offset, uint32_t limit) {
    uint8_t* count = chunk + 8 + offset;
    if (BigEndian(count) <= limit) return;
    // Must be tested before the count is overwritten, as the stored checksum covers the old bytes.
    const bool checksum_was_right = Checksum(chunk + 4, length) == BigEndian(chunk + 8 + length);
    PutBigEndian(count, limit);
    if (checksum_was_right) PutBigEndian(chunk + 8 + length, Checksum(chunk + 4, length));
}

struct OpenLoop {
    uint8_t level;
    uint32_t turns;
};

}  // namespace

void BoundMngLoops(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMngSignature, 8) != 0) return;
    std::vector<OpenLoop> open;
    size_t position = 8;
    while (bytes.size() - position >= 12) {
        uint8_t* chunk = &bytes[position];
        const uint32_t length = BigEndian(chunk);
        if (length > bytes.size() - position - 12) return;
        const uint8_t* type = chunk + 4;
        if (std::memcmp(type, "LOOP", 4) == 0 && length >= 5) {
            const uint8_t level = chunk[8];
            while (!open.empty() && open.back().level >= level) open.pop_back();
            uint64_t outer = 1;
            for (const OpenLoop& loop : open) outer = std::min<uint64_t>(outer * loop.turns, kMaxMngTurns);
            // Inside a loop of 3 turns an inner one may have 10000 / 3 = 3333, together 9999; when
            // outer is already 10000 it gets 1.
            const uint32_t allowed = static_cast<uint32_t>(std::max<uint64_t>(1, kMaxMngTurns / outer));
            Limit(chunk, length, 1, allowed);
            // The count is read back after Limit, and 0 is kept as 1 so that outer never becomes a
            // zero divisor.
            open.push_back({level, std::max<uint32_t>(1, BigEndian(chunk + 9))});
        } else if (std::memcmp(type, "ENDL", 4) == 0 && length >= 1) {
            const uint8_t level = chunk[8];
            while (!open.empty() && open.back().level >= level) open.pop_back();
        } else if (std::memcmp(type, "TERM", 4) == 0 && length >= 10) {
            Limit(chunk, length, 6, kMaxMngTurns);
        }
        position += 12 + static_cast<size_t>(length);
    }
}
