#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/script/script_host.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"

namespace {

constexpr int kBatch = 1000000;

// Runs one compiled loop of kBatch iterations per benchmark iteration, with
// a 1024-byte array b made beforehand.
void RunLoop(benchmark::State& state, const char* body) {
    std::vector<GameEntry> games;
    CGameEngine engine(GetHostFileSystem(), "", "", games);
    ScriptHost host(&engine);
    std::string text = std::string("var b = CreateByteArray(1024), x = 0; for (var i = 0; i < ") +
                       std::to_string(kBatch) + "; ++i) { " + body + " }";
    ScriptHandle* loop = host.CompileScript(text);
    bool ended = false;
    for (auto _ : state) {
        if (!host.ExecuteScript(loop, &ended)) state.SkipWithError(host.GetError().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ReleaseScript(loop);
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
