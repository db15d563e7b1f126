// Software drawing on 512 × 512 surfaces, and pixman doing the same work on
// the same sizes as a yardstick. Items are pixels written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/graphics/surface.h"

#ifdef TALVEK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// The shapes below are written for this size: centres at 256, a radius of 200 and line ends at 511
// have to change along with it.
constexpr int kSize = 512;

// Random colours and random alpha: no shortcut for either side.
CSurface RandomSurface(uint32_t seed) {
    // The fixed seed gives the same picture on every run, so timings compare equal work.
    CSurface s(kSize, kSize);
    std::mt19937 random(seed);
    for (int i = 0; i < kSize * kSize; ++i) s.GetPixels()[i] = UnpackPixel(random());
    return s;
}

// A sprite: an opaque disc of radius 200 with a soft two-pixel rim, the rest
// transparent, as game graphics mostly are.
CSurface SpriteSurface() {
    CSurface s(kSize, kSize);
    std::mt19937 random(2);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double d = std::hypot(x - 256.0, y - 256.0);
            // Along the row through the centre, x = 453 is 197 away and opaque, x = 454 and 455
            // fall in the half-transparent rim, and x = 456, at exactly 200, is already
            // transparent.
            const int alpha = d < 198 ? 255 : d < 200 ? 128 : 0;
            const uint32_t c = random();
            s.GetPixels()[y * kSize + x] = MakePixel(c, c >> 8, c >> 16, alpha);
        }
    return s;
}

