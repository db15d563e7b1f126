#include "engine/graphics/mng_memory.h"

#include <atomic>
#include <cstdlib>

namespace {

// All animations together: libmng's image buffers follow sizes from the
// file, so a small file could otherwise ask for gigabytes.
constexpr size_t kTotalLimit = size_t{512} << 20;
std::atomic<size_t> g_in_use{0};

// One call: libmng plays loops through while it reads (to count the
// frames), allocating and copying images at every turn; a loop of a hundred
// million turns would keep it busy for hours. A failed allocation makes it
// give up.
constexpr long kAllocationsPerCall = 1000000;
constexpr uint64_t kBytesPerCall = uint64_t{1} << 30;

thread_local MngMemory* g_current = nullptr;
thread_local long g_allocations_left = kAllocationsPerCall;
thread_local uint64_t g_bytes_left = kBytesPerCall;

}  // namespace

MngMemory::MngMemory() { list_.previous = list_.next = &list_; }

MngMemory::~MngMemory() {
    while (list_.next != &list_) Free(list_.next + 1);
}

MngMemory::Scope::Scope(MngMemory& memory) : previous_(g_current) {
    g_current = &memory;
    g_allocations_left = kAllocationsPerCall;
    g_bytes_left = kBytesPerCall;
}

MngMemory::Scope::~Scope() { g_current = previous_; }

void* MngMemory::Allocate(size_t size) {
    MngMemory* memory = g_current;
    if (memory == nullptr || --g_allocations_left < 0 || size > g_bytes_left || size > kTotalLimit) return nullptr;
    if (g_in_use.fetch_add(size) + size > kTotalLimit) {
        g_in_use.fetch_sub(size);
        return nullptr;
    }
    auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block) + size));
    if (block == nullptr) {
        g_in_use.fetch_sub(size);
        return nullptr;
    }
    g_bytes_left -= size;
    block->size = size;
    block->previous = &memory->list_;
    block->next = memory->list_.next;
    memory->list_.next->previous = block;
    memory->list_.next = block;
    return block + 1;
}

void MngMemory::Free(void* memory) {
    if (memory == nullptr) return;
    Block* block = static_cast<Block*>(memory) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    g_in_use.fetch_sub(block->size);
    std::free(block);
}
