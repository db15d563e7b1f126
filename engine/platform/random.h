// The engine's one random generator. Start-up seeds it from the clock; every
// random choice of a game run (particles, sound synthesis) draws from it, so
// a test that seeds it gets the same numbers on every machine.
#pragma once

#include <cstdint>

// Restarts the sequence; the same seed always gives the same numbers.
void SeedEngineRandom(uint64_t seed);

// 32 uniformly distributed bits.
uint32_t EngineRandomBits();

// A uniform value in [0, 1], both ends included.
double EngineRandomUnit();

// lo + r × (hi − lo) for a fresh EngineRandomUnit r: a value between lo and
// hi whichever is larger.
inline double EngineRandomRange(double lo, double hi) { return lo + EngineRandomUnit() * (hi - lo); }

// A uniformly distributed integer in [low, high] (both included), without the
// bias of taking a remainder.
int RandomInt(int low, int high);
