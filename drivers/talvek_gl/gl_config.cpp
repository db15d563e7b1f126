// talvek_gl.cfg: an INI file beside the driver library, read once. Keys and
// section names are compared without regard to case; a value is read as a
// decimal integer (text that is no number reads as 0).
#include <dlfcn.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int ParseInteger(const std::string& value) {
    const long parsed = std::strtol(value.c_str(), nullptr, 10);
    if (parsed > INT_MAX) return INT_MAX;
    if (parsed < INT_MIN) return INT_MIN;
    return static_cast<int>(parsed);
}

// The folder of this library, taken while the working directory is still
// the one the program loaded it from.
std::string& ConfigPath() {
    static std::string path = "talvek_gl.cfg";
    return path;
}

__attribute__((constructor)) void FindConfigPath() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&FindConfigPath), &info) || !info.dli_fname) return;
    std::string library = info.dli_fname;
    if (char* absolute = realpath(info.dli_fname, nullptr)) {
        library = absolute;
        std::free(absolute);
    }
    const size_t slash = library.find_last_of('/');
    if (slash != std::string::npos) ConfigPath() = library.substr(0, slash + 1) + "talvek_gl.cfg";
}

}  // namespace

std::string DriverConfigPath() { return ConfigPath(); }

DriverConfig ReadDriverConfig(const std::string& path) {
    std::vector<std::pair<std::string, int>> values;  // first occurrence of a key wins
    std::ifstream file(path);
    std::string line;
    std::string section;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            section = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        const size_t equals = line.find('=');
        if (section != "talvek_gl" || equals == std::string::npos) continue;
        const std::string key = Lower(Trim(line.substr(0, equals)));
        values.emplace_back(key, ParseInteger(Trim(line.substr(equals + 1))));
    }

    auto read = [&values](const char* key, int fallback) {
        for (const auto& value : values) {
            if (value.first == key) return value.second;
        }
        return fallback;
    };
    DriverConfig config;
    config.fullscreen = read("fullscreen", 0) != 0;
    config.vsync = read("vsync", 1) != 0;
    config.scale = read("scale", 0) != 0;
    config.bilinear = read("bilinearfilter", 0) != 0;
    config.bit_depth = read("bitdepth", 32);
    return config;
}

}  // namespace talvek_gl
