#include "engine/startup/system_objects.h"

#include "engine/platform/directories.h"
#include "engine/platform/program_exit.h"
#include "engine/startup/game_hooks.h"

#include <unistd.h>

namespace {

std::string g_system_scripts_directory;

}  // namespace

void LoadSystemObjects() {
    if (!EnterDirectory("system")) FatalError("System directory not found");
    if (!EnterDirectory("scripts")) FatalError("System scripts directory not found");
    char buffer[4096];
    g_system_scripts_directory = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
    LeaveDirectory();
    game_hooks::LoadSystemObjectFiles();
    LeaveDirectory();
}

const std::string& GetSystemScriptsDirectory() { return g_system_scripts_directory; }
