"""The llvmpipe threads the engine runs on, for anchors that must run on the
same: the engine asks for at most kSoftwareRendererThreads
(engine/platform/software_renderer.h) unless LP_NUM_THREADS is set."""
import os

ENGINE_RASTERISER_THREADS = 8


def like_engine(env):
    """A copy of env in which llvmpipe takes as many threads as in the engine."""
    env = dict(env)
    if "LP_NUM_THREADS" not in env and len(os.sched_getaffinity(0)) > ENGINE_RASTERISER_THREADS:
        env["LP_NUM_THREADS"] = str(ENGINE_RASTERISER_THREADS)
    return env
