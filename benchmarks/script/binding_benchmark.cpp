#include "benchmarks/script/script_loop.h"
#include "engine/script/binding_script.h"

namespace {

bool Nothing(ScriptCall& call) { return call.Done(); }

struct SmallRecord : ScriptRecord {
    explicit SmallRecord(int v) : ScriptRecord(kKindColor), value(v) {}
    int value;
};

bool SmallGet(ScriptCall& call) { return call.ReturnInt(call.Self<SmallRecord>().value); }

const ScriptMethod kSmallMethods[] = {{"get", "vqSmallGet", 0, SmallGet}};
const ScriptClass kSmallClass("small", kKindColor, kSmallMethods);

bool MakeSmall(ScriptCall& call) { return call.ReturnObject(kSmallClass.New(call.cx, new SmallRecord(1))); }

const ScriptFunction kFunctions[] = {{"Nothing", 0, Nothing}, {"MakeSmall", 0, MakeSmall}};
const ScriptModule kBenchmarkModule(kFunctions);

void RunLoop(benchmark::State& state, const char* body) {
    RegisterScriptModule(&kBenchmarkModule);
    RunScriptLoop(state, "", body);
}

// The loop alone, to subtract from the others.
void BM_EmptyLoop(benchmark::State& state) { RunLoop(state, ""); }
// One call of a script function that does nothing.
void BM_TrivialFunctionCall(benchmark::State& state) { RunLoop(state, "Nothing();"); }
// One object with a native record: created, dropped, finalized by the
// collector (the last batch's objects are collected when the host goes).
void BM_SmallObjectLifetime(benchmark::State& state) { RunLoop(state, "MakeSmall();"); }
// The same object created and one method called on it.
void BM_SmallObjectMethodCall(benchmark::State& state) { RunLoop(state, "MakeSmall().get();"); }

BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrivialFunctionCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallObjectLifetime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallObjectMethodCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
