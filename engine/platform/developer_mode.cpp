/*
 * Keeps the developer switch, the running map's resolved path and a one-shot reload request. The
 * switch must be on before a map is set, or its path stays empty.
 */
#include "engine/platform/developer_mode.h"

#include <climits>
#include <cstdlib>

namespace {

bool g_developer_mode = false;
std::string g_running_map;
bool g_map_reload = false;

}  // namespace

void SetDeveloperMode(bool on) { g_developer_mode = on; }

bool IsDeveloperMode() { return g_developer_mode; }

void SetRunningMapFile(const std::string& path) {
    // A request meant for the previous map must not reload this one.
    g_map_reload = false;
    g_running_map.clear();
    if (!g_developer_mode || path.empty()) return;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) g_running_map = resolved;
}

const std::string& GetRunningMapFile() { return g_running_map; }

void RequestMapReload() { g_map_reload = true; }

bool TakeMapReload() {
    const bool reload = g_map_reload;
    g_map_reload = false;
    return reload;
}
