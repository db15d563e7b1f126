// How the C heap gives memory back to the system.
#pragma once

#include <cstddef>

// Free memory at the top of the heap kept for reuse rather than returned.
constexpr size_t kKeptFreeHeapBytes = size_t{64} << 20;
// Blocks below this size come from the heap; larger ones are mapped.
constexpr size_t kLargestHeapBlock = size_t{32} << 20;

// Keeps up to kKeptFreeHeapBytes of freed memory at the top of the heap
// instead of returning everything above 128 KiB at once. Mesa's software
// rasteriser frees the memory of each batch of drawing when the batch is
// finished; given back, the next batch faulted every page of it in again,
// which made drawing that finishes often (direct blits, grabs, every frame)
// up to four times slower at random. Setting the threshold turns off the
// C library's own adjustment of the size from which blocks are mapped, which
// would otherwise rise to kLargestHeapBlock as large blocks are freed, so it
// is set to that size as well: a large block freed and allocated again every
// frame is not mapped and faulted in each time. False when the user chose a
// trim threshold in GLIBC_TUNABLES, which then stands.
bool KeepFreedHeapMemory();
