#include "benchmarks/script/script_loop.h"

namespace {

// Each loop sees a 1024-byte array b made beforehand.
void RunLoop(benchmark::State& state, const char* body) {
    RunScriptLoop(state, "var b = CreateByteArray(1024), x = 0;", body);
}

// The loop alone, to subtract from the others.
void BM_EmptyLoop(benchmark::State& state) { RunLoop(state, ""); }
void BM_IndexedRead(benchmark::State& state) { RunLoop(state, "x = b[i & 1023];"); }
void BM_IndexedWrite(benchmark::State& state) { RunLoop(state, "b[i & 1023] = i;"); }
void BM_Length(benchmark::State& state) { RunLoop(state, "x = b.length;"); }
// A small array created, dropped and collected.
void BM_SmallArrayLifetime(benchmark::State& state) { RunLoop(state, "CreateByteArray(16);"); }

BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Length)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallArrayLifetime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
