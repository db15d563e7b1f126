// FLIC decoding speed: frames per second of a 640 × 480 animation whose
// frames are each one byte-run chunk (the usual first-frame and key-frame
// compression), read through the reader from an in-memory file and written
// out as RGBA and as BGRA. Goal: at least 1,000 frames a second.
//   build/benchmarks/animation/flic_benchmark
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/graphics/animation.h"
#include "tests/animation/flic_builder.h"
#include "tests/map/memory_file_system.h"

namespace {

using namespace flic_test;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 8;

// One line of a picture with runs and literal stretches, as a paint program
// would leave it: runs of 1 to 40 equal bytes and literal spans of 1 to 24.
void EncodeLine(int y, int frame, ByteWriter& out) {
    out.U8(0);  // packet count, ignored
    int x = 0, step = y * 7 + frame * 13;
    while (x < kWidth) {
        step = step * 1103515245 + 12345;
        const int kind = (step >> 16) & 3;
        const int left = kWidth - x;
        if (kind != 0) {
            const int count = std::min(left, 1 + ((step >> 8) & 39));
            out.U8(count).U8((x / 16 + y / 8 + frame) & 0xFF);
            x += count;
        } else {
            const int count = std::min(left, 1 + ((step >> 8) & 23));
            out.U8(-count & 0xFF);
            for (int i = 0; i < count; ++i) out.U8((x + i * 3 + y) & 0xFF);
            x += count;
        }
    }
}

Bytes ByteRunAnimation() {
    ColorPacket all{0, {}, 0};
    for (int i = 0; i < 256; ++i) all.colors.push_back({i, (i * 3) & 0xFF, 255 - i});
    std::vector<Bytes> frames;
    for (int f = 0; f < kFrames; ++f) {
        ByteWriter run;
        for (int y = 0; y < kHeight; ++y) EncodeLine(y, f, run);
        std::vector<Bytes> chunks;
        if (f == 0) chunks.push_back(ColorChunk(kColor256, {all}));
        chunks.push_back(Chunk(kByteRun, run.bytes));
        frames.push_back(Frame(chunks));
    }
    FlicHeader header;
    header.width = kWidth;
    header.height = kHeight;
    header.frame_count = kFrames - 1;  // the last frame serves as the ring frame
    return FlicFile(header, frames);
}

template <bool kRgba>
void BM_DecodeByteRunFrames(benchmark::State& state) {
    MemoryFileSystem fs;
    fs.files["a.flc"] = ByteRunAnimation();
    std::unique_ptr<IAnimation> animation(OpenAnimation(fs, "a.flc"));
    if (!animation) {
        state.SkipWithError("the animation did not open");
        return;
    }
    std::vector<PixelRGBA> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        const bool ok = kRgba ? animation->ReadNextFrameRGBA(pixels.data())
                              : animation->ReadNextFrameBGRA(reinterpret_cast<uint8_t*>(pixels.data()));
        if (!ok) state.SkipWithError("a frame could not be read");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

BENCHMARK(BM_DecodeByteRunFrames<true>)->Name("BM_DecodeByteRunFrames640x480/RGBA")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeByteRunFrames<false>)->Name("BM_DecodeByteRunFrames640x480/BGRA")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
