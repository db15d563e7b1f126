// Shared by the talvek-map tests: running the staged tool, whole files, and
// layer cells as Tiled's base64 data.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/base64_text.h"
#include "tests/support/engine_process.h"

namespace tiled_test {

// The path of the staged program comes first and args follow it, so callers pass only the
// subcommand, its files and its switches.
inline ProcessResult RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {StagePath("tools/talvek-map")};
    command.insert(command.end(), args.begin(), args.end());
    return RunProcess(command, {});
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
inline std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void Write(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a tool is started.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Base64(const std::string& bytes) { return Base64Text(bytes); }

// Cells as Tiled's base64 layer data: compression "" (none), "zlib", "gzip"
// or "zstd".
inline std::string Encoded(const std::vector<uint32_t>& gids, const std::string& compression) {
    std::string raw;
    // Each id becomes four bytes, lowest first: 258 gives 02 01 00 00.
    for (uint32_t id : gids)
        for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<char>((id >> shift) & 0xff));
    if (compression.empty()) return Base64(raw);
    std::string packed;
    if (compression == "zstd") {
        // Compressing in one call needs room for the worst case; the second resize cuts the string
        // to the size really used.
        packed.resize(ZSTD_compressBound(raw.size()));
        packed.resize(ZSTD_compress(&packed[0], packed.size(), raw.data(), raw.size(), 3));
        return Base64(packed);
    }
    z_stream stream{};
    // Window bits of 15 give a zlib header; 31 is 15 + 16, which asks zlib for a gzip one.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, compression == "zlib" ? 15 : 31, 8, Z_DEFAULT_STRATEGY);
    packed.resize(deflateBound(&stream, raw.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(&raw[0]);
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return Base64(packed);
}

}  // namespace tiled_test
