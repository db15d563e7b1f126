#include "engine/startup/startup.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Lines reach a log or a pipe as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return RunEngine(argc, argv);
}
