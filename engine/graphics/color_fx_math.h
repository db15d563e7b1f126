// The division of the colour-matrix filter, in a form that vectorises.
#pragma once

#include <cstdint>
#include <cstdlib>

// s / 255 truncated toward zero, exact for |s| < 2^24: a single-precision
// estimate is within one of the quotient, and the remainder corrects it.
// Only adds, compares and conversions, so it fits 32-bit vector lanes.
inline int32_t DivideBy255Small(int32_t s) {
    const int32_t a = s < 0 ? -s : s;
    int32_t q = static_cast<int32_t>(static_cast<float>(a) * (1.0f / 255.0f));
    const int32_t r = a - (q << 8) + q;  // a - 255 q
    q += (r >= 255) - (r < 0);
    return s < 0 ? -q : q;
}

// Largest sum of absolute weights for which every weighted sum of three
// channels stays below 2^24 in size.
constexpr int64_t kSmallColorWeights = ((int64_t(1) << 24) - 1) / 255;
