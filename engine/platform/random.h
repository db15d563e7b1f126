// The engine's one random generator: seeded once at start-up, used by every
// random choice of the engine's own code (the synthesizer's noise, for one).
// Main thread only.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);

// A uniformly distributed integer in [low, high] (both included), without the
// bias of taking a remainder.
int RandomInt(int low, int high);
