// The picture size an image file declares, read from its header before any
// decoder sees it: decoders allocate the declared size first and read the
// pixels after, so a few hostile header bytes could otherwise claim
// gigabytes. Formats are recognised in the order SDL2_image tries them, so
// the decoder used afterwards is the one whose header was read.
#pragma once

#include <cstdint>

struct SDL_RWops;
struct SDL_Surface;

// The largest picture an image file may declare.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

struct ImageHeader {
    enum Status {
        kSized,        // width and height were read
        kUnreadable,   // too short or malformed to say: the decoder would fail too
        kUnsupported,  // a format whose size cannot be read before decoding
    };
    Status status = kUnreadable;
    const char* format = "";  // SDL2_image's name of the format, e.g. "PNG"
    int64_t width = 0, height = 0;
    // The decoder of that format.
    SDL_Surface* (*decode)(SDL_RWops*) = nullptr;

    bool WithinLimits() const {
        return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
    }
};

// The formats the image in stream may be in, in the order to try them: the
// one whose signature the file bears, if any, then TGA, which has none (so a
// TGA file that happens to begin like another format still loads). Each has
// the size its header declares. Returns how many (1 or 2); the stream is
// left at its start.
int ReadImageHeaders(SDL_RWops* stream, ImageHeader candidates[2]);
