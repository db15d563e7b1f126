/*
 * Pixel arithmetic in plain integers, except for the weighted mix, which uses doubles. Functions
 * take colours by value and return new ones, so they share no state and need no call order.
 * MaskCombine is the first half of a masked transfer: its colour and separate alpha go on to
 * TransferBlend. ApplyColorMatrix and the matrix accessors depend on one fixed coefficient order,
 * in which a weight of 255 means one.
 */
#include "engine/graphics/color.h"

#include <algorithm>

namespace {

// Takes 64 bits so that the sums of ApplyColorMatrix are clamped before they are narrowed;
// narrowing first would let large values wrap into range.
uint8_t Clamp8(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

unsigned AddSat(unsigned a, unsigned b) { return std::min(a + b, 255u); }
unsigned SubSat(unsigned a, unsigned b) { return a > b ? a - b : 0u; }

}  // namespace

PixelRGBA ClampedColor(int red, int green, int blue, int alpha) {
    return PixelRGBA{Clamp8(red), Clamp8(green), Clamp8(blue), Clamp8(alpha)};
}

// Halves round down: 255 and 0 give 127. The sums are formed in int, so two channels of 255 cannot
// wrap.
PixelRGBA BlendColors(PixelRGBA c1, PixelRGBA c2) {
    return MakePixel((c1.red + c2.red) >> 1, (c1.green + c2.green) >> 1, (c1.blue + c2.blue) >> 1,
                     (c1.alpha + c2.alpha) >> 1);
}

PixelRGBA BlendColorsWeighted(PixelRGBA c1, PixelRGBA c2, double w1, double w2) {
    // "Not positive" rather than "negative" so that NaN weights count as 0 too.
    if (!(w1 > 0)) w1 = 0;
    if (!(w2 > 0)) w2 = 0;
    const double sum = w1 + w2;
    // Catches both weights being zero, or made zero above, before the division by their sum.
    if (sum == 0) return MakePixel(0, 0, 0, 255);
    auto mix = [&](uint8_t a, uint8_t b) {
        // Between a and b, except for infinite weights, whose inf / inf is
        // NaN: that becomes 0 rather than an undefined conversion.
        const double v = (a * w1 + b * w2) / sum;
        // Truncates: channels 100 and 200 with weights 1 and 3 give 700 / 4 = 175.
        return v >= 0 && v <= 255 ? static_cast<uint8_t>(v) : uint8_t{0};
    };
    return PixelRGBA{mix(c1.red, c2.red), mix(c1.green, c2.green), mix(c1.blue, c2.blue), mix(c1.alpha, c2.alpha)};
}

// For i from 0 to n the result lies between the two colours: 10 to 20 at step 1 of 4 gives (30 +
// 20) / 4 = 12. An i outside that range is not clamped, and MakePixel then keeps only the low 8
// bits.
PixelRGBA InterpolateColor(PixelRGBA c1, PixelRGBA c2, int64_t i, int64_t n) {
    if (n == 0) return c1;
    auto mix = [&](int64_t a, int64_t b) { return static_cast<int>((a * (n - i) + b * i) / n); };
    return MakePixel(mix(c1.red, c2.red), mix(c1.green, c2.green), mix(c1.blue, c2.blue), mix(c1.alpha, c2.alpha));
}

MaskedPixel MaskCombine(PixelRGBA s, PixelRGBA m, BlendMode mask_mode) {
    MaskedPixel out{s, s.alpha};
    PixelRGBA& c = out.color;
    switch (mask_mode) {
        case BLEND: {
            const unsigned ma = m.alpha, ima = 255 - ma;
            c.red = Div255(s.red * ima + m.red * ma);
            c.green = Div255(s.green * ima + m.green * ma);
            c.blue = Div255(s.blue * ima + m.blue * ma);
            // The mask's alpha is weighted by itself, as if the mask were a pixel blended over the
            // source: source alpha 255 under mask alpha 128 gives (255 * 127 + 128 * 128) / 255 =
            // 191.
            out.alpha = Div255(s.alpha * ima + ma * ma);
            break;
        }
        case REPLACE:
            c.red = m.red; c.green = m.green; c.blue = m.blue;
            out.alpha = m.alpha;
            break;
        case RGB_ONLY: c.red = m.red; c.green = m.green; c.blue = m.blue; break;
        case ALPHA_ONLY: out.alpha = m.alpha; break;
        case ADD:
            c.red = AddSat(s.red, m.red); c.green = AddSat(s.green, m.green); c.blue = AddSat(s.blue, m.blue);
            out.alpha = AddSat(out.alpha, m.alpha);
            break;
        case SUBTRACT:
            c.red = SubSat(s.red, m.red); c.green = SubSat(s.green, m.green); c.blue = SubSat(s.blue, m.blue);
            out.alpha = SubSat(out.alpha, m.alpha);
            break;
        case MULTIPLY:
            c.red = Div255(s.red * m.red); c.green = Div255(s.green * m.green); c.blue = Div255(s.blue * m.blue);
            out.alpha = Div255(out.alpha * m.alpha);
            break;
        // AVERAGE and RGB_ONLY leave out.alpha at the source's alpha, set when out was built.
        case AVERAGE:
            c.red = (s.red + m.red) / 2; c.green = (s.green + m.green) / 2; c.blue = (s.blue + m.blue) / 2;
            break;
        case INVERT:
            c.red = Div255(s.red * (255u - m.red));
            c.green = Div255(s.green * (255u - m.green));
            c.blue = Div255(s.blue * (255u - m.blue));
            out.alpha = Div255(out.alpha * (255u - m.alpha));
            break;
    }
    return out;
}

const char* const ColorMatrix::kNames[ColorMatrix::kCount] = {"rn", "rr", "rg", "rb", "gn", "gr",
                                                              "gg", "gb", "bn", "br", "bg", "bb"};

// The index is not checked and must be 0 to 11. This order has to match kNames and the order in
// which scripts pass the coefficients.
int32_t& ColorMatrix::operator[](int index) {
    int32_t* fields[kCount] = {&rn, &rr, &rg, &rb, &gn, &gr, &gg, &gb, &bn, &br, &bg, &bb};
    return *fields[index];
}

// The cast only reuses the table above; the value is read and returned as a copy, so the const
// matrix is not changed.
int32_t ColorMatrix::operator[](int index) const { return const_cast<ColorMatrix&>(*this)[index]; }

ColorMatrix IdentityColorMatrix() { return ColorMatrix{0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255}; }

PixelRGBA ApplyColorMatrix(const ColorMatrix& m, PixelRGBA p) {
    // 64-bit sums: coefficients are any 32-bit values.
    const int64_t r = p.red, g = p.green, b = p.blue;
    // The three products are summed before the one division, so fractions are lost once only. The
    // constant term is added afterwards in whole channel units: with identity weights and rn 100,
    // red 200 becomes 300 and is clamped to 255.
    const int64_t nr = m.rn + (m.rr * r + m.rg * g + m.rb * b) / 255;
    const int64_t ng = m.gn + (m.gr * r + m.gg * g + m.gb * b) / 255;
    const int64_t nb = m.bn + (m.br * r + m.bg * g + m.bb * b) / 255;
    return PixelRGBA{Clamp8(nr), Clamp8(ng), Clamp8(nb), p.alpha};
}
