// Header sizes of the formats SDL2_image reads. Each reader takes the
// dimensions the way that format's decoder takes them before allocating;
// readers are given the whole stream and read field by field.
#include "engine/graphics/image_header.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Reads bytes at absolute offsets of the stream.
class Bytes {
public:
    explicit Bytes(SDL_RWops* stream) : stream_(stream), size_(SDL_RWsize(stream)) {}
    int64_t Size() const { return size_; }
    bool At(int64_t offset, void* out, size_t count) const {
        if (offset < 0 || size_ < 0 || offset > size_ || static_cast<int64_t>(count) > size_ - offset) return false;
        if (SDL_RWseek(stream_, offset, RW_SEEK_SET) != offset) return false;
        return SDL_RWread(stream_, out, 1, count) == count;
    }
    bool U8(int64_t offset, uint32_t* v) const {
        uint8_t b;
        if (!At(offset, &b, 1)) return false;
        *v = b;
        return true;
    }
    bool U16(int64_t offset, bool big_endian, uint32_t* v) const {
        uint8_t b[2];
        if (!At(offset, b, 2)) return false;
        *v = big_endian ? uint32_t(b[0]) << 8 | b[1] : uint32_t(b[1]) << 8 | b[0];
        return true;
    }
    bool U32(int64_t offset, bool big_endian, uint32_t* v) const {
        uint8_t b[4];
        if (!At(offset, b, 4)) return false;
        *v = big_endian ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                        : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
        return true;
    }
    bool Matches(int64_t offset, const char* text) const {
        char b[16];
        const size_t n = std::strlen(text);
        return n <= sizeof(b) && At(offset, b, n) && std::memcmp(b, text, n) == 0;
    }

private:
    SDL_RWops* stream_;
    int64_t size_;
};

using Size = ImageHeader;  // only width and height are filled by the readers

bool Sized(int64_t w, int64_t h, Size* out) {
    out->width = std::llabs(w);
    out->height = std::llabs(h);
    return true;
}

// --- Binary formats ---

bool ReadPng(const Bytes& b, Size* out) {
    uint32_t w, h;
    return b.Matches(12, "IHDR") && b.U32(16, true, &w) && b.U32(20, true, &h) && Sized(w, h, out);
}

// A BITMAPCOREHEADER (12 bytes) has 16-bit sizes, the later headers signed
// 32-bit ones (a negative height is a top-down picture).
bool ReadBitmapInfo(const Bytes& b, int64_t at, Size* out) {
    uint32_t header, w, h;
    if (!b.U32(at, false, &header)) return false;
    if (header == 12) return b.U16(at + 4, false, &w) && b.U16(at + 6, false, &h) && Sized(w, h, out);
    return b.U32(at + 4, false, &w) && b.U32(at + 8, false, &h) && Sized(int32_t(w), int32_t(h), out);
}

bool ReadBmp(const Bytes& b, Size* out) { return ReadBitmapInfo(b, 14, out); }

// Icons and cursors: every entry's bitmap is checked, whichever the decoder
// picks. Its height counts the image and its mask.
bool ReadIcon(const Bytes& b, Size* out) {
    uint32_t count;
    if (!b.U16(4, false, &count) || count == 0) return false;
    int64_t w = 0, h = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        Size entry;
        if (!b.U32(6 + 16 * int64_t(i) + 12, false, &offset) || !ReadBitmapInfo(b, offset, &entry)) return false;
        w = std::max(w, entry.width);
        h = std::max(h, entry.height);
    }
    return Sized(w, h, out);
}

// The logical screen and the first image's own size, which the decoder
// allocates; the extension blocks before it are walked over.
bool ReadGif(const Bytes& b, Size* out) {
    uint32_t screen_w, screen_h, flags;
    if (!b.U16(6, false, &screen_w) || !b.U16(8, false, &screen_h) || !b.U8(10, &flags)) return false;
    int64_t at = 13 + ((flags & 0x80) ? 3 * (int64_t(2) << (flags & 7)) : 0);
    for (;;) {
        uint32_t block;
        if (!b.U8(at, &block)) return false;
        if (block == 0x2C) {
            uint32_t w, h;
            if (!b.U16(at + 5, false, &w) || !b.U16(at + 7, false, &h)) return false;
            return Sized(std::max(screen_w, w), std::max(screen_h, h), out);
        }
        if (block != 0x21) return false;  // the trailer or junk: no image
        at += 2;                          // introducer and label, then sub-blocks
        for (uint32_t length = 1; length != 0; at += length) {
            if (!b.U8(at++, &length)) return false;
        }
    }
}

