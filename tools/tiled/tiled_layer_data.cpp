/*
 * Turns a layer's JSON cell data into a flat list of 32-bit tile ids. The data may be a binary
 * value, an array of numbers or base64 text; text is decoded, decompressed if a compression is
 * named, then read four bytes at a time. The helpers only report success or failure, and
 * DecodeCells words the message. Whatever the form, the list must match the expected cell count
 * before the call succeeds.
 */
#include "tools/tiled/tiled_layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <cctype>

using nlohmann::json;

namespace {

bool DecodeBase64(const std::string& text, std::string* out) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out->clear();
    out->reserve(text.size() / 4 * 3);
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        // Padding is skipped like white space, so the end of the data comes from the digits alone.
        if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
        size_t digit = kDigits.find(c);
        if (digit == std::string::npos) return false;
        // Older bits shift out of the top of value unharmed, since only the lowest ones are still
        // wanted. "TW" gives 19 and 22: 19 * 64 + 22 = 1238 with 12 bits held, and 1238 >> 4 = 77,
        // the letter M.
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return true;
}

// Inflates zlib (window_bits 15) or gzip (31) data of exactly `size` bytes.
bool Inflate(const std::string& packed, int window_bits, size_t size, std::string* out) {
    out->assign(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, window_bits) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    stream.avail_out = static_cast<uInt>(size);
    int result = inflate(&stream, Z_FINISH);
    // Both tests are needed: data that is too short ends the stream with room left over, and data
    // that is too long fills the buffer before the stream ends.
    bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}

// Decompresses zstd frames into exactly `size` bytes: more is refused by
// the library (the buffer is full), fewer by the size check.
bool Unzstd(const std::string& packed, size_t size, std::string* out) {
    out->assign(size, '\0');
    const size_t made = ZSTD_decompress(size ? &(*out)[0] : nullptr, size, packed.data(), packed.size());
    // ZSTD_decompress returns its error codes in the same size_t as byte counts, so the error test
    // comes first.
    return !ZSTD_isError(made) && made == size;
}

uint32_t LittleEndian(const uint8_t* p) {
    // Each byte is widened before its shift, because a plain uint8_t would become a signed int and
    // a high p[3] would reach its sign bit. Bytes 01 02 00 80 give 0x80000201.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool DecodeCells(const json& data, const std::string& encoding, const std::string& compression, size_t cells,
                 std::vector<uint32_t>* gids, std::string* error) {
    gids->clear();
    if (data.is_binary()) {
        const std::vector<uint8_t>& bytes = data.get_binary();
        gids->reserve(bytes.size() / 4);
        // Testing i + 3 instead of subtracting from size() keeps the unsigned arithmetic from
        // wrapping when there are fewer than four bytes.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) gids->push_back(LittleEndian(&bytes[i]));
    } else if (data.is_array()) {
        gids->reserve(data.size());
        for (const json& id : data) {
            // The whole 32-bit range is allowed because the top bits of an id carry flip flags;
            // negative and fractional numbers fail the type test.
            if (!id.is_number_unsigned() || id.get<uint64_t>() > 0xffffffffu) {
                *error = "a cell that is not a tile id";
                return false;
            }
            gids->push_back(static_cast<uint32_t>(id.get<uint64_t>()));
        }
    } else if (data.is_string() && encoding == "base64") {
        std::string raw, bytes;
        if (!DecodeBase64(data.get<std::string>(), &raw)) {
            *error = "layer data that is not base64";
            return false;
        }
        if (compression.empty()) {
            bytes = std::move(raw);
        } else if (compression == "zlib" || compression == "gzip" || compression == "zstd") {
            const bool whole = compression == "zstd" ? Unzstd(raw, cells * 4, &bytes)
                                                     : Inflate(raw, compression == "zlib" ? 15 : 31, cells * 4, &bytes);
            if (!whole) {
                *error = "layer data that does not decompress to its " + std::to_string(cells) + " cells";
                return false;
            }
        } else {
            *error = "layer data compressed with '" + compression + "' (zlib, gzip and zstd are read)";
            return false;
        }
        // Matters for uncompressed text, as decompressed data has already been held to cells * 4
        // bytes.
        if (bytes.size() % 4 != 0) {
            *error = "layer data of a length that is not whole tile ids";
            return false;
        }
        gids->reserve(bytes.size() / 4);
        for (size_t i = 0; i < bytes.size(); i += 4) gids->push_back(LittleEndian(reinterpret_cast<const uint8_t*>(&bytes[i])));
    } else {
        *error = "layer data in a form this tool does not read";
        return false;
    }
    if (gids->size() != cells) {
        *error = "layer data of " + std::to_string(gids->size()) + " cells where the layer has " + std::to_string(cells);
        return false;
    }
    return true;
}
