// Hot pixel loops are compiled twice on x86-64: for the baseline instruction
// set and for AVX2. Each kernel runs the AVX2 form when the processor has it.
// Both forms come from one source, so they compute the same values; tests
// switch between them to check each on every input.
#pragma once

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TALVEK_WIDE_KERNELS 1
#define TALVEK_WIDE_TARGET __attribute__((target("avx2")))
#else
#define TALVEK_WIDE_KERNELS 0
#define TALVEK_WIDE_TARGET
#endif

#define TALVEK_ALWAYS_INLINE inline __attribute__((always_inline))

// True while the AVX2 forms are in use.
bool WideKernelsActive();

// Uses the AVX2 forms when on and the processor has AVX2, the baseline forms
// otherwise. Returns whether the AVX2 forms are now active.
bool UseWideKernels(bool on);

// Defines kernel `name` from the always-inline body `name##Body`: a baseline
// and an AVX2 copy, and a dispatcher with the given parameter list.
#if TALVEK_WIDE_KERNELS
#define TALVEK_DEFINE_KERNEL(name, params, args)                      \
    TALVEK_WIDE_TARGET void name##Wide params { name##Body args; }    \
    void name##Baseline params { name##Body args; }                   \
    void name params {                                                \
        if (WideKernelsActive())                                      \
            name##Wide args;                                          \
        else                                                          \
            name##Baseline args;                                      \
    }
#else
#define TALVEK_DEFINE_KERNEL(name, params, args) \
    void name params { name##Body args; }
#endif
