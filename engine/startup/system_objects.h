// The engine's system folder: the system scripts directory every game gets,
// and the system objects loaded from system.ini.
#pragma once

#include <string>

// From the engine directory: finds system/ and system/scripts/ (ending the
// program when either is missing), records the scripts folder, then loads the
// system objects.
void LoadSystemObjects();

// The full path of system/scripts, recorded by LoadSystemObjects.
const std::string& GetSystemScriptsDirectory();
