#include "engine/graphics/mng_loops.h"

#include "engine/graphics/animation.h"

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

// Calls visit(chunk, length) for every whole chunk of an MNG datastream
// (chunk points at its length field); nothing for anything else.
template <class Bytes, class Visit>
void ForEachMngChunk(Bytes& bytes, Visit visit) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMngSignature, 8) != 0) return;
    size_t position = 8;
    while (bytes.size() - position >= 12) {
        auto* chunk = &bytes[position];
        const uint32_t length = BigEndian(chunk);
        if (length > bytes.size() - position - 12) return;
        visit(chunk, length);
        position += 12 + static_cast<size_t>(length);
    }
}

uint32_t BigEndian16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }

}  // namespace

bool MngImagesFit(const std::vector<uint8_t>& bytes) {
    bool fit = true;
    int64_t widest = 1, highest = 1;
    ForEachMngChunk(bytes, [&](const uint8_t* chunk, uint32_t length) {
        const uint8_t* type = chunk + 4;
        const uint8_t* data = chunk + 8;
        // Image objects of their own size (PNG, JNG and basic images) and
        // the blocks of delta images.
        const bool image = std::memcmp(type, "IHDR", 4) == 0 || std::memcmp(type, "JHDR", 4) == 0 ||
                           std::memcmp(type, "BASI", 4) == 0;
        if ((image && length >= 8) || (std::memcmp(type, "DHDR", 4) == 0 && length >= 12)) {
            const uint8_t* size = image ? data : data + 4;
            const int64_t width = BigEndian(size), height = BigEndian(size + 4);
            fit = fit && IsAcceptableAnimationSize(width, height);
            widest = std::max(widest, width);
            highest = std::max(highest, height);
        } else if (std::memcmp(type, "MAGN", 4) == 0 && length >= 7) {
            // The factors after the method: x, y, then left, right, top and
            // bottom (each defaults to one given before it).
            uint32_t x = 1, y = 1;
            for (uint32_t offset = 5, field = 0; offset + 2 <= length && field < 6; offset += 2, ++field) {
                const uint32_t factor = BigEndian16(data + offset);
                if (field == 0 || field == 2 || field == 3) x = std::max(x, factor);
                if (field == 0 || field == 1 || field == 4 || field == 5) y = std::max(y, factor);
            }
            fit = fit && IsAcceptableAnimationSize(widest * x, highest * y);
        }
    });
    return fit;
}

void BoundMngLoops(std::vector<uint8_t>& bytes) {
    std::vector<OpenLoop> open;
    ForEachMngChunk(bytes, [&](uint8_t* chunk, uint32_t length) {
        const uint8_t* type = chunk + 4;
        if (std::memcmp(type, "LOOP", 4) == 0 && length >= 5) {
            const uint8_t level = chunk[8];
            while (!open.empty() && open.back().level >= level) open.pop_back();
            uint64_t outer = 1;
            for (const OpenLoop& loop : open) outer = std::min<uint64_t>(outer * loop.turns, kMaxMngTurns);
            const uint32_t allowed = static_cast<uint32_t>(std::max<uint64_t>(1, kMaxMngTurns / outer));
            Limit(chunk, length, 1, allowed);
            open.push_back({level, std::max<uint32_t>(1, BigEndian(chunk + 9))});
        } else if (std::memcmp(type, "ENDL", 4) == 0 && length >= 1) {
            const uint8_t level = chunk[8];
            while (!open.empty() && open.back().level >= level) open.pop_back();
        } else if (std::memcmp(type, "TERM", 4) == 0 && length >= 10) {
            Limit(chunk, length, 6, kMaxMngTurns);
        } else if (std::memcmp(type, "MAGN", 4) == 0 && length >= 4 && chunk[10] == 0xff && chunk[11] == 0xff) {
            // A magnification up to object 65535 never ends: the decoder
            // counts the objects in 16 bits. Object 65535 is left out.
            const bool checksum_was_right = Checksum(chunk + 4, length) == BigEndian(chunk + 8 + length);
            chunk[11] = 0xfe;
            if (checksum_was_right) PutBigEndian(chunk + 8 + length, Checksum(chunk + 4, length));
        }
    });
}
