// Bytes as base64 text, for tests and seeds that write Tiled's layer data.
#pragma once

#include <cstdint>
#include <string>

// Each group of up to three bytes fills 24 bits from the top and is cut into four 6-bit digits,
// with '=' for those no byte reaches: "M" (0x4D) gives digits 19 and 16, so "TQ==". Empty input
// gives empty text.
inline std::string Base64Text(const std::string& bytes) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (left > 1) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        if (left > 2) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += left > 1 ? digits[(n >> 6) & 63] : '=';
        out += left > 2 ? digits[n & 63] : '=';
    }
    return out;
}
