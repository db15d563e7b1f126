// One benchmark per timed operation of the engine's driver benchmark, on a
// 320 × 240 screen without magnification. Images and buffers are made before
// the timed loop; only the repeated operation is inside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "benchmarks/video/benchmark_pixels.h"
#include "engine/devices/video.h"
#include "tests/video/driver_fixture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBlend = 0;
constexpr int kMultiply = 6;
constexpr PixelRGBA kHalfWhite = {255, 255, 255, 128};

const VideoDriverTable& Driver() { return GetVideoDriver(); }

// OpenGL queues drawing; without waiting for it the loops would time only the
// queueing and leave the rendering to whatever reads the screen next. Every
// 256th operation waits for the queue to drain (a one-pixel grab), so the
// figures include the rendering.
class Drain {
public:
    // The counter goes up before the test, so the first wait comes at operation 256 and not at
    // operation 1. Wrapping is harmless, since the range of unsigned is a multiple of 256.
    void operator()() {
        if ((++count_ & 255) == 0) Now();
    }
    // The pixel's value is thrown away. Reading it back matters only because the driver must
    // finish the drawing queued before it.
    static void Now() {
        PixelRGBA pixel;
        GetVideoDriver().DirectGrab(0, 0, 1, 1, &pixel);
    }
    // Finishes the last operations, fewer than 256, so that they do not run on into the next
    // benchmark. This happens after the timed loop has ended and is not part of the figures.
    ~Drain() { Now(); }

private:
    unsigned count_ = 0;
};

// Shared body of the plain blit benchmarks, which differ only in pixels and position. The image is
// made from the pixels once, so the loop times drawing and not the upload.
void BlitImageOf(benchmark::State& state, const std::vector<PixelRGBA>& pixels, int x, int y) {
    DriverImage image = Driver().CreateImage(16, 16, pixels.data());
    Drain drain;
    for (auto _ : state) {
        Driver().BlitImage(image, x, y, kBlend);
        drain();
    }
    Driver().DestroyImage(image);
}

void BM_BlitImageEmpty(benchmark::State& state) { BlitImageOf(state, FilledPixels(16, 16, 0), 0, 0); }
void BM_BlitImageFilled(benchmark::State& state) { BlitImageOf(state, FilledPixels(16, 16, 255), 0, 0); }
// Random alpha mixes transparent, partly transparent and opaque pixels, while the two tests above
// have one alpha throughout.
void BM_BlitImageRandom(benchmark::State& state) { BlitImageOf(state, RandomPixels(16, 16), 15, 15); }

void BM_BlitImageMask(benchmark::State& state) {
    const std::vector<PixelRGBA> pixels = RandomPixels(16, 16);
    DriverImage image = Driver().CreateImage(16, 16, pixels.data());
    Drain drain;
    for (auto _ : state) {
        Driver().BlitImageMask(image, 0, 0, kBlend, PixelRGBA{128, 128, 128, 128}, kMultiply);
        drain();
    }
    Driver().DestroyImage(image);
}

// The quadrilateral's corners move with the loop counter.
void MovingQuad(int i, int x[4], int y[4]) {
    // The shape skews as d runs from 0 to 15. At d = 0 it is the plain 16 × 16 square; at d = 5
    // the corners are (5, 0), (21, 5), (16, 21) and (0, 16).
    const int d = i % 16;
    x[0] = d;
    y[0] = 0;
    x[1] = 16 + d;
    y[1] = d;
    x[2] = 16;
    y[2] = 16 + d;
    x[3] = 0;
    y[3] = 16;
}

void BM_TransformBlit(benchmark::State& state) {
    const std::vector<PixelRGBA> pixels = RandomPixels(16, 16);
    DriverImage image = Driver().CreateImage(16, 16, pixels.data());
    int x[4], y[4];
    int i = 0;
    Drain drain;
    for (auto _ : state) {
        MovingQuad(i++, x, y);
        Driver().TransformBlitImage(image, x, y, kBlend);
        drain();
    }
    Driver().DestroyImage(image);
}

void BM_DirectBlit(benchmark::State& state) {
    const std::vector<PixelRGBA> pixels = RandomPixels(16, 16);
    Drain drain;
    for (auto _ : state) {
        // The caller's pixels are handed over on each call, with no image made beforehand, so
        // whatever the driver does to take them in is timed as well.
        Driver().DirectBlit(0, 0, 16, 16, pixels.data());
        drain();
    }
}

void BM_DirectTransformBlit(benchmark::State& state) {
    const std::vector<PixelRGBA> pixels = RandomPixels(16, 16);
    int x[4], y[4];
    int i = 0;
    Drain drain;
    for (auto _ : state) {
        MovingQuad(i++, x, y);
        Driver().DirectTransformBlit(x, y, 16, 16, pixels.data());
        drain();
    }
}

void BM_Points(benchmark::State& state) {
    Drain drain;
    for (auto _ : state) {
        Driver().DrawPoint(0, 0, kHalfWhite);
        drain();
    }
}

void BM_Lines(benchmark::State& state) {
    // The line runs corner to corner and ends at (320, 240), one past the last pixel in both
    // directions.
    const int x[2] = {0, kWidth};
    const int y[2] = {0, kHeight};
    Drain drain;
    for (auto _ : state) {
        Driver().DrawLine(x, y, kHalfWhite);
        drain();
    }
}

