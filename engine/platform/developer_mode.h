// Whether the engine runs in developer mode (the -dev option): games restart
// when their files change, a console overlay can be opened, and a script
// error prints the script stack. Also the map engine's side of reloading a
// changed map in place.
#pragma once

#include <string>

void SetDeveloperMode(bool on);
bool IsDeveloperMode();

// The map file the map engine runs (relative to the working directory), or
// "" when it runs none; kept as a resolved path in developer mode.
void SetRunningMapFile(const std::string& path);
const std::string& GetRunningMapFile();

// Asks for the running map to be reloaded; the map engine's frame loop
// takes the request (true once) and reloads it in place.
void RequestMapReload();
bool TakeMapReload();
