/*
 * A trim setting in GLIBC_TUNABLES leaves both thresholds untouched; otherwise the mapping
 * threshold is set only after the trim threshold was accepted.
 */
#include "engine/platform/heap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

bool KeepFreedHeapMemory() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "malloc.trim_threshold") != nullptr) return false;
    return mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeapBytes)) == 1 &&
           mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) == 1;
}
