// The engine's system folder: the system scripts directory every game gets,
// and the system objects loaded from system.ini (a font, a window style and
// three arrow images) that each game run copies for itself.
#pragma once

#include <string>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/window_style.h"

// Kept as pixels only: driver images cannot outlive a resolution switch, so
// every game run makes its own after switching.
struct SystemObjects {
    enum Arrow { ARROW = 0, UP_ARROW = 1, DOWN_ARROW = 2 };
    CFont font;
    CWindowStyle window_style;
    CSurface arrows[3];
};

// From the engine directory: finds system/ and system/scripts/, records the
// scripts folder, reads system/system.ini and loads the objects it names
// (relative to system/). Every failure ends the program through FatalError.
// Afterwards the engine services' hooks make each run's copies.
void LoadSystemObjects();

// The full path of system/scripts, recorded by LoadSystemObjects.
const std::string& GetSystemScriptsDirectory();

const SystemObjects& GetSystemObjects();
