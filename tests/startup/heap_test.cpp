// The engine keeps freed memory at the top of its heap for reuse.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <vector>

#include "engine/platform/heap.h"

namespace {

// Bytes that could be returned at the top of the heap after `blocks` small
// blocks, allocated one after another, are freed again in the same order (the
// first few freed stay in the thread's cache; the rest join the top).
size_t KeptAfterFreeing(int blocks) {
    std::vector<void*> allocated;
    for (int i = 0; i < blocks; ++i) allocated.push_back(std::malloc(1024));
    for (void* block : allocated) std::free(block);
    return mallinfo2().keepcost;
}

TEST(HeapTest, FreedMemoryStaysForTheNextBatch) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no trim threshold";
#endif
    unsetenv("GLIBC_TUNABLES");
    ASSERT_TRUE(KeepFreedHeapMemory());
    // 16 MiB of 1 KiB blocks: all of it stays, where the default gives back
    // everything above 128 KiB.
    EXPECT_GE(KeptAfterFreeing(16 * 1024), size_t{16} << 20);
}

TEST(HeapTest, AThresholdChosenByTheUserStands) {
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=131072", 1);
    EXPECT_FALSE(KeepFreedHeapMemory());
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace
