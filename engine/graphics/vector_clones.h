// Marks a hot loop to be built twice on x86-64, for AVX2 and for the
// baseline; the loader picks the one the running processor supports.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define TALVEK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TALVEK_VECTOR_CLONES
#endif
