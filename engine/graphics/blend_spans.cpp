#include "engine/graphics/blend_spans.h"

#include <cstdint>
#include <cstring>

#include "engine/graphics/wide_kernels.h"

namespace {

using u8 = uint8_t;
using u16 = uint16_t;

// Div255 on a 16-bit lane: the high half of (x + 1) * 257, which the compiler
// turns into one unsigned high multiply per vector (x + 1 <= 65026 fits).
inline u8 Div255x16(u16 x) {
    return static_cast<u8>((static_cast<uint32_t>(static_cast<u16>(x + 1)) * 257u) >> 16);
}

// BLEND transfer of n whole pixels: every channel weighted by the source alpha.
TALVEK_ALWAYS_INLINE void BlendPixels(u8* __restrict d, const u8* __restrict s, size_t n) {
    for (size_t p = 0; p < n; ++p) {
        const u16 a = s[4 * p + 3];
        const u16 ia = static_cast<u16>(255 - a);
        for (int k = 0; k < 4; ++k)
            d[4 * p + k] = Div255x16(static_cast<u16>(s[4 * p + k] * a + d[4 * p + k] * ia));
    }
}

// Runs of fully opaque source pixels are copied and fully transparent ones
// skipped, one block at a time; both give what the arithmetic gives
// (alpha 255 yields c, alpha 0 yields d).
TALVEK_ALWAYS_INLINE void BlendTransferSpanBody(u8* __restrict d, const u8* __restrict s, size_t n) {
    constexpr size_t kBlock = 32;
    size_t p = 0;
    for (; p + kBlock <= n; p += kBlock) {
        uint32_t all = 0xFFFFFFFFu, any = 0;
        for (size_t q = 0; q < kBlock; ++q) {
            uint32_t word;
            std::memcpy(&word, s + 4 * (p + q), 4);
            all &= word;
            any |= word;
        }
        if ((any & 0xFF000000u) == 0) continue;
        if ((all & 0xFF000000u) == 0xFF000000u) {
            std::memcpy(d + 4 * p, s + 4 * p, 4 * kBlock);
            continue;
        }
        BlendPixels(d + 4 * p, s + 4 * p, kBlock);
    }
    BlendPixels(d + 4 * p, s + 4 * p, n - p);
}
TALVEK_DEFINE_KERNEL(BlendTransferSpan, (u8* __restrict d, const u8* __restrict s, size_t n), (d, s, n))

// Pen kernels: the colour's terms are precomputed per channel so that all four
// lanes of a pixel follow one formula.
TALVEK_ALWAYS_INLINE void WeightedPenSpanBody(u8* __restrict d, size_t n, const u16 add[4], const u16 mul[4]) {
    // d = Div255(add + d * mul): BLEND (alpha lane forced to 255), MULTIPLY and
    // INVERT (alpha lane multiplied by 255, so unchanged).
    for (size_t p = 0; p < n; ++p)
        for (int k = 0; k < 4; ++k) d[4 * p + k] = Div255x16(static_cast<u16>(add[k] + d[4 * p + k] * mul[k]));
}
TALVEK_DEFINE_KERNEL(WeightedPenSpan, (u8* __restrict d, size_t n, const u16 add[4], const u16 mul[4]),
                     (d, n, add, mul))

TALVEK_ALWAYS_INLINE void SaturatingPenSpanBody(u8* __restrict d, size_t n, const u8 c[4], bool subtract) {
    if (subtract) {
        for (size_t p = 0; p < n; ++p)
            for (int k = 0; k < 4; ++k) {
                const u8 v = d[4 * p + k];
                d[4 * p + k] = v > c[k] ? static_cast<u8>(v - c[k]) : 0;
            }
    } else {
        for (size_t p = 0; p < n; ++p)
            for (int k = 0; k < 4; ++k) {
                // Wrapped below the old value means the sum passed 255.
                const u8 v = static_cast<u8>(d[4 * p + k] + c[k]);
                d[4 * p + k] = v < d[4 * p + k] ? 255 : v;
            }
    }
}
TALVEK_DEFINE_KERNEL(SaturatingPenSpan, (u8* __restrict d, size_t n, const u8 c[4], bool subtract),
                     (d, n, c, subtract))

// Channels whose mask byte is 0xFF take c, the others stay.
TALVEK_ALWAYS_INLINE void SelectPenSpanBody(u8* __restrict d, size_t n, const u8 c[4], const u8 take[4]) {
    for (size_t p = 0; p < n; ++p)
        for (int k = 0; k < 4; ++k) d[4 * p + k] = static_cast<u8>((d[4 * p + k] & ~take[k]) | (c[k] & take[k]));
}
TALVEK_DEFINE_KERNEL(SelectPenSpan, (u8* __restrict d, size_t n, const u8 c[4], const u8 take[4]),
                     (d, n, c, take))

}  // namespace

