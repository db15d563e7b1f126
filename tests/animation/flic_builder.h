// Writes FLIC files byte by byte, so each test states exactly what the
// reader is fed: chunks, frames (16-byte header + chunks) and the 128-byte
// file header with the offsets of frames 1 and 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace flic_test {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    Bytes bytes;

    ByteWriter& U8(int v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    ByteWriter& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    ByteWriter& U32(uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
    ByteWriter& Raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteWriter& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
};

enum { kColor256 = 4, kWordDelta = 7, kColor64 = 11, kByteDelta = 12, kBlack = 13, kByteRun = 15, kLiteral = 16 };

// A chunk: 4-byte size (header included), 2-byte type, data. size_override
// writes another size than the true one.
inline Bytes Chunk(int type, const Bytes& data, long size_override = -1) {
    ByteWriter w;
    w.U32(size_override >= 0 ? static_cast<uint32_t>(size_override) : static_cast<uint32_t>(data.size() + 6));
    w.U16(type).Raw(data);
    return w.bytes;
}

// One colour packet: skip, count (0 means 256) and count red, green, blue
// triples.
struct ColorPacket {
    int skip;
    std::vector<std::array<int, 3>> colors;
    int count = -1;  // written count; -1: the number of colours
};

inline Bytes ColorChunk(int type, const std::vector<ColorPacket>& packets) {
    ByteWriter w;
    w.U16(static_cast<int>(packets.size()));
    for (const ColorPacket& p : packets) {
        w.U8(p.skip).U8(p.count >= 0 ? p.count : static_cast<int>(p.colors.size()) & 0xFF);
        for (const auto& c : p.colors) w.U8(c[0]).U8(c[1]).U8(c[2]);
    }
    return Chunk(type, w.bytes);
}

// Frame: 16-byte header (size, magic 0xF1FA, chunk count) and the chunks.
inline Bytes Frame(const std::vector<Bytes>& chunks, long size_override = -1, long count_override = -1) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    ByteWriter w;
    w.U32(size_override >= 0 ? static_cast<uint32_t>(size_override) : static_cast<uint32_t>(body.size() + 16));
    w.U16(0xF1FA).U16(count_override >= 0 ? static_cast<int>(count_override) : static_cast<int>(chunks.size()));
    w.Zeros(8).Raw(body);
    return w.bytes;
}

struct FlicHeader {
    int width = 2;
    int height = 1;
    int depth = 8;
    uint32_t speed = 70;
    bool fli = false;  // no frame offsets in the header
    int frame_count = -1;  // -1: the number of frames passed without the ring frame
};

// The file: header, then the frames in order (the last one is the ring
// frame when there is one more frame than frame_count).
inline Bytes FlicFile(const FlicHeader& h, const std::vector<Bytes>& frames) {
    const int count = h.frame_count >= 0 ? h.frame_count : static_cast<int>(frames.size());
    ByteWriter w;
    w.U32(0).U16(h.fli ? 0xAF11 : 0xAF12).U16(count).U16(h.width).U16(h.height).U16(h.depth).U16(0);
    w.U32(h.speed).Zeros(80 - 20);
    const uint32_t frame1 = 128;
    const uint32_t frame2 = frames.empty() ? 128 : 128 + static_cast<uint32_t>(frames[0].size());
    w.U32(h.fli ? 0 : frame1).U32(h.fli ? 0 : frame2).Zeros(128 - 88);
    for (const Bytes& f : frames) w.Raw(f);
    return w.bytes;
}

// A frame that sets every index from a literal chunk.
inline Bytes LiteralFrame(const Bytes& indices) { return Frame({Chunk(kLiteral, indices)}); }

}  // namespace flic_test
