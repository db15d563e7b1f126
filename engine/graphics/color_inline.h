// The per-pixel writes, inline because every primitive and transfer calls
// them once per pixel. Included by color.h.
#pragma once

#include <algorithm>

namespace blend_detail {
inline unsigned AddSat(unsigned a, unsigned b) { return std::min(a + b, 255u); }
inline unsigned SubSat(unsigned a, unsigned b) { return a > b ? a - b : 0u; }
}  // namespace blend_detail

// Weights c against d by c's alpha: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255
// = 150. The two weights add up to 255, which keeps each sum inside Div255's exact range. PenSpan
// computes the same results for whole rows with its own formulas, so a change to a mode here needs
// the same change there.
inline void PenBlend(PixelRGBA& d, PixelRGBA c, BlendMode mode) {
    switch (mode) {
        case BLEND: {
            const unsigned a = c.alpha, ia = 255 - a;
            d.red = Div255(c.red * a + d.red * ia);
            d.green = Div255(c.green * a + d.green * ia);
            d.blue = Div255(c.blue * a + d.blue * ia);
            d.alpha = 255;
            break;
        }
        case REPLACE: d = c; break;
        case RGB_ONLY: d.red = c.red; d.green = c.green; d.blue = c.blue; break;
        case ALPHA_ONLY: d.alpha = c.alpha; break;
        case ADD:
            d.red = blend_detail::AddSat(d.red, c.red);
            d.green = blend_detail::AddSat(d.green, c.green);
            d.blue = blend_detail::AddSat(d.blue, c.blue);
            d.alpha = blend_detail::AddSat(d.alpha, c.alpha);
            break;
        case SUBTRACT:
            d.red = blend_detail::SubSat(d.red, c.red);
            d.green = blend_detail::SubSat(d.green, c.green);
            d.blue = blend_detail::SubSat(d.blue, c.blue);
            d.alpha = blend_detail::SubSat(d.alpha, c.alpha);
            break;
        // MULTIPLY, AVERAGE and INVERT leave d.alpha as it was. PenSpan gets this for MULTIPLY and
        // INVERT by scaling the alpha lane by 255.
        case MULTIPLY:
            d.red = Div255(d.red * c.red);
            d.green = Div255(d.green * c.green);
            d.blue = Div255(d.blue * c.blue);
            break;
        case AVERAGE:
            d.red = (d.red + c.red) / 2;
            d.green = (d.green + c.green) / 2;
            d.blue = (d.blue + c.blue) / 2;
            break;
        // Scales d by the complement of the pen: a pen channel of 0 keeps d, one of 255 gives 0.
        case INVERT:
            d.red = Div255(d.red * (255u - c.red));
            d.green = Div255(d.green * (255u - c.green));
            d.blue = Div255(d.blue * (255u - c.blue));
            break;
    }
}

// The weight is a parameter of its own because MaskCombine returns an alpha that can differ from
// c.alpha. It must be 0 to 255, or the unsigned 255 - a wraps.
inline void TransferBlend(PixelRGBA& d, PixelRGBA c, unsigned alpha, BlendMode mode) {
    const unsigned a = alpha, ia = 255 - a;
    switch (mode) {
        case BLEND:
            d.red = Div255(c.red * a + d.red * ia);
            d.green = Div255(c.green * a + d.green * ia);
            d.blue = Div255(c.blue * a + d.blue * ia);
            // Source alpha is weighted by itself too: 128 over an opaque pixel gives (128 * 128 +
            // 255 * 127) / 255 = 191, whereas PenBlend would store 255.
            d.alpha = Div255(c.alpha * a + d.alpha * ia);
            return;
        // These three modes copy bytes from c and ignore the weight, so they return before the
        // weighted colour is computed.
        case REPLACE: d = c; return;
        case RGB_ONLY: d.red = c.red; d.green = c.green; d.blue = c.blue; return;
        case ALPHA_ONLY: d.alpha = c.alpha; return;
        default: break;
    }
    // The remaining modes write the alpha-weighted colour and keep d's alpha.
    const unsigned wr = Div255(c.red * a), wg = Div255(c.green * a), wb = Div255(c.blue * a);
    switch (mode) {
        case ADD: d.red = blend_detail::AddSat(d.red, wr); d.green = blend_detail::AddSat(d.green, wg); d.blue = blend_detail::AddSat(d.blue, wb); break;
        case SUBTRACT: d.red = blend_detail::SubSat(d.red, wr); d.green = blend_detail::SubSat(d.green, wg); d.blue = blend_detail::SubSat(d.blue, wb); break;
        // The weight darkens the source before the multiplication, so at alpha 0 the factor is 0
        // and d's colours become black rather than staying unchanged.
        case MULTIPLY: d.red = Div255(d.red * wr); d.green = Div255(d.green * wg); d.blue = Div255(d.blue * wb); break;
        case AVERAGE: d.red = (d.red + wr) / 2; d.green = (d.green + wg) / 2; d.blue = (d.blue + wb) / 2; break;
        // Here alpha 0 makes the factor 255, which leaves d unchanged.
        case INVERT:
            d.red = Div255(d.red * (255 - wr));
            d.green = Div255(d.green * (255 - wg));
            d.blue = Div255(d.blue * (255 - wb));
            break;
        default: break;
    }
}

