// The program's start-up and shut-down sequence around the command line.
#pragma once

// Returns the process's exit code.
int RunEngine(int argc, char** argv);
