// Which video drivers an engine directory offers, and which one is taken when
// nobody chooses.
#pragma once

#include <string>
#include <vector>

// The *.so files in <engine_directory>/system/video, sorted by name.
std::vector<std::string> ListVideoDrivers(const std::string& engine_directory);

// talvek_gl.so when offered, otherwise the first; "" when there is none.
std::string DefaultVideoDriver(const std::vector<std::string>& drivers);
