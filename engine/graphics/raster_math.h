// Small numeric helpers shared by the rasterisers.
#pragma once

#include <cmath>
#include <cstdint>

// Truncates toward zero like a C cast, but saturates instead of being
// undefined when the value does not fit (NaN gives 0).
inline int64_t TruncToInt64(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_C(9200000000000000000);
    if (v <= -9.2e18) return -INT64_C(9200000000000000000);
    return static_cast<int64_t>(v);
}

// The same into 32 bits, for coordinates handed on as int.
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);
}

inline int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }
