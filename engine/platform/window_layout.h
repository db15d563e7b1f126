// Where the screen lies in the main window: the drivers show it magnified by
// the largest whole factor that fits the window (full screen or resized),
// centred, so mouse positions are mapped back to screen pixels by that rule.
#pragma once

#include "drivers/common/whole_scale.h"

// The layout of a screen of this size in the main window as it is now; one
// window pixel per screen pixel when there is no window.
whole_scale::Layout MainWindowLayout(int screen_width, int screen_height);
