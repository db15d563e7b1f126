// Settings for Mesa's software rasteriser (llvmpipe), used where the machine
// has no graphics hardware: virtual machines, remote desktops, CI.
#pragma once

// The most rasteriser threads the engine asks for.
constexpr int kSoftwareRendererThreads = 8;

// Asks llvmpipe for at most kSoftwareRendererThreads threads, unless the user
// has chosen a number in LP_NUM_THREADS. llvmpipe starts one thread per core
// and wakes every one of them for each frame; a game screen has too few tiles
// to keep more than a handful busy, so on a many-core machine most of a paced
// game's processor time went to those wake-ups. Must run before the first
// OpenGL window or context exists; hardware drivers ignore it.
void LimitSoftwareRendererThreads();
