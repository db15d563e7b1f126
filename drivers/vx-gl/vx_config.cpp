// The seven-byte configuration record: "vxgl", a check byte, a flags byte
// and a scale byte. Valid when check ^ 7 ^ flags ^ scale is 0.
#include <cstdio>
#include <cstring>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Reads the driver's settings from an open file into g_state.config and writes a record of
// defaults to a given path. ReadConfig rejects a wrong signature before it touches any setting,
// then stores each setting as its byte arrives. The check byte is judged last, so a false return
// at that point comes with the settings already replaced.
enum : unsigned {
    FLAG_FULLSCREEN = 1u << 0,
    FLAG_VSYNC = 1u << 1,
    FLAG_ACCURATE_CURVES = 1u << 2,
    FLAG_LINEAR_FILTER = 1u << 3,
};

// The check byte 6 fits flags 0 and scale 1: 6 ^ 7 ^ 0 ^ 1 is 0.
constexpr unsigned char kDefaultRecord[7] = {'v', 'x', 'g', 'l', 6, 0, 1};

// A missing byte (short file) reads as 0.
unsigned char ReadByte(FILE* file) {
    // The int keeps EOF apart from a real byte 255.
    const int c = std::fgetc(file);
    return c == EOF ? 0 : static_cast<unsigned char>(c);
}

}  // namespace
}  // namespace vxgl

using namespace vxgl;

bool ReadConfig(FILE* file) {
    if (!file) return false;
    std::rewind(file);
    char signature[4] = {0, 0, 0, 0};
    const size_t got = std::fread(signature, 1, 4, file);
    if (got != 4 || std::memcmp(signature, "vxgl", 4) != 0) {
        std::fprintf(stderr, "[VX-GL] Warning: Signature bad in config file.\n");
        std::rewind(file);
        return false;
    }
    const unsigned check = ReadByte(file);
    const unsigned flags = ReadByte(file);
    DriverConfig& config = g_state.config;
    config.fullscreen = flags & FLAG_FULLSCREEN;
    if (config.fullscreen) std::printf("[VX-GL] Entering Fullscreen.\n");
    config.vsync = flags & FLAG_VSYNC;
    if (config.vsync) std::printf("[VX-GL] Using VSync.\n");
    config.accurate_curves = flags & FLAG_ACCURATE_CURVES;
    if (config.accurate_curves) std::printf("[VX-GL] Using accurate linear approximations.\n");
    config.linear_filter = flags & FLAG_LINEAR_FILTER;
    if (config.linear_filter) std::printf("[VX-GL] Using linear interpolation of textures.\n");
    const unsigned scale = ReadByte(file);
    // Only the stored scale is raised from 0 to 1; the check below uses the raw byte. A file
    // holding just the signature gives 0 ^ 7 ^ 0 ^ 0 = 7 and is refused.
    config.scale = scale == 0 ? 1 : static_cast<int>(scale);
    std::fflush(stdout);
    std::rewind(file);
    if ((check ^ 7u ^ flags ^ scale) != 0) {
        std::fprintf(stderr, "[VX-GL] Warning: Checksum bad on config file.\n");
        return false;
    }
    return true;
}

bool WriteDefaultConfig(const char* path) {
    std::printf("[VX-GL] Writing config file to %s\n", path ? path : "");
    std::fflush(stdout);
    if (!path) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    // Buffered bytes may fail only at the flush or the close, so each result is kept and the file
    // is closed in every case.
    const bool written = std::fwrite(kDefaultRecord, 1, sizeof(kDefaultRecord), file) == sizeof(kDefaultRecord);
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // A full disk is a failure, not a written file.
    return written && flushed && closed;
}

void ConfigureDriver(int) {}
