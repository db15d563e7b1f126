// Joysticks of the input state, read through SDL's joystick interface.
#pragma once

#include <cstdint>

// An axis position as a value in -1 .. 1: minimum gives -1, maximum 1.
// Positions beyond the range are clamped; an empty range (maximum not above
// minimum) reads 0.
float NormalizeJoystickAxis(int64_t position, int64_t minimum, int64_t maximum);

// Closes what was open and opens every joystick SDL lists, in device order.
void OpenJoysticks();
// Reads every open joystick's axes and buttons; a joystick that went away
// keeps its last values.
void PollJoysticks();
