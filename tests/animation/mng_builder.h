// Writes MNG and JNG files byte by byte: chunks with their big-endian length
// and CRC, the MNG header, PNG images (zlib-compressed rows) and JNG images
// around JPEG data.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

namespace mng_test {

using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline Bytes Chunk(const char type[5], const Bytes& data) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutU32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

inline Bytes U32s(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) PutU32(out, v);
    return out;
}

const Bytes kMngSignature = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const Bytes kJngSignature = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Frame size, ticks per second, layer count, frame count, play time, and a
// simplicity profile of 1 (only the profile's presence is stated).
inline Bytes Mhdr(uint32_t width, uint32_t height, uint32_t ticks_per_second, uint32_t frames = 0,
                  uint32_t play_time = 0) {
    return Chunk("MHDR", U32s({width, height, ticks_per_second, 0, frames, play_time, 1}));
}

// An RGBA PNG datastream of width × height pixels.
inline Bytes PngImage(int width, int height, const std::vector<PixelRGBA>& pixels) {
    Bytes ihdr = U32s({static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const PixelRGBA& p = pixels[static_cast<size_t>(y) * width + x];
            rows.insert(rows.end(), {p.red, p.green, p.blue, p.alpha});
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    Bytes out = Chunk("IHDR", ihdr);
    const Bytes idat = Chunk("IDAT", packed), iend = Chunk("IEND", {});
    out.insert(out.end(), idat.begin(), idat.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

// A colour JNG datastream around baseline JPEG data.
inline Bytes JngImage(int width, int height, const Bytes& jpeg) {
    Bytes jhdr = U32s({static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
    jhdr.insert(jhdr.end(), {10, 8, 8, 0, 0, 0, 0, 0});
    Bytes out = Chunk("JHDR", jhdr);
    const Bytes jdat = Chunk("JDAT", jpeg), iend = Chunk("IEND", {});
    out.insert(out.end(), jdat.begin(), jdat.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace mng_test
