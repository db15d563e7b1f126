#include "engine/platform/software_renderer.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The processors this process may run on, as llvmpipe counts them.
int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace

void LimitSoftwareRendererThreads() {
    // With fewer processors llvmpipe's own choice (one per processor) is
    // already within the limit; asking for more would oversubscribe them.
    if (UsableProcessors() <= kSoftwareRendererThreads) return;
    // Overwrite 0: a number the user put in the environment stands.
    setenv("LP_NUM_THREADS", std::to_string(kSoftwareRendererThreads).c_str(), 0);
}
