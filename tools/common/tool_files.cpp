#include "tools/common/tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/storage/default_file_system.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    *bytes = content.str();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    if (bytes.size() > 0x7fffffffu) {
        *error = "'" + path + "' would be larger than 2 GiB";
        return false;
    }
    if (!GetHostFileSystem().ReplaceContents(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
        *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

int ToolFailure(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}
