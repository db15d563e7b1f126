// Installs the map engine: the engine services create one per game run
// through the resource hooks, the tileset object reaches its tileset, and
// every map engine function joins the script hosts created from now on.
// Declared apart from the binding headers so that the engine services can
// call it without seeing the script engine.
#pragma once

void RegisterMapEngineScript();
