/*
 * Loads one master set of system objects and hands out separate copies of it on request.
 * LoadSystemObjects fills the two globals below and only then installs the three hooks, so no hook
 * can run against objects that are not loaded yet. The hooks read the masters through const
 * references, so making a copy leaves them unchanged for the next one.
 */
#include "engine/startup/system_objects.h"

#include "engine/devices/video.h"
#include "engine/graphics/image_file.h"
#include "engine/platform/directories.h"
#include "engine/platform/program_exit.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"

#include <unistd.h>

#include <new>

namespace {

std::string g_system_scripts_directory;
SystemObjects g_system_objects;

// A new copy of a system object for one game run; nullptr when out of
// memory or when the copy cannot make its driver images.
template <typename T>
T* NewCopyOf(const T& original) {
    // The caller owns the result. A copy that fails halfway is deleted here, so no partly filled
    // object gets out.
    T* copy = new (std::nothrow) T;
    if (copy != nullptr && !copy->CopyFrom(original)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

CFont* CreateSystemFont() { return NewCopyOf(g_system_objects.font); }

CWindowStyle* CreateSystemWindowStyle() { return NewCopyOf(g_system_objects.window_style); }

// The index follows SystemObjects::Arrow: 0, 1 and 2 are valid, and any other value gives nullptr,
// as does a driver without CreateImage. The driver is looked up on each call, so the image belongs
// to the one in use at that moment.
DriverImage CreateSystemArrow(int which) {
    if (which < 0 || which > 2 || !GetVideoDriver().CreateImage) return nullptr;
    const CSurface& arrow = g_system_objects.arrows[which];
    return GetVideoDriver().CreateImage(arrow.GetWidth(), arrow.GetHeight(), arrow.GetPixels());
}

// Runs with the working directory in system/.
void LoadObjectFiles() {
    DefaultFileSystem& host = GetHostFileSystem();
    ConfigFile ini;
    if (!ini.Load(host, "system.ini")) FatalError("Unable to open system.ini");
    // A missing key yields "unknown", which is then tried as a file name; the load error that
    // follows shows that word.
    const std::string font = ini.ReadString("", "Font", "unknown");
    const std::string window_style = ini.ReadString("", "WindowStyle", "unknown");
    const std::string arrows[3] = {ini.ReadString("", "Arrow", "unknown"), ini.ReadString("", "UpArrow", "unknown"),
                                   ini.ReadString("", "DownArrow", "unknown")};
    // Same order as the arrows array and SystemObjects::Arrow, since the loop below uses one index
    // for all three.
    static const char* const kArrowErrors[3] = {"Error: Could not load system arrow: '",
                                                "Error: Could not load system up arrow: '",
                                                "Error: Could not load system down arrow: '"};

    if (!g_system_objects.font.LoadCharacters(host, font))
        FatalError("Error: Could not load system font: '" + font + "'");
    if (!g_system_objects.window_style.LoadBitmaps(host, window_style))
        FatalError("Error: Could not load system window style: '" + window_style + "'");
    for (int i = 0; i < 3; ++i) {
        if (!ReadImageFile(host, arrows[i], &g_system_objects.arrows[i]))
            FatalError(kArrowErrors[i] + arrows[i] + "'");
    }
}

// Runs last in LoadSystemObjects, once all the masters are filled.
void InstallSystemObjectHooks() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.create_system_font = CreateSystemFont;
    hooks.create_system_window_style = CreateSystemWindowStyle;
    hooks.create_system_arrow = CreateSystemArrow;
}

}  // namespace

// The directory moves must stay paired: down to system/, down to scripts/, up to system/ for
// LoadObjectFiles, and up again to where the caller started.
void LoadSystemObjects() {
    if (!EnterDirectory("system")) FatalError("System directory not found");
    if (!EnterDirectory("scripts")) FatalError("System scripts directory not found");
    char buffer[4096];
    // If getcwd fails, for instance because the path does not fit the buffer, the recorded
    // directory is empty and loading goes on.
    g_system_scripts_directory = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
    LeaveDirectory();
    LoadObjectFiles();
    LeaveDirectory();
    InstallSystemObjectHooks();
}

const std::string& GetSystemScriptsDirectory() { return g_system_scripts_directory; }

const SystemObjects& GetSystemObjects() { return g_system_objects; }
