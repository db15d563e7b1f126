"""The engine's own settings of Mesa's software rasteriser and of the C heap,
for anchors that must run on the same terms: the engine asks llvmpipe for at
most kSoftwareRendererThreads threads (engine/platform/software_renderer.h)
and keeps kKeptFreeHeapBytes of freed heap, mapping only blocks from
kLargestHeapBlock on (engine/platform/heap.h), unless
the user set LP_NUM_THREADS or a trim threshold in GLIBC_TUNABLES."""
import os

ENGINE_RASTERISER_THREADS = 8
ENGINE_KEPT_FREE_HEAP_BYTES = 64 << 20
ENGINE_LARGEST_HEAP_BLOCK = 32 << 20


def like_engine(env):
    """A copy of env in which llvmpipe and malloc behave as in the engine."""
    env = dict(env)
    if "LP_NUM_THREADS" not in env and len(os.sched_getaffinity(0)) > ENGINE_RASTERISER_THREADS:
        env["LP_NUM_THREADS"] = str(ENGINE_RASTERISER_THREADS)
    tunables = env.get("GLIBC_TUNABLES", "")
    if "malloc.trim_threshold" not in tunables:
        trim = "glibc.malloc.trim_threshold=%d:glibc.malloc.mmap_threshold=%d" % (
            ENGINE_KEPT_FREE_HEAP_BYTES, ENGINE_LARGEST_HEAP_BLOCK)
        env["GLIBC_TUNABLES"] = tunables + ":" + trim if tunables else trim
    return env
