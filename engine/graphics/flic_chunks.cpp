/*
 * Walks the chunks of one frame in file order and changes the canvas in place. DecodeFlicChunks
 * reads each chunk's size and type and wraps the payload in a ChunkReader; DecodeChunk then picks
 * the decoder that writes indices or palette entries. Pixels a chunk does not address keep their
 * value, so delta chunks build on what the caller's buffer already holds. A decoder that runs out
 * of bytes stops and keeps what it has written. The next chunk is found from the size field, not
 * from where the decoder stopped.
 */
#include "engine/graphics/flic_chunks.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads a chunk's bytes in file order. Past the end every read gives 0 and
// Exhausted() turns true; decoders stop there.
class ChunkReader {
public:
    ChunkReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Left() const { return size_ - position_; }
    // Still false after the last byte has been read; it turns true only when a read, copy or skip
    // asks for more than is left.
    bool Exhausted() const { return exhausted_; }

    uint8_t U8() {
        if (position_ >= size_) {
            exhausted_ = true;
            return 0;
        }
        return data_[position_++];
    }
    // Bytes 0x80 to 0xFF become -128 to -1, so 0xFE reads as -2.
    int S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the two operands of | are evaluated.
        const uint8_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }

    // Copies count bytes to out (fewer when the chunk ends; the rest of out
    // keeps its bytes) and skips skip more.
    void Copy(uint8_t* out, size_t count, size_t skip) {
        const size_t n = std::min(count, Left());
        std::memcpy(out, data_ + position_, n);
        position_ += n;
        if (n < count) exhausted_ = true;
        Skip(skip);
    }
    void Skip(size_t count) {
        const size_t n = std::min(count, Left());
        position_ += n;
        if (n < count) exhausted_ = true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool exhausted_ = false;
};

// How much of a packet of length count at column x fits in a line of width
// pixels (0 when x is already past the end).
size_t FitInLine(int64_t x, int64_t count, int width) {
    // With width 320, a packet of 5 at column 318 gives 2, and at column 320 it gives 0.
    if (x >= width || count <= 0) return 0;
    return static_cast<size_t>(std::min<int64_t>(count, width - x));
}

// The index carries on from packet to packet, so each skip counts from the entry after the last
// one written. Scale 4 widens 6-bit levels to 8 bits: 63 becomes 252.
void DecodeColors(ChunkReader& in, const FlicCanvas& canvas, int scale) {
    int packets = in.U16();
    int index = 0;
    while (packets-- > 0 && !in.Exhausted() && index < 256) {
        index += in.U8();
        int count = in.U8();
        // A count byte cannot hold 256, so 0 stands for the whole palette.
        if (count == 0) count = 256;
        for (; count > 0 && !in.Exhausted(); --count, ++index) {
            const uint8_t red = in.U8(), green = in.U8(), blue = in.U8();
            // A colour cut off by the chunk's end is dropped whole, and colours past entry 255 are
            // read but not stored.
            if (index < 256 && !in.Exhausted()) {
                canvas.palette[index][0] = static_cast<uint8_t>(red * scale);
                canvas.palette[index][1] = static_cast<uint8_t>(green * scale);
                canvas.palette[index][2] = static_cast<uint8_t>(blue * scale);
            }
        }
    }
}

// Column skip, then a signed size: negative repeats the next byte, positive
// copies that many bytes.
void DecodeByteDelta(ChunkReader& in, const FlicCanvas& canvas) {
    const int first = in.U16();
    const int lines = in.U16();
    for (int i = 0; i < lines && !in.Exhausted(); ++i) {
        const int y = first + i;
        if (y >= canvas.height) return;
        uint8_t* row = canvas.indices + static_cast<size_t>(y) * canvas.width;
        int packets = in.U8();
        int64_t x = 0;
        while (packets-- > 0 && !in.Exhausted()) {
            x += in.U8();
            const int size = in.S8();
            // Size 0 copies nothing and leaves only the column skip, so skips can add up: 255 with
            // size 0, then 45, reaches column 300.
            if (size >= 0) {
                const size_t fit = FitInLine(x, size, canvas.width);
                // The part beyond the line is skipped in the input so the next packet is read from
                // the right byte. With width 320, x 316 and size 10, 4 bytes are copied and 6
                // skipped. When nothing fits, the row start is passed, so no pointer past the row
                // is formed.
                in.Copy(row + (fit > 0 ? x : 0), fit, static_cast<size_t>(size) - fit);
                x += size;
            } else {
                const uint8_t value = in.U8();
                // The 0 that U8 gives past the end must not be painted as a pixel value.
                if (in.Exhausted()) return;
                const size_t fit = FitInLine(x, -size, canvas.width);
                if (fit > 0) std::memset(row + x, value, fit);
                // Size is negative here, so subtracting it moves x to the right.
                x -= size;
            }
        }
    }
}