// The first frame header (SOF0 .. SOF15 but DHT, JPG and DAC) gives the size.
// Segments follow each other, with fill bytes (0xFF) allowed before a marker.
bool ReadJpeg(const Bytes& b, Size* out) {
    int64_t at = 2;
    for (;;) {
        uint32_t marker;
        if (!b.U8(at, &marker) || marker != 0xFF) return false;
        while (marker == 0xFF) {
            if (!b.U8(++at, &marker)) return false;
        }
        ++at;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or scans before any frame
        uint32_t length;
        if (!b.U16(at, true, &length) || length < 2) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            uint32_t h, w;
            return b.U16(at + 3, true, &h) && b.U16(at + 5, true, &w) && Sized(w, h, out);
        }
        at += length;
    }
}

// IFF: the BMHD chunk, before the BODY.
bool ReadLbm(const Bytes& b, Size* out) {
    for (int64_t at = 12;;) {
        uint32_t length, w, h;
        if (!b.U32(at + 4, true, &length)) return false;
        if (b.Matches(at, "BMHD")) return b.U16(at + 8, true, &w) && b.U16(at + 10, true, &h) && Sized(w, h, out);
        if (b.Matches(at, "BODY")) return false;
        at += 8 + length + (length & 1);
    }
}

// Corner coordinates, taken both as signed and as unsigned 16-bit values:
// the larger reading counts.
bool ReadPcx(const Bytes& b, Size* out) {
    uint32_t x1, y1, x2, y2;
    if (!b.U16(4, false, &x1) || !b.U16(6, false, &y1) || !b.U16(8, false, &x2) || !b.U16(10, false, &y2)) return false;
    auto extent = [](uint32_t from, uint32_t to) {
        const int64_t as_unsigned = int64_t(to) - int64_t(from) + 1;
        const int64_t as_signed = int64_t(int16_t(to)) - int64_t(int16_t(from)) + 1;
        return std::max(std::llabs(as_unsigned), std::llabs(as_signed));
    };
    return Sized(extent(x1, x2), extent(y1, y2), out);
}

bool ReadQoi(const Bytes& b, Size* out) {
    uint32_t w, h;
    return b.U32(4, true, &w) && b.U32(8, true, &h) && Sized(w, h, out);
}

bool ReadTga(const Bytes& b, Size* out) {
    uint32_t w, h;
    return b.U16(12, false, &w) && b.U16(14, false, &h) && Sized(w, h, out);
}

// The first directory's ImageWidth (256) and ImageLength (257), SHORT or LONG.
bool ReadTiff(const Bytes& b, Size* out) {
    const bool big = b.Matches(0, "MM");
    uint32_t directory, count;
    if (!b.U32(4, big, &directory) || !b.U16(directory, big, &count)) return false;
    int64_t w = -1, h = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t entry = int64_t(directory) + 2 + 12 * int64_t(i);
        uint32_t tag, type, value;
        if (!b.U16(entry, big, &tag) || !b.U16(entry + 2, big, &type)) return false;
        if (tag != 256 && tag != 257) continue;
        if (type == 3) {
            if (!b.U16(entry + 8, big, &value)) return false;
        } else if (!b.U32(entry + 8, big, &value)) {
            return false;
        }
        (tag == 256 ? w : h) = value;
    }
    return w >= 0 && h >= 0 && Sized(w, h, out);
}

// The first chunk: lossy (VP8), lossless (VP8L) or extended (VP8X, canvas).
bool ReadWebp(const Bytes& b, Size* out) {
    uint32_t w, h, bits;
    if (b.Matches(12, "VP8 ")) return b.U16(26, false, &w) && b.U16(28, false, &h) && Sized(w & 0x3FFF, h & 0x3FFF, out);
    if (b.Matches(12, "VP8L"))
        return b.U32(21, false, &bits) && Sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1, out);
    if (b.Matches(12, "VP8X")) {
        uint32_t w_low, w_high, h_low, h_high;
        return b.U16(24, false, &w_low) && b.U8(26, &w_high) && b.U16(27, false, &h_low) && b.U8(29, &h_high) &&
               Sized((w_low | w_high << 16) + 1, (h_low | h_high << 16) + 1, out);
    }
    return false;
}

// --- Text formats ---

