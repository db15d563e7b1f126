// The pixel arrays the video benchmarks draw: one byte repeated, or noise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/graphics/color.h"

// The byte fills all four channels, so 0 gives transparent black and 255 opaque white.
inline std::vector<PixelRGBA> FilledPixels(int width, int height, uint8_t byte) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    std::memset(pixels.data(), byte, pixels.size() * sizeof(PixelRGBA));
    return pixels;
}

// Alpha is random too, so blits of these pixels blend by varying amounts. Nothing here seeds
// std::rand, which repeats its sequence from run to run unless srand is called.
inline std::vector<PixelRGBA> RandomPixels(int width, int height) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
    for (size_t i = 0; i < pixels.size() * sizeof(PixelRGBA); ++i) bytes[i] = static_cast<uint8_t>(std::rand());
    return pixels;
}
