// Row kernels: PenBlend and TransferBlend applied to runs of pixels. They give
// exactly the per-pixel results of color.h and are written so that the
// compiler vectorises the common modes (16-bit lanes per channel, Div255).
#pragma once

#include <cstddef>

#include "engine/graphics/color.h"

// PenBlend(d[i], color, mode) for i in [0, count).
void PenSpan(PixelRGBA* d, size_t count, PixelRGBA color, BlendMode mode);

// TransferBlend(d[i], s[i], s[i].alpha, mode) for i in [0, count). The two
// runs must not overlap.
void TransferSpan(PixelRGBA* d, const PixelRGBA* s, size_t count, BlendMode mode);

// MaskCombine(s[i], mask, mask_mode), then TransferBlend with the carried
// alpha. The runs must not overlap.
void MaskedTransferSpan(PixelRGBA* d, const PixelRGBA* s, size_t count, PixelRGBA mask, BlendMode mask_mode,
                        BlendMode mode);
