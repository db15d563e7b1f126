#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/devices/network.h"
#include "engine/script/script_host.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"

namespace {

// A listening socket and a client connected to it on loopback, made by the
// script before the loop; the loop runs `iterations` times per benchmark
// iteration.
const char kConnectedPair[] =
    "var s = ListenOnPort(PORT), c = OpenAddress('127.0.0.1', PORT);"
    "while (!c.isConnected() || !s.isConnected()) {}"
    "var block = CreateByteArray(65536);";

void RunSocketLoop(benchmark::State& state, int port, int iterations, const char* body) {
    StartNetwork();
    std::vector<GameEntry> games;
    CGameEngine engine(GetHostFileSystem(), "", "", games);
    ScriptHost host(&engine);
    std::string prelude = kConnectedPair;
    for (size_t at; (at = prelude.find("PORT")) != std::string::npos;) prelude.replace(at, 4, std::to_string(port));
    ScriptHandle* setup = host.CompileScript(prelude);
    ScriptHandle* loop = host.CompileScript("for (var i = 0; i < " + std::to_string(iterations) + "; ++i) { " + body + " }");
    bool ended = false;
    if (!host.ExecuteScript(setup, &ended)) state.SkipWithError(host.GetError().c_str());
    for (auto _ : state) {
        if (!host.ExecuteScript(loop, &ended)) state.SkipWithError(host.GetError().c_str());
    }
    state.SetItemsProcessed(state.iterations() * iterations);
    ReleaseScript(loop);
    ReleaseScript(setup);
    StopNetwork();
}

// 64 KiB written by the client, echoed back by the server, read again: bytes
// per second are those of the echoed data (each byte crosses twice).
void BM_EchoLoop64K(benchmark::State& state) {
    const int kRounds = 200;
    RunSocketLoop(state, 47311, kRounds,
                  "c.write(block); var n = 0, r;"
                  "while (n < 65536) { r = s.read(65536); if (r !== null) { n += r.length; s.write(r); } }"
                  "n = 0; while (n < 65536) { r = c.read(65536); if (r !== null) n += r.length; }");
    state.SetBytesProcessed(state.iterations() * kRounds * 65536);
}

// The connection test on a connected, idle socket: no poll once connected.
void BM_IsConnectedIdle(benchmark::State& state) { RunSocketLoop(state, 47312, 100000, "c.isConnected();"); }

BENCHMARK(BM_EchoLoop64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsConnectedIdle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
