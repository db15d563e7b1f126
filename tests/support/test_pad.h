// The pad that engine tests plug in through the input feed ("attach-pad
// Talvek Test Pad"), and a mapping for it in the form of gamecontrollerdb.txt.
#pragma once

#include <string>

constexpr const char* kTestPadName = "Talvek Test Pad";

// Wired in an order of its own, as many pads are: raw button 3 is A, 2 B,
// 1 X, 0 Y, 8 back, 10 guide, 9 start, 11 left stick, 4 and 5 the
// shoulders, 12-15 the d-pad up, down, left, right; raw axis 1 is the left
// stick's X, 0 its Y, 3 and 2 the right stick, 5 and 4 the triggers.
std::string TestPadMapping();
