// Helpers for pixel-exact surface tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "engine/graphics/wide_kernels.h"

inline void PrintTo(const PixelRGBA& p, std::ostream* os) {
    *os << "(" << int(p.red) << "," << int(p.green) << "," << int(p.blue) << "," << int(p.alpha) << ")";
}

// A w × h surface of one colour, drawing with the given mode.
inline CSurface MakeSurface(int w, int h, PixelRGBA fill = PixelRGBA{0, 0, 0, 0}, BlendMode mode = REPLACE) {
    CSurface s(w, h);
    s.Fill(fill);
    s.SetBlendMode(mode);
    return s;
}

// The surface as rows of text: '#' where a pixel differs from background.
inline std::vector<std::string> Mask(const CSurface& s, PixelRGBA background = PixelRGBA{0, 0, 0, 0}) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < s.GetWidth(); ++x) row += s.GetPixel(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The surface as rows of digits: the red channel divided by step (how often
// an ADD pen of red = step hit each pixel).
inline std::vector<std::string> Counts(const CSurface& s, int step) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < s.GetWidth(); ++x) row += char('0' + s.GetPixel(x, y).red / step);
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::string>;

// The kernel forms this processor can run: the baseline, and AVX2 where
// present. Call body(wide) once with each active; the default is restored.
template <class Body>
void ForEachKernelForm(Body body) {
    for (bool wide : {false, true}) {
        if (UseWideKernels(wide) != wide) continue;
        SCOPED_TRACE(wide ? "AVX2 kernels" : "baseline kernels");
        body(wide);
    }
    UseWideKernels(true);
}
