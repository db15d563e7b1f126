// What the program runs once the window and the devices are up: a game folder
// ("-game"), a package ("-package", or a single argument ending in .gpk), a
// game by its manifest ("-gdf", or a single argument ending in .gdf), the
// benchmark, the version or help text, or the default game.
#pragma once

// argv[0] is the program's name; options are compared exactly.
void RunCommandLine(int argc, char** argv);
