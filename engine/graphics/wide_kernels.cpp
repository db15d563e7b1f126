/*
 * One shared flag, started from the processor check, steers the kernel dispatchers; switching it
 * on repeats that check.
 */
#include "engine/graphics/wide_kernels.h"

namespace {

bool ProcessorHasAvx2() {
#if TALVEK_WIDE_KERNELS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool g_wide = ProcessorHasAvx2();

}  // namespace

bool WideKernelsActive() { return g_wide; }

bool UseWideKernels(bool on) {
    g_wide = on && ProcessorHasAvx2();
    return g_wide;
}
