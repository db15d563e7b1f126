/*
 * Drops the fraction of a millisecond from the steady clock's time since its epoch.
 */
#include "engine/platform/clock.h"

#include <chrono>

uint64_t GetTimeMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
