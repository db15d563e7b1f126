#include "engine/platform/heap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/clock.h"

bool KeepFreedHeapMemory() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "malloc.trim_threshold") != nullptr) return false;
    return mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeapBytes)) == 1 &&
           mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) == 1;
}

void GiveBackFreedHeapMemory() {
    static uint64_t last_ms = 0;
    const uint64_t now = GetTimeMs();
    if (last_ms != 0 && now - last_ms < kGiveBackPeriodMs) return;
    last_ms = now;
    malloc_trim(kKeptFreeHeapBytes);
}
