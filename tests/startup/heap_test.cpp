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
    allocated.reserve(static_cast<size_t>(blocks));  // below the blocks, out of their way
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
    // A 24 MiB block (more than the heap has free) freed and allocated again,
    // as a frame's buffer would be, comes from the heap instead of a fresh
    // mapping each time.
    const size_t mapped = mallinfo2().hblkhd;
    for (int frame = 0; frame < 3; ++frame) {
        void* block = std::malloc(size_t{24} << 20);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(mallinfo2().hblkhd, mapped) << "frame " << frame;
        std::free(block);
    }
}

TEST(HeapTest, AThresholdChosenByTheUserStands) {
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=131072", 1);
    EXPECT_FALSE(KeepFreedHeapMemory());
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace
