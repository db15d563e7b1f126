// Shared by the fuzz targets: the in-memory file system of the loader tests
// and a check that stops the run when a property does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "tests/map/memory_file_system.h"

#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

// The loaders print their diagnostics; a fuzz run would drown in them.
inline void SilenceStandardOutput() {
    static bool silenced = false;
    if (!silenced) {
        silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
    }
}
