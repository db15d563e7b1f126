// Installs, once per process, every module that adds script functions or
// resource loaders to a game run. CGameEngine calls it before its first run.
#pragma once

void InstallEngineModules();
