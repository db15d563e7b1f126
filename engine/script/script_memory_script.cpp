#include "engine/script/script_memory_script.h"

#include <js/MemoryCallbacks.h>
#include <js/MemoryMetrics.h>
#include <js/Stack.h>
#include <js/UbiNode.h>
#include <js/UbiNodeBreadthFirst.h>
#include <js/ArrayBuffer.h>
#include <js/experimental/TypedData.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/platform/clock.h"
#include "engine/script/binding_script.h"

namespace {

// Allocations are looked at this often; the heap is walked only after they
// grew by kGrowthBeforeMeasure since the last walk, and typed arrays are
// searched for only when the reporter leaves more than kUnexplained of the
// growth since the start unexplained.
constexpr uint64_t kLookEveryMs = 50;
constexpr uint64_t kGrowthBeforeMeasure = 96u << 20;
constexpr uint64_t kUnexplained = 256u << 20;

size_t MallocSize(const void* pointer) { return malloc_usable_size(const_cast<void*>(pointer)); }

uint64_t ResidentBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// What the process has allocated: the C library's heap in use (pages not yet
// touched included), or the resident size where that is larger (or where the
// allocator keeps no count, as under the address sanitizer), and the
// collected heap, which the script engine maps itself.
uint64_t AllocatedBytes(JSContext* cx) {
    const struct mallinfo2 info = mallinfo2();
    const uint64_t heap = static_cast<uint64_t>(info.uordblks) + info.hblkhd;
    return std::max(heap, ResidentBytes()) + JS_GetGCParameter(cx, JSGC_BYTES);
}

// Keeps where the engine ran out of memory: by the time the error is
// reported the script's frames are gone.
void NoteOutOfMemory(JSContext* cx, void* data) {
    auto* watch = static_cast<ScriptMemoryWatch*>(data);
    JS::AutoFilename file;
    unsigned line = 0;
    if (JS::DescribeScriptedCaller(cx, &file, &line) && file.get() != nullptr) {
        watch->oom_file = file.get();
        watch->oom_line = line;
    }
}

// The memory reporter does not see the data a typed array made from a
// length keeps itself (one made on an ArrayBuffer is counted with the
// buffer). Those are found by walking everything the scripts reach.
struct TypedArrayCounter {
    struct NodeData {};
    std::unordered_map<JSObject*, size_t> own_data;  // typed array -> bytes

    bool operator()(JS::ubi::BreadthFirst<TypedArrayCounter>&, JS::ubi::Node origin, const JS::ubi::Edge& edge,
                    NodeData*, bool first) {
        if (first && edge.referent.is<JSObject>()) {
            JSObject* object = edge.referent.as<JSObject>();
            if (JS_IsTypedArrayObject(object)) own_data.emplace(object, JS_GetTypedArrayByteLength(object));
        }
        // A typed array with a buffer of its own keeps no data itself.
        if (origin.is<JSObject>() && edge.referent.is<JSObject>() &&
            JS::IsArrayBufferObject(edge.referent.as<JSObject>()))
            own_data.erase(origin.as<JSObject>());
        return true;
    }
};

size_t TypedArrayOwnBytes(JSContext* cx) {
    JS::ubi::RootList roots(cx, false);
    auto [ok, no_gc] = roots.init();
    if (!ok) return 0;
    TypedArrayCounter counter;
    JS::ubi::BreadthFirst<TypedArrayCounter> traversal(cx, counter, no_gc);
    traversal.wantNames = false;
    if (!traversal.addStart(JS::ubi::Node(&roots)) || !traversal.traverse()) return 0;
    size_t bytes = 0;
    for (const auto& [object, size] : counter.own_data) bytes += size;
    return bytes;
}

}  // namespace

size_t MeasureScriptMemory(JSContext* cx, bool typed_arrays) {
    JS::ServoSizes sizes;
    if (!JS::AddServoSizeOf(cx, MallocSize, nullptr, &sizes)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return sizes.gcHeapUsed + sizes.mallocHeap + sizes.nonHeap + (typed_arrays ? TypedArrayOwnBytes(cx) : 0);
}

void StartScriptMemoryWatch(JSContext* cx, ScriptMemoryWatch* watch) {
    watch->allocated_at_start = watch->allocated_at_check = AllocatedBytes(cx);
    JS::SetOutOfMemoryCallback(cx, NoteOutOfMemory, watch);
}

bool CheckScriptMemory(JSContext* cx, ScriptMemoryWatch* watch) {
    const uint64_t now = GetTimeMs();
    if (now - watch->last_look_ms < kLookEveryMs) return true;
    watch->last_look_ms = now;
    const uint64_t allocated = AllocatedBytes(cx);
    if (allocated < watch->allocated_at_check) watch->allocated_at_check = allocated;
    if (allocated < watch->allocated_at_check + kGrowthBeforeMeasure) return true;
    auto measure = [&]() {
        size_t held = MeasureScriptMemory(cx, false);
        const uint64_t grown = allocated > watch->allocated_at_start ? allocated - watch->allocated_at_start : 0;
        if (grown > held + kUnexplained) held = MeasureScriptMemory(cx, true);
        return held;
    };
    size_t held = measure();
    // The collector may still free some of it. It runs even inside a script
    // function: the callback is called where script runs, where the
    // collector may run at any allocation anyway, and garbage must not be
    // taken for memory held.
    if (held > kScriptMemoryLimit) {
        JS_GC(cx);
        held = measure();
    }
    watch->allocated_at_check = AllocatedBytes(cx);
    if (held <= kScriptMemoryLimit) return true;
    ReportError(cx, "Out of script memory: the game's scripts hold %zu MiB, more than the %zu MiB they may use",
                held >> 20, kScriptMemoryLimit >> 20);
    return false;
}