void PenSpan(PixelRGBA* d, size_t count, PixelRGBA c, BlendMode mode) {
    if (count == 0) return;
    u8* bytes = reinterpret_cast<u8*>(d);
    const u8 channels[4] = {c.red, c.green, c.blue, c.alpha};
    switch (mode) {
        case BLEND: {
            const u16 a = c.alpha, ia = static_cast<u16>(255 - a);
            const u16 add[4] = {static_cast<u16>(c.red * a), static_cast<u16>(c.green * a),
                                static_cast<u16>(c.blue * a), 255 * 255};
            const u16 mul[4] = {ia, ia, ia, 0};
            WeightedPenSpan(bytes, count, add, mul);
            return;
        }
        case REPLACE: {
            const u8 all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            SelectPenSpan(bytes, count, channels, all);
            return;
        }
        case RGB_ONLY: {
            const u8 rgb[4] = {0xFF, 0xFF, 0xFF, 0};
            SelectPenSpan(bytes, count, channels, rgb);
            return;
        }
        case ALPHA_ONLY: {
            const u8 alpha[4] = {0, 0, 0, 0xFF};
            SelectPenSpan(bytes, count, channels, alpha);
            return;
        }
        case ADD:
        case SUBTRACT: SaturatingPenSpan(bytes, count, channels, mode == SUBTRACT); return;
        case MULTIPLY: {
            const u16 add[4] = {0, 0, 0, 0};
            const u16 mul[4] = {c.red, c.green, c.blue, 255};
            WeightedPenSpan(bytes, count, add, mul);
            return;
        }
        case INVERT: {
            const u16 add[4] = {0, 0, 0, 0};
            const u16 mul[4] = {static_cast<u16>(255 - c.red), static_cast<u16>(255 - c.green),
                                static_cast<u16>(255 - c.blue), 255};
            WeightedPenSpan(bytes, count, add, mul);
            return;
        }
        default:
            for (size_t i = 0; i < count; ++i) PenBlend(d[i], c, mode);
            return;
    }
}

void TransferSpan(PixelRGBA* d, const PixelRGBA* s, size_t count, BlendMode mode) {
    if (count == 0) return;
    switch (mode) {
        case BLEND: BlendTransferSpan(reinterpret_cast<u8*>(d), reinterpret_cast<const u8*>(s), count); return;
        case REPLACE: std::memcpy(d, s, count * sizeof(PixelRGBA)); return;
        default:
            for (size_t i = 0; i < count; ++i) TransferBlend(d[i], s[i], s[i].alpha, mode);
            return;
    }
}

void MaskedTransferSpan(PixelRGBA* d, const PixelRGBA* s, size_t count, PixelRGBA mask, BlendMode mask_mode,
                        BlendMode mode) {
    for (size_t i = 0; i < count; ++i) {
        const MaskedPixel m = MaskCombine(s[i], mask, mask_mode);
        TransferBlend(d[i], m.color, m.alpha, mode);
    }
}
