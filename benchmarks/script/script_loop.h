// Shared by the script benchmarks: one compiled loop of kScriptLoopBatch
// iterations run per benchmark iteration on a fresh host, so each figure is
// the cost of kScriptLoopBatch executions of the loop body.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/script/script_host.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"

constexpr int kScriptLoopBatch = 1000000;

// `prelude` runs once before the loop, inside the same compiled script.
inline void RunScriptLoop(benchmark::State& state, const std::string& prelude, const char* body) {
    std::vector<GameEntry> games;
    CGameEngine engine(GetHostFileSystem(), "", "", games);
    ScriptHost host(&engine);
    std::string text = prelude + " for (var i = 0; i < " + std::to_string(kScriptLoopBatch) + "; ++i) { " +
                       body + " }";
    ScriptHandle* loop = host.CompileScript(text);
    bool ended = false;
    for (auto _ : state) {
        if (!host.ExecuteScript(loop, &ended)) state.SkipWithError(host.GetError().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kScriptLoopBatch);
    ReleaseScript(loop);
}