// A decimal number from the text at *at, after white space and, where
// comments are allowed, '#' comments up to the end of their line. Digits
// beyond any allowed size saturate.
bool ReadNumber(const Bytes& b, int64_t* at, bool comments, int64_t* value) {
    uint32_t c;
    for (;;) {
        if (!b.U8(*at, &c)) return false;
        if (comments && c == '#') {
            while (c != '\n' && c != '\r') {
                if (!b.U8(++*at, &c)) return false;
            }
        } else if (!std::isspace(int(c))) {
            break;
        }
        ++*at;
    }
    if (!std::isdigit(int(c))) return false;
    *value = 0;
    while (b.U8(*at, &c) && std::isdigit(int(c))) {
        *value = std::min<int64_t>(*value * 10 + (c - '0'), INT64_C(1) << 40);
        ++*at;
    }
    return true;
}

// "P1" .. "P6", then the width and the height.
bool ReadPnm(const Bytes& b, Size* out) {
    int64_t at = 2, w, h;
    return ReadNumber(b, &at, true, &w) && ReadNumber(b, &at, true, &h) && Sized(w, h, out);
}

// The first string holds "width height colours characters-per-pixel". The
// colour table the decoder makes for it must be in the file too.
bool ReadXpm(const Bytes& b, Size* out) {
    int64_t at = 9;
    for (uint32_t c = 0; c != '"'; ++at) {
        if (!b.U8(at, &c)) return false;
    }
    int64_t w, h, colors, chars;
    if (!ReadNumber(b, &at, false, &w) || !ReadNumber(b, &at, false, &h) || !ReadNumber(b, &at, false, &colors) ||
        !ReadNumber(b, &at, false, &chars))
        return false;
    if (colors > b.Size() || chars > b.Size() || colors * chars > b.Size()) return false;
    return Sized(w, h, out);
}

struct Format {
    const char* name;
    int(SDLCALL* recognise)(SDL_RWops*);
    SDL_Surface*(SDLCALL* decode)(SDL_RWops*);
    bool (*read_size)(const Bytes&, Size*);  // null: the size cannot be read first
};

// SDL2_image's own order of recognition.
const Format kFormats[] = {
    {"AVIF", IMG_isAVIF, IMG_LoadAVIF_RW, nullptr}, {"CUR", IMG_isCUR, IMG_LoadCUR_RW, ReadIcon},
    {"ICO", IMG_isICO, IMG_LoadICO_RW, ReadIcon},    {"BMP", IMG_isBMP, IMG_LoadBMP_RW, ReadBmp},
    {"GIF", IMG_isGIF, IMG_LoadGIF_RW, ReadGif},     {"JPG", IMG_isJPG, IMG_LoadJPG_RW, ReadJpeg},
    {"JXL", IMG_isJXL, IMG_LoadJXL_RW, nullptr},     {"LBM", IMG_isLBM, IMG_LoadLBM_RW, ReadLbm},
    {"PCX", IMG_isPCX, IMG_LoadPCX_RW, ReadPcx},     {"PNG", IMG_isPNG, IMG_LoadPNG_RW, ReadPng},
    {"PNM", IMG_isPNM, IMG_LoadPNM_RW, ReadPnm},     {"SVG", IMG_isSVG, IMG_LoadSVG_RW, nullptr},
    {"TIF", IMG_isTIF, IMG_LoadTIF_RW, ReadTiff},    {"XCF", IMG_isXCF, IMG_LoadXCF_RW, nullptr},
    {"XPM", IMG_isXPM, IMG_LoadXPM_RW, ReadXpm},     {"XV", IMG_isXV, IMG_LoadXV_RW, nullptr},
    {"WEBP", IMG_isWEBP, IMG_LoadWEBP_RW, ReadWebp}, {"QOI", IMG_isQOI, IMG_LoadQOI_RW, ReadQoi},
};
const Format kTga = {"TGA", nullptr, IMG_LoadTGA_RW, ReadTga};

}  // namespace

int ReadImageHeaders(SDL_RWops* stream, ImageHeader candidates[2]) {
    const Format* formats[2] = {nullptr, &kTga};
    for (const Format& f : kFormats) {
        if (f.recognise(stream)) {
            formats[0] = &f;
            break;
        }
    }
    int count = 0;
    for (const Format* format : formats) {
        if (format == nullptr) continue;
        ImageHeader& header = candidates[count++];
        header = ImageHeader();
        header.format = format->name;
        header.decode = format->decode;
        if (format->read_size == nullptr) {
            header.status = ImageHeader::kUnsupported;
        } else {
            const Bytes bytes(stream);
            header.status = format->read_size(bytes, &header) ? ImageHeader::kSized : ImageHeader::kUnreadable;
        }
    }
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    return count;
}
