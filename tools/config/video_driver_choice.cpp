/*
 * Finds the video drivers in an engine directory by their file ending and picks a default from
 * that list. An empty list stands for both a directory that cannot be entered and one without
 * drivers.
 */
#include "tools/config/video_driver_choice.h"

#include "engine/platform/directories.h"

#include <algorithm>

namespace {

const char* const kPreferredDriver = "talvek_gl.so";

bool IsDriverName(const std::string& name) {
    const std::string suffix = ".so";
    // The strict comparison refuses a file named just ".so".
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<std::string> ListVideoDrivers(const std::string& engine_directory) {
    std::vector<std::string> drivers;
    if (!EnterDirectory(engine_directory + "/system/video")) return drivers;
    for (const std::string& name : ListFiles()) {
        if (IsDriverName(name)) drivers.push_back(name);
    }
    // Undoes the successful EnterDirectory above; the early return has nothing to undo.
    LeaveDirectory();
    // The order fixes the menu numbers and which driver front() gives as the fallback.
    std::sort(drivers.begin(), drivers.end());
    return drivers;
}

std::string DefaultVideoDriver(const std::vector<std::string>& drivers) {
    if (drivers.empty()) return "";
    if (std::find(drivers.begin(), drivers.end(), kPreferredDriver) != drivers.end()) return kPreferredDriver;
    return drivers.front();
}