// Lines of word packets; a word with the top bits 11 skips lines, 10 sets
// the line's last pixel, 00 is the packet count of the line.
void DecodeWordDelta(ChunkReader& in, const FlicCanvas& canvas) {
    int lines = in.U16();
    int64_t y = 0;
    // Only lines with packets count against lines; skip and last-pixel words do not. Each pass
    // takes a word from the chunk, so the loop ends even if lines never reaches 0.
    while (lines > 0 && y < canvas.height && !in.Exhausted()) {
        const uint16_t word = in.U16();
        if (in.Exhausted()) return;
        switch (word & 0xC000) {
            case 0xC000:
                // The word is a negative line count: 0xFFFE is -2 and moves y down 2 lines. The
                // loop condition checks the new y before anything is written there.
                y += -static_cast<int>(static_cast<int16_t>(word));
                continue;
            case 0x8000:
                // y stays put, because the same line's packet count can still follow.
                canvas.indices[static_cast<size_t>(y) * canvas.width + canvas.width - 1] =
                    static_cast<uint8_t>(word & 0xFF);
                continue;
            case 0x4000:
                return;  // not a word the format defines
            default:
                break;
        }
        uint8_t* row = canvas.indices + static_cast<size_t>(y) * canvas.width;
        int64_t x = 0;
        for (int packets = word; packets > 0 && !in.Exhausted(); --packets) {
            x += in.U8();
            const int count = in.S8();
            if (count >= 0) {
                // The count is in 16-bit words, so columns advance by twice as much.
                const int64_t bytes = 2 * int64_t{count};
                const size_t fit = FitInLine(x, bytes, canvas.width);
                in.Copy(row + (fit > 0 ? x : 0), fit, static_cast<size_t>(bytes) - fit);
                x += bytes;
            } else {
                // A braced list is evaluated left to right, so the two bytes keep their file
                // order.
                const uint8_t pair[2] = {in.U8(), in.U8()};
                if (in.Exhausted()) return;
                const int64_t bytes = -2 * int64_t{count};
                const size_t fit = FitInLine(x, bytes, canvas.width);
                // Count -3 writes the pair three times, 6 pixels in all; a cut at an odd width
                // ends on the pair's first byte.
                for (size_t i = 0; i < fit; ++i) row[x + i] = pair[i & 1];
                x += bytes;
            }
        }
        ++y;
        --lines;
    }
}

// Every line: a packet count (ignored), then signed counts until the line
// is full: negative copies that many bytes, positive repeats the next byte.
void DecodeByteRun(ChunkReader& in, const FlicCanvas& canvas) {
    for (int y = 0; y < canvas.height; ++y) {
        uint8_t* row = canvas.indices + static_cast<size_t>(y) * canvas.width;
        // The byte must still be consumed, or the first count would be read from the wrong place.
        in.U8();
        int64_t x = 0;
        while (x < canvas.width) {
            const int count = in.S8();
            // Without this test a chunk that ends early would loop for good: reads past the end
            // give 0, and a count of 0 does not move x.
            if (in.Exhausted()) return;
            if (count < 0) {
                // The signs mean the reverse of those in the delta decoders. x is below the width
                // here, so at least one pixel fits.
                const size_t fit = FitInLine(x, -count, canvas.width);
                in.Copy(row + x, fit, static_cast<size_t>(-count) - fit);
                x -= count;
            } else if (count > 0) {
                const uint8_t value = in.U8();
                if (in.Exhausted()) return;
                std::memset(row + x, value, FitInLine(x, count, canvas.width));
                x += count;
            }
        }
    }
}

void DecodeChunk(int type, ChunkReader& in, const FlicCanvas& canvas) {
    const size_t pixels = static_cast<size_t>(canvas.width) * canvas.height;
    switch (type) {
        case FLIC_COLOR_256:
            DecodeColors(in, canvas, 1);
            break;
        case FLIC_COLOR_64:
            DecodeColors(in, canvas, 4);
            break;
        case FLIC_BYTE_DELTA:
            DecodeByteDelta(in, canvas);
            break;
        case FLIC_WORD_DELTA:
            DecodeWordDelta(in, canvas);
            break;
        case FLIC_BLACK:
            std::memset(canvas.indices, 0, pixels);
            break;
        case FLIC_BYTE_RUN:
            DecodeByteRun(in, canvas);
            break;
        case FLIC_LITERAL:
            // A short literal chunk replaces only the first pixels; the rest of the picture stays.
            in.Copy(canvas.indices, pixels, 0);
            break;
        default:
            break;
    }
}

// The bytes are widened before shifting, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void DecodeFlicChunks(const uint8_t* data, size_t size, int chunk_count, const FlicCanvas& canvas) {
    size_t position = 0;
    // position never exceeds size, so the unsigned subtraction cannot wrap.
    for (int i = 0; i < chunk_count && size - position >= 6; ++i) {
        const uint32_t chunk_size = ReadU32(data + position);
        const int type = data[position + 4] | (data[position + 5] << 8);
        // A smaller size would make the payload length below wrap round, and a size of 0 would
        // never move on.
        if (chunk_size < 6) return;
        const size_t end = std::min<size_t>(size, position + chunk_size);
        // A chunk of size 30 at position 0 gives the reader 24 bytes, and the next chunk starts at
        // 30.
        ChunkReader in(data + position + 6, end - position - 6);
        DecodeChunk(type, in, canvas);
        position = end;
    }
}
