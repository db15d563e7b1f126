// The program's millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds from a fixed point in the past; never goes backwards, whatever
// happens to the wall clock.
uint64_t GetTimeMs();
