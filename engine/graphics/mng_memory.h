// The memory libmng works with for one animation. Every block is recorded,
// so that whatever libmng fails to free (it leaks on some damaged files)
// goes with the animation; all animations together stay below a limit; and
// one call into libmng may only allocate so much, which ends the runaway
// loops a small file can ask for.
#pragma once

#include <cstddef>
#include <cstdint>

class MngMemory {
public:
    MngMemory();
    // Frees every block still recorded.
    ~MngMemory();
    MngMemory(const MngMemory&) = delete;
    MngMemory& operator=(const MngMemory&) = delete;

    // While a scope lives, libmng's allocations on this thread are this
    // memory's, and the budget of one call starts afresh.
    class Scope {
    public:
        explicit Scope(MngMemory& memory);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MngMemory* previous_;
    };

    // Zeroed memory of the current scope; nullptr outside one or beyond a
    // limit. Free takes a block of any scope.
    static void* Allocate(size_t size);
    static void Free(void* memory);

private:
    struct Block {
        Block* previous;
        Block* next;
        size_t size;
        size_t unused;  // keeps the blocks 16-byte aligned
    };
    Block list_;  // the ring's anchor
};
