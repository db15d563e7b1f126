// The memory a game's scripts may hold: script objects on the collected heap
// and what they own outside it (array elements, typed arrays and their
// buffers, long strings) together stay below kScriptMemoryLimit. A script
// that goes beyond it stops at once with an error that names its file and
// line, instead of the collector running over and over near the limit.
#pragma once

#include <jsapi.h>

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kScriptMemoryLimit = size_t{1} << 30;

struct ScriptMemoryWatch {
    // What the engine had allocated (see the .cpp) when the watch started and
    // when the script memory was last measured: measuring walks the heap, so
    // it is done only once allocations grew.
    uint64_t allocated_at_start = 0;
    uint64_t allocated_at_check = 0;
    uint64_t last_look_ms = 0;
    // Where the script engine last ran out of memory, for its error report.
    std::string oom_file;
    unsigned oom_line = 0;
};

// Starts watching a new context (its out-of-memory callback included).
void StartScriptMemoryWatch(JSContext* cx, ScriptMemoryWatch* watch);

// Called often while scripts run (the interrupt callback). false after
// reporting "Out of script memory..." when the scripts hold more than the
// limit after a full collection; the caller then ends the running script.
bool CheckScriptMemory(JSContext* cx, ScriptMemoryWatch* watch);

// What the scripts hold now, in bytes (walks the heap, garbage not yet
// collected included). Typed arrays that keep their own data are looked for
// only when typed_arrays is set.
size_t MeasureScriptMemory(JSContext* cx, bool typed_arrays);
