// The system window style and the three system arrows, drawn in code.
#pragma once

#include "engine/graphics/surface.h"
#include "engine/graphics/window_style.h"

// A four-pixel frame with rounded corners around a blue gradient.
void DrawSystemWindowStyle(CWindowStyle* style);

// A right-pointing arrow (menu cursor) and the up and down scroll arrows:
// white, outlined in dark blue.
CSurface DrawArrow();
CSurface DrawUpArrow();
CSurface DrawDownArrow();
