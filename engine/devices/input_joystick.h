// Joysticks of the input state, read through SDL's game-controller layer
// (pads SDL has a mapping for) or its plain joystick interface.
//
// Every joystick keeps its index for the whole run: a pad that goes away
// stays in the list, released and centred, and a pad of the same kind (SDL
// GUID) that comes back takes the first such empty place again; any other pad
// is added at the end. The list follows the devices at every refresh and
// whenever the count is asked for.
#pragma once

#include <cstdint>
#include <string>

// An axis position as a value in -1 .. 1: minimum gives -1, maximum 1.
// Positions beyond the range are clamped; an empty range (maximum not above
// minimum) reads 0.
float NormalizeJoystickAxis(int64_t position, int64_t minimum, int64_t maximum);

// Adds the mappings of a gamecontrollerdb.txt-style text to SDL's database,
// then those of SDL_GAMECONTROLLERCONFIG again, so that the user's own
// mappings win over the file. Returns the number of mappings read from the
// text (0 for none, or text that is not a mapping list).
int AddJoystickMappings(const std::string& text);

// Closes what was open, forgets every index and opens the devices SDL lists,
// in device order. The first call also starts SDL's game-controller layer and
// loads system/gamecontrollerdb.txt from the working directory when present.
void OpenJoysticks();
// Follows device arrivals and removals, then reads every present joystick's
// axes and buttons.
void PollJoysticks();