void BM_GradientLines(benchmark::State& state) {
    const int x[2] = {0, kWidth};
    const int y[2] = {0, kHeight};
    // The colour stays white and only alpha changes along the line, from transparent to opaque.
    const PixelRGBA colors[2] = {{255, 255, 255, 0}, {255, 255, 255, 255}};
    Drain drain;
    for (auto _ : state) {
        Driver().DrawGradientLine(x, y, colors);
        drain();
    }
}

void BM_Triangles(benchmark::State& state) {
    // A right-angled triangle covering half of a 32 × 32 square, about 512 pixels.
    const int x[3] = {0, 32, 0};
    const int y[3] = {0, 32, 32};
    Drain drain;
    for (auto _ : state) {
        Driver().DrawTriangle(x, y, kHalfWhite);
        drain();
    }
}

void BM_GradientTriangles(benchmark::State& state) {
    const int x[3] = {0, 32, 0};
    const int y[3] = {0, 32, 32};
    const PixelRGBA colors[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    Drain drain;
    for (auto _ : state) {
        Driver().DrawGradientTriangle(x, y, colors);
        drain();
    }
}

void BM_Rectangles(benchmark::State& state) {
    Drain drain;
    for (auto _ : state) {
        Driver().DrawRectangle(0, 0, 32, 32, PixelRGBA{128, 128, 128, 128});
        drain();
    }
}

void BM_GradientRectangles(benchmark::State& state) {
    const PixelRGBA colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Drain drain;
    for (auto _ : state) {
        Driver().DrawGradientRectangle(0, 0, 32, 32, colors);
        drain();
    }
}

void BM_GrabImage(benchmark::State& state) {
    Drain drain;
    for (auto _ : state) {
        // Each grab makes a new image, which is destroyed at once so that images do not pile up
        // over the loop. The figure therefore covers both calls.
        Driver().DestroyImage(Driver().GrabImage(0, 0, 32, 32));
        drain();
    }
}

void BM_DirectGrab(benchmark::State& state) {
    std::vector<PixelRGBA> pixels(32 * 32);
    for (auto _ : state) {
        // No Drain is needed here, because a grab into caller memory already waits for the queued
        // drawing.
        Driver().DirectGrab(0, 0, 32, 32, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ClearScreen(benchmark::State& state) {
    Drain drain;
    for (auto _ : state) {
        // Clearing is done as an opaque black rectangle over the whole screen.
        Driver().DrawRectangle(0, 0, kWidth, kHeight, PixelRGBA{0, 0, 0, 255});
        drain();
    }
}

void BM_ClearScreenMemset(benchmark::State& state) {
    // A processor-only yardstick for the clear above: 320 × 240 × 4 = 307200 bytes, without the
    // driver.
    std::vector<unsigned char> buffer(kWidth * kHeight * 4);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size());
        // Makes the compiler assume the buffer is read; otherwise it could drop the memset.
        benchmark::ClobberMemory();
    }
}

void BM_BlitImageBlackScreen(benchmark::State& state) {
    // The image is opaque white and covers the screen, so one blit draws 76800 pixels against 256
    // for a 16 × 16 image.
    const std::vector<PixelRGBA> pixels = FilledPixels(kWidth, kHeight, 255);
    DriverImage image = Driver().CreateImage(kWidth, kHeight, pixels.data());
    Drain drain;
    for (auto _ : state) {
        Driver().BlitImage(image, 0, 0, kBlend);
        drain();
    }
    Driver().DestroyImage(image);
}

void BM_FlipScreen(benchmark::State& state) {
    Drain drain;
    for (auto _ : state) {
        // Goes through the engine's FlipFrame and not straight to the driver table.
        FlipFrame();
        drain();
    }
}

BENCHMARK(BM_BlitImageEmpty);
BENCHMARK(BM_BlitImageFilled);
BENCHMARK(BM_BlitImageRandom);
BENCHMARK(BM_BlitImageMask);
BENCHMARK(BM_TransformBlit);
BENCHMARK(BM_DirectBlit);
BENCHMARK(BM_DirectTransformBlit);
BENCHMARK(BM_Points);
BENCHMARK(BM_Lines);
BENCHMARK(BM_GradientLines);
BENCHMARK(BM_Triangles);
BENCHMARK(BM_GradientTriangles);
BENCHMARK(BM_Rectangles);
BENCHMARK(BM_GradientRectangles);
BENCHMARK(BM_GrabImage);
BENCHMARK(BM_DirectGrab);
BENCHMARK(BM_ClearScreen);
BENCHMARK(BM_ClearScreenMemset);
BENCHMARK(BM_BlitImageBlackScreen);
BENCHMARK(BM_FlipScreen);

}  // namespace

// The benchmarks use the driver without opening it, so this replaces the library's usual main: it
// opens the video first, runs them and closes the video last.
int main(int argc, char** argv) {
    talvek_test::VideoTestOptions options;
    options.width = kWidth;
    options.height = kHeight;
#ifdef TALVEK_BENCHMARK_DRIVER
    options.driver = TALVEK_BENCHMARK_DRIVER;  // the same operations timed on another driver
#endif
    std::string error;
    if (!talvek_test::OpenTestVideo(options, &error)) {
        std::fprintf(stderr, "cannot open the driver: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    talvek_test::CloseTestVideo();
    return 0;
}
