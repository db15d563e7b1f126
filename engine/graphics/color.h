// Colours, blend modes and the integer arithmetic with which pixels are
// written: a flat pen colour (PenBlend), a source pixel weighted by an alpha
// (TransferBlend), a source pixel combined with a mask colour (MaskCombine),
// gradients (InterpolateColor) and colour matrices.
#pragma once

#include <cstdint>

#include "drivers/common/video_driver.h"

enum BlendMode {
    BLEND = 0,
    REPLACE = 1,
    RGB_ONLY = 2,
    ALPHA_ONLY = 3,
    ADD = 4,
    SUBTRACT = 5,
    MULTIPLY = 6,
    AVERAGE = 7,
    INVERT = 8,
};

inline bool IsBlendMode(int value) { return value >= BLEND && value <= INVERT; }

// Mask modes outside the nine blend modes (or absent) mean MULTIPLY.
inline BlendMode NarrowMaskMode(int value) { return IsBlendMode(value) ? static_cast<BlendMode>(value) : MULTIPLY; }

// Keeps the low 8 bits of each channel.
inline PixelRGBA MakePixel(int red, int green, int blue, int alpha = 255) {
    return PixelRGBA{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                     static_cast<uint8_t>(alpha)};
}

// The pixel as one little-endian 32-bit word: red in bits 0-7, alpha in 24-31.
inline uint32_t PackPixel(PixelRGBA p) {
    return static_cast<uint32_t>(p.red) | static_cast<uint32_t>(p.green) << 8 | static_cast<uint32_t>(p.blue) << 16 |
           static_cast<uint32_t>(p.alpha) << 24;
}
inline PixelRGBA UnpackPixel(uint32_t word) {
    return MakePixel(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, word >> 24);
}

inline bool operator==(PixelRGBA a, PixelRGBA b) { return PackPixel(a) == PackPixel(b); }
inline bool operator!=(PixelRGBA a, PixelRGBA b) { return !(a == b); }

// x / 255 rounded down, exact for 0 <= x <= 255 * 255 (every product of two
// channels, and every alpha-weighted sum of two channels): (x + 1) · 257 / 2^16.
// On 16-bit vector lanes that is one add and one high multiply.
inline unsigned Div255(unsigned x) { return ((x + 1) * 257u) >> 16; }

// The channels clamped into 0-255 (CreateColor).
PixelRGBA ClampedColor(int red, int green, int blue, int alpha = 255);

// Each channel (c1 + c2) >> 1.
PixelRGBA BlendColors(PixelRGBA c1, PixelRGBA c2);

// Each channel (c1 * w1 + c2 * w2) / (w1 + w2) in floating point, truncated;
// negative weights count as 0; opaque black when the weights add up to 0.
PixelRGBA BlendColorsWeighted(PixelRGBA c1, PixelRGBA c2, double w1, double w2);

// The colour at step i of n from c1 to c2, each channel
// (c1 * (n - i) + c2 * i) / n; c1 when n is 0.
PixelRGBA InterpolateColor(PixelRGBA c1, PixelRGBA c2, int64_t i, int64_t n);

// Writes the flat colour c into d with the given mode. BLEND leaves d opaque;
// ADD and SUBTRACT act on alpha like on the colour channels.
inline void PenBlend(PixelRGBA& d, PixelRGBA c, BlendMode mode);

// Writes the source pixel c into d, weighted by alpha (normally c's own).
// BLEND weights all four channels, so transparency carries over.
inline void TransferBlend(PixelRGBA& d, PixelRGBA c, unsigned alpha, BlendMode mode);

// A source pixel combined with a mask colour: the colour to write (its alpha
// byte still the source's) and the alpha that weights the write.
struct MaskedPixel {
    PixelRGBA color;
    unsigned alpha;
};
MaskedPixel MaskCombine(PixelRGBA source, PixelRGBA mask, BlendMode mask_mode);

// Twelve signed coefficients: per output channel a constant term (n) and the
// weights of input red, green and blue (in 1/255 units). Alpha never changes.
struct ColorMatrix {
    int32_t rn, rr, rg, rb;
    int32_t gn, gr, gg, gb;
    int32_t bn, br, bg, bb;

    static constexpr int kCount = 12;
    // The coefficients by index in the order above, and their names.
    int32_t& operator[](int index);
    int32_t operator[](int index) const;
    static const char* const kNames[kCount];
};

ColorMatrix IdentityColorMatrix();

// The matrix applied to one pixel: clamped, signed division truncating
// toward zero, alpha unchanged.
PixelRGBA ApplyColorMatrix(const ColorMatrix& m, PixelRGBA p);

#include "engine/graphics/color_inline.h"
