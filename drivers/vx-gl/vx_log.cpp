// ./vxgl.log: one line per OpenGL entry point looked up at start-up.
#include <cstdio>

#include "drivers/vx-gl/vx_state.h"

namespace vxgl {

void AppendLog(const char* line) {
    FILE* log = std::fopen("./vxgl.log", "a");
    if (!log) return;
    std::fputs(line, log);
    std::fclose(log);
}

}  // namespace vxgl
