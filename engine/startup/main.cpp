#include "engine/startup/startup.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // Lines reach a log or a pipe as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    // A write past the file size limit (ulimit -f) then fails like a write
    // to a full disk, and the save reports it, instead of the signal ending
    // the program with every other file of the game unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    return RunEngine(argc, argv);
}
