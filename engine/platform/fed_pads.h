// The virtual pads of the input feed (attach-pad, pad-button, pad-axis,
// detach-pad lines): SDL virtual joysticks, which the engine finds and reads
// exactly like plugged-in devices.
#pragma once

#include <string>

// Each returns false with a reason when it cannot act (SDL's joysticks are
// not running, or no fed pad has that number).
// Plugs in a pad called name under the lowest number not in use.
bool AttachFedPad(const std::string& name, int* number, std::string* error);
bool SetFedPadButton(int number, int button, bool down, std::string* error);
bool SetFedPadAxis(int number, int axis, int value, std::string* error);
bool DetachFedPad(int number, std::string* error);
