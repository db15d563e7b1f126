// The chunks of one FLIC frame, decoded into an 8-bit index buffer and a
// palette. Every packet is cut to its line, its chunk and the frame: data
// that addresses pixels outside the buffer or runs past the chunk is
// dropped, so no file can make the decoder read or write out of bounds or
// loop without end.
#pragma once

#include <cstddef>
#include <cstdint>

struct FlicCanvas {
    uint8_t* indices;       // width × height, row-major
    int width;
    int height;
    uint8_t (*palette)[3];  // 256 entries of red, green, blue
};

// Chunk types the decoder handles; any other type is skipped.
enum FlicChunkType {
    FLIC_COLOR_256 = 4,
    FLIC_WORD_DELTA = 7,
    FLIC_COLOR_64 = 11,
    FLIC_BYTE_DELTA = 12,
    FLIC_BLACK = 13,
    FLIC_BYTE_RUN = 15,
    FLIC_LITERAL = 16,
};

// Decodes up to chunk_count chunks from data (a frame without its 16-byte
// header), in order. A chunk whose size is below its own 6-byte header ends
// the frame; one that claims more than the frame holds is cut to the frame.
void DecodeFlicChunks(const uint8_t* data, size_t size, int chunk_count, const FlicCanvas& canvas);