// Call it after the timing loop with the pixels of a single pass; the library expects the total
// over all iterations.
void SetPixelsPerIteration(benchmark::State& state, int64_t pixels) {
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The destination is not restored between passes, so each blit blends over the result of the one
// before. DoNotOptimize keeps the compiler from treating the written pixels as unused.
void BM_BlitSurfaceBlend(benchmark::State& state, const CSurface& source) {
    CSurface dest = RandomSurface(1);
    for (auto _ : state) {
        dest.BlitSurface(source, 0, 0);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

void BM_RectangleFill(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    // The benchmark argument is the BlendMode value itself, as given in the registrations below.
    dest.SetBlendMode(static_cast<BlendMode>(state.range(0)));
    const PixelRGBA color = MakePixel(200, 100, 50, 128);
    for (auto _ : state) {
        dest.Rectangle(0, 0, kSize, kSize, color);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

void BM_LongLine(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    const PixelRGBA color = MakePixel(200, 100, 50, 128);
    for (auto _ : state) {
        // A steep and a shallow diagonal, both clipped at the far edge.
        dest.Line(-100, 0, 511, 600, color);
        dest.Line(0, 511, 700, 100, color);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    // A nominal 512 pixels for each line. Both extend further in x (611 and 700) than in y (600
    // and 411), so a line has about one pixel per column and cannot show more than the surface is
    // wide.
    SetPixelsPerIteration(state, 2 * kSize);
}

void BM_FilledCircle(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    const PixelRGBA color = MakePixel(200, 100, 50, 128);
    const bool antialias = state.range(0) != 0;
    for (auto _ : state) {
        dest.FilledCircle(256, 256, 200, color, antialias);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    // The area of the disc, 125,663 pixels, used with and without antialiasing so that the two
    // rates compare directly.
    SetPixelsPerIteration(state, int64_t(M_PI * 200 * 200));
}

// Many small outlines, as games draw them: the cost is in setting up each
// walk rather than in the pixels. Argument 0 is an ellipse, 1 a circle.
void BM_SmallOutlines(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    const PixelRGBA color = MakePixel(200, 100, 50, 128);
    const bool circle = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // Eight by eight centres, 60 apart, from 8 to 428. With radii of at most 7 the
            // outlines stay between 1 and 435, so none is clipped.
            const int x = 8 + (i % 8) * 60, y = 8 + (i / 8) * 60;
            if (circle)
                dest.OutlinedCircle(x, y, 6, color, false);
            else
                dest.OutlinedEllipse(x, y, 7, 5, color);
        }
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    // Items are outlines here, not pixels.
    state.SetItemsProcessed(state.iterations() * 64);
}

// A circle far larger than the surface, crossing it: only the visible part
// costs anything.
void BM_HugeCircleRim(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    const PixelRGBA color = MakePixel(200, 100, 50, 128);
    const bool antialias = state.range(0) != 0;
    for (auto _ : state) {
        // The top of the circle lies at 1000300 - 1000000 = 300, so it covers rows 300 to 511, the
        // 212 rows counted below. Over the 256 pixels to either side the rim drops by only about
        // 0.03 of a pixel, so it crosses the surface almost level.
        dest.FilledCircle(256, 1000000 + 300, 1000000, color, antialias);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * 212);
}

void BM_RotateBlitSurface(benchmark::State& state, const CSurface& source) {
    CSurface dest = RandomSurface(1);
    for (auto _ : state) {
        // The same angle, 0.5, as in BM_PixmanRotateOver; change both together.
        dest.RotateBlitSurface(source, 0, 0, 0.5);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    // Counted as the destination's area, like the pixman run below.
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

void BM_ApplyColorFX(benchmark::State& state) {
    CSurface dest = RandomSurface(1);
    // Sepia.
    const ColorMatrix sepia{0, 100, 196, 48, 0, 89, 175, 43, 0, 70, 136, 33};
    for (auto _ : state) {
        // Works in place, so from the second pass on the input is the output of the previous one.
        dest.ApplyColorFX(0, 0, kSize, kSize, sepia);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

// Built on the first call and then kept: the library may call a benchmark function several times
// while it settles on an iteration count, and the pixman runs use the very same pixels.
const CSurface& RandomSource() {
    static const CSurface s = RandomSurface(7);
    return s;
}
const CSurface& Sprite() {
    static const CSurface s = SpriteSurface();
    return s;
}

BENCHMARK_CAPTURE(BM_BlitSurfaceBlend, random_alpha, RandomSource());
BENCHMARK_CAPTURE(BM_BlitSurfaceBlend, sprite, Sprite());
BENCHMARK(BM_RectangleFill)->Arg(BLEND)->Arg(REPLACE)->Arg(ADD);
BENCHMARK(BM_LongLine);
BENCHMARK(BM_FilledCircle)->Arg(0)->Arg(1);
BENCHMARK(BM_SmallOutlines)->Arg(0)->Arg(1);
BENCHMARK(BM_HugeCircleRim)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_RotateBlitSurface, random_alpha, RandomSource());
BENCHMARK_CAPTURE(BM_RotateBlitSurface, sprite, Sprite());
BENCHMARK(BM_ApplyColorFX);

#ifdef TALVEK_HAVE_PIXMAN

// The same pixels as premultiplied a8r8g8b8 words.
std::vector<uint32_t> ToPremultiplied(const CSurface& s) {
    std::vector<uint32_t> words(size_t(s.GetWidth()) * s.GetHeight());
    for (size_t i = 0; i < words.size(); ++i) {
        const PixelRGBA p = s.GetPixels()[i];
        const uint32_t a = p.alpha;
        // The division truncates: red 200 at alpha 128 becomes 25600 / 255 = 100. A fully
        // transparent pixel becomes the word 0, whatever its colour.
        words[i] = a << 24 | (p.red * a / 255) << 16 | (p.green * a / 255) << 8 | (p.blue * a / 255);
    }
    return words;
}

// The pixman images do not copy the pixels but point into the two vectors, so these must not be
// resized while the images exist. Nor may a pair be copied, as both destructors would release the
// same images.
struct PixmanPair {
    std::vector<uint32_t> source_words, dest_words;
    pixman_image_t* source;
    pixman_image_t* dest;
    // The destination starts from seed 1, like those of the software runs. The last argument of
    // each image is its row stride in bytes, 2048 here.
    explicit PixmanPair(const CSurface& from)
        : source_words(ToPremultiplied(from)), dest_words(ToPremultiplied(RandomSurface(1))) {
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, source_words.data(), kSize * 4);
        dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dest_words.data(), kSize * 4);
    }
    ~PixmanPair() {
        // The destructor body runs before the members are destroyed, so the images are released
        // while their pixels still exist.
        pixman_image_unref(source);
        pixman_image_unref(dest);
    }
};

void BM_PixmanOver(benchmark::State& state, const CSurface& from) {
    PixmanPair images(from);
    for (auto _ : state) {
        // No mask, and the zeros are the origins in source, mask and destination, so the whole
        // surface is composited.
        pixman_image_composite32(PIXMAN_OP_OVER, images.source, nullptr, images.dest, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(images.dest_words.data());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

void BM_PixmanFillOver(benchmark::State& state) {
    PixmanPair images(RandomSource());
    // pixman takes 16 bits per channel, so each byte is repeated: 200 * 128 / 255 = 100 is 0x64
    // and becomes 0x6464, and alpha 128 becomes 0x8080. This is the colour BM_RectangleFill uses.
    const pixman_color_t color{0x6464, 0x3232, 0x1919, 0x8080};  // premultiplied (200, 100, 50) at 128
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, images.dest, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(images.dest_words.data());
    }
    pixman_image_unref(solid);
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

void BM_PixmanRotateOver(benchmark::State& state, const CSurface& from) {
    PixmanPair images(from);
    pixman_transform_t turn;
    // The transform leads from destination to source coordinates and turns about the origin, the
    // top left corner. Its entries are 16.16 fixed point, so the cosine, 0.8776, is stored as
    // 57513.
    pixman_transform_init_rotate(&turn, pixman_double_to_fixed(std::cos(0.5)), pixman_double_to_fixed(std::sin(0.5)));
    pixman_image_set_transform(images.source, &turn);
    // Nearest takes one source pixel for each destination pixel, with no interpolation.
    pixman_image_set_filter(images.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, images.source, nullptr, images.dest, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(images.dest_words.data());
    }
    SetPixelsPerIteration(state, int64_t(kSize) * kSize);
}

BENCHMARK_CAPTURE(BM_PixmanOver, random_alpha, RandomSource());
BENCHMARK_CAPTURE(BM_PixmanOver, sprite, Sprite());
BENCHMARK(BM_PixmanFillOver);
BENCHMARK_CAPTURE(BM_PixmanRotateOver, random_alpha, RandomSource());
BENCHMARK_CAPTURE(BM_PixmanRotateOver, sprite, Sprite());

#endif

}  // namespace

BENCHMARK_MAIN();
