// zlib compression of byte arrays (one-shot) and of game files (streamed).
// Every stream carries the zlib header and checksum.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/storage/byte_array.h"

constexpr int kDefaultCompressionLevel = 6;

// Levels outside 0..9 are clamped into it.
int ClampCompressionLevel(int level);

// The largest deflated size of `size` input bytes (zlib's compressBound).
int CompressionBound(int size);

// Compresses into one zlib stream at level (clamped). max_size 0 means
// CompressionBound of the input; a smaller max_size gives nullptr. A buffer
// that memory cannot hold gives nullptr with "Failed to allocate %i bytes for ByteArray deflation" in
// *error; a zlib failure gives nullptr with *error empty.
ByteArray* DeflateBytes(const ByteArray& input, int level, int max_size, std::string* error);

// Decompresses one zlib stream into at most max_size bytes (0 means
// CompressionBound of the input length; a max_size below that bound gives
// nullptr) and returns exactly the bytes produced. Memory: *error holds
// "Failed to allocate %i bytes for ByteArray inflation"; corrupt data or
// output beyond max_size: nullptr with *error empty.
ByteArray* InflateBytes(const ByteArray& input, int max_size, std::string* error);

// Streams one file into another through zlib with 4096-byte buffers (the
// level is clamped). `pump` (may be empty) runs before every zlib step so
// the window stays responsive. Returns 0 when zlib ended cleanly, -1 when a write fell short,
// otherwise zlib's negative error code (a truncated input gives Z_BUF_ERROR).
int DeflateStream(std::FILE* source, std::FILE* destination, int level,
                  const std::function<void()>& pump);
int InflateStream(std::FILE* source, std::FILE* destination,
                  const std::function<void()>& pump);

// Opens a raw game file of that name for writing and closes it again
// without changing it; false when it cannot be written (the engine's
// OpenRawGameFile).
using CreateRawGameFile = std::function<bool(const std::string& name)>;

// The outcome of DeflateGameFile / InflateGameFile: either a script error
// (failed, with its message) or zlib's result as described for the streams.
struct GameFileResult {
    bool failed = false;
    std::string error;
    int code = 0;
};

// Compresses or decompresses other/<source> into other/<destination>,
// relative to the game folder (the working directory). Both names pass the
// non-strict IsValidPath; two names of one file are refused like one name.
// Window messages are pumped before every zlib step. The destination is
// replaced all at once when the stream ends cleanly (code 0); otherwise it
// keeps what it held before.
GameFileResult DeflateGameFile(const std::string& source, const std::string& destination,
                               int level, const CreateRawGameFile& create_raw_file);
GameFileResult InflateGameFile(const std::string& source, const std::string& destination,
                               const CreateRawGameFile& create_raw_file);
