// The fast blend arithmetic (Div255 and the vectorised row kernels) against
// the plain integer formulas, over every input the formulas can see.
#include <random>
#include <vector>

#include "engine/graphics/blend_spans.h"
#include "tests/graphics/surface_test_util.h"

namespace {

const BlendMode kModes[] = {BLEND, REPLACE, RGB_ONLY, ALPHA_ONLY, ADD, SUBTRACT, MULTIPLY, AVERAGE, INVERT};

int Min255(int v) { return v > 255 ? 255 : v; }
int Max0(int v) { return v < 0 ? 0 : v; }

// The pen formulas written out with a plain division by 255.
PixelRGBA ReferencePen(PixelRGBA d, PixelRGBA c, BlendMode mode) {
    int dc[4] = {d.red, d.green, d.blue, d.alpha};
    const int cc[4] = {c.red, c.green, c.blue, c.alpha};
    const int a = c.alpha;
    for (int k = 0; k < 4; ++k) {
        const bool rgb = k < 3;
        switch (mode) {
            case BLEND: dc[k] = rgb ? (cc[k] * a + dc[k] * (255 - a)) / 255 : 255; break;
            case REPLACE: dc[k] = cc[k]; break;
            case RGB_ONLY: if (rgb) dc[k] = cc[k]; break;
            case ALPHA_ONLY: if (!rgb) dc[k] = cc[k]; break;
            case ADD: dc[k] = Min255(dc[k] + cc[k]); break;
            case SUBTRACT: dc[k] = Max0(dc[k] - cc[k]); break;
            case MULTIPLY: if (rgb) dc[k] = dc[k] * cc[k] / 255; break;
            case AVERAGE: if (rgb) dc[k] = (dc[k] + cc[k]) / 2; break;
            case INVERT: if (rgb) dc[k] = dc[k] * (255 - cc[k]) / 255; break;
        }
    }
    return MakePixel(dc[0], dc[1], dc[2], dc[3]);
}

// The transfer formulas with a carried alpha A, written out the same way.
PixelRGBA ReferenceTransfer(PixelRGBA d, PixelRGBA c, int A, BlendMode mode) {
    int dc[4] = {d.red, d.green, d.blue, d.alpha};
    const int cc[4] = {c.red, c.green, c.blue, c.alpha};
    for (int k = 0; k < 4; ++k) {
        const bool rgb = k < 3;
        const int w = cc[k] * A / 255;
        switch (mode) {
            case BLEND: dc[k] = (cc[k] * A + dc[k] * (255 - A)) / 255; break;
            case REPLACE: dc[k] = cc[k]; break;
            case RGB_ONLY: if (rgb) dc[k] = cc[k]; break;
            case ALPHA_ONLY: if (!rgb) dc[k] = cc[k]; break;
            case ADD: if (rgb) dc[k] = Min255(dc[k] + w); break;
            case SUBTRACT: if (rgb) dc[k] = Max0(dc[k] - w); break;
            case MULTIPLY: if (rgb) dc[k] = dc[k] * w / 255; break;
            case AVERAGE: if (rgb) dc[k] = (dc[k] + w) / 2; break;
            case INVERT: if (rgb) dc[k] = dc[k] * (255 - w) / 255; break;
        }
    }
    return MakePixel(dc[0], dc[1], dc[2], dc[3]);
}

// Distinct channels that still run through every byte value: lane k of
// Spread(v, a) is a bijection of v, the alpha lane is a.
PixelRGBA Spread(int v, int a) { return MakePixel(v, 255 - v, v ^ 0x5A, a); }

TEST(Div255, ExactForEveryProductOfTwoBytes) {
    for (unsigned x = 0; x <= 255 * 255; ++x) ASSERT_EQ(Div255(x), x / 255) << x;
}

// The pen through both the scalar PenBlend and the row kernel. BLEND sees
// every (pen channel, pen alpha, destination channel) triple; the other modes
// combine a pen byte with a destination byte per lane, so every pair is swept
// with the pen alpha equal to its channel value.
void CheckPen(BlendMode mode, int a_from, int a_to) {
    std::vector<PixelRGBA> row(256), scalar(256);
    for (int a = a_from; a <= a_to; ++a) {
        for (int cv = 0; cv < 256; ++cv) {
            const PixelRGBA c = Spread(cv, a < 0 ? cv : a);
            for (int dv = 0; dv < 256; ++dv) row[dv] = scalar[dv] = Spread(dv, dv);
            PenSpan(row.data(), row.size(), c, mode);
            for (int dv = 0; dv < 256; ++dv) {
                PenBlend(scalar[dv], c, mode);
                const PixelRGBA expected = ReferencePen(Spread(dv, dv), c, mode);
                if (row[dv] != expected || scalar[dv] != expected) {
                    FAIL() << "mode " << mode << " c " << testing::PrintToString(c) << " d "
                           << testing::PrintToString(Spread(dv, dv)) << " span " << testing::PrintToString(row[dv])
                           << " scalar " << testing::PrintToString(scalar[dv]) << " expected "
                           << testing::PrintToString(expected);
                }
            }
        }
    }
}

TEST(BlendExhaustive, PenEveryModeEveryInput) {
    ForEachKernelForm([](bool) {
        CheckPen(BLEND, 0, 255);
        for (BlendMode mode : kModes)
            if (mode != BLEND) CheckPen(mode, -1, -1);
    });
}

// Transfers through the row kernel and the scalar TransferBlend: every
// (source channel, source alpha, destination channel) triple for the
// vectorised BLEND kernel, every (source, destination) pair under a spread of
// alphas for the other modes. Rows of one source alpha also drive the
// kernel's opaque and transparent shortcuts.
void CheckTransfer(BlendMode mode, const std::vector<int>& alphas) {
    std::vector<PixelRGBA> source(256), row(256);
    for (int a : alphas) {
        for (int sv = 0; sv < 256; ++sv) {
            for (int dv = 0; dv < 256; ++dv) {
                source[dv] = Spread(sv, a);
                row[dv] = Spread(dv, dv);
            }
            TransferSpan(row.data(), source.data(), row.size(), mode);
            for (int dv = 0; dv < 256; ++dv) {
                const PixelRGBA expected = ReferenceTransfer(Spread(dv, dv), source[dv], a, mode);
                PixelRGBA scalar = Spread(dv, dv);
                TransferBlend(scalar, source[dv], a, mode);
                if (row[dv] != expected || scalar != expected) {
                    FAIL() << "mode " << mode << " s " << testing::PrintToString(source[dv]) << " d "
                           << testing::PrintToString(Spread(dv, dv)) << " span " << testing::PrintToString(row[dv])
                           << " scalar " << testing::PrintToString(scalar) << " expected "
                           << testing::PrintToString(expected);
                }
            }
        }
    }
}

TEST(BlendExhaustive, TransferEveryModeEveryInput) {
    std::vector<int> every(256);
    for (int a = 0; a < 256; ++a) every[a] = a;
    ForEachKernelForm([&](bool) {
        CheckTransfer(BLEND, every);
        for (BlendMode mode : kModes)
            if (mode != BLEND) CheckTransfer(mode, {0, 1, 2, 127, 128, 200, 254, 255});
    });
}

// Rows of mixed alpha (runs of opaque and transparent pixels among others) and
// every length around the kernel's block size.
TEST(BlendExhaustive, TransferRowsOfMixedAlphaAndAnyLength) {
    ForEachKernelForm([](bool) {
        std::mt19937 random(7);
        for (int length = 0; length <= 130; ++length) {
            for (BlendMode mode : kModes) {
                std::vector<PixelRGBA> source(length), row(length), expected(length);
                for (int i = 0; i < length; ++i) {
                    const uint32_t bits = random();
                    const int kind = (i / 20) % 4;  // runs: opaque, transparent, mixed, random
                    const int a = kind == 0 ? 255 : kind == 1 ? 0 : kind == 2 ? (i % 2) * 255 : int(bits >> 24);
                    source[i] = MakePixel(bits, bits >> 8, bits >> 16, a);
                    row[i] = UnpackPixel(random());
                    expected[i] = ReferenceTransfer(row[i], source[i], a, mode);
                }
                TransferSpan(row.data(), source.data(), row.size(), mode);
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ(row[i], expected[i]) << "mode " << mode << " length " << length << " at " << i;
            }
        }
    });
}

TEST(BlendExhaustive, MaskedTransferMatchesCombineThenBlend) {
    std::mt19937 random(11);
    for (BlendMode mask_mode : kModes) {
        for (BlendMode mode : kModes) {
            std::vector<PixelRGBA> source(64), row(64), expected(64);
            const PixelRGBA mask = UnpackPixel(random());
            for (int i = 0; i < 64; ++i) {
                source[i] = UnpackPixel(random());
                row[i] = UnpackPixel(random());
                const MaskedPixel m = MaskCombine(source[i], mask, mask_mode);
                expected[i] = ReferenceTransfer(row[i], m.color, int(m.alpha), mode);
            }
            MaskedTransferSpan(row.data(), source.data(), row.size(), mask, mask_mode, mode);
            EXPECT_EQ(row, expected) << "mask mode " << mask_mode << " mode " << mode;
        }
    }
}

}  // namespace
