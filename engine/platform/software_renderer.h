// Settings for Mesa's software rasteriser (llvmpipe), used where the machine
// has no graphics hardware: virtual machines, remote desktops, CI.
#pragma once

// The most rasteriser threads the engine asks for. Each thread costs a paced
// game its wake-ups every frame, so a 320 × 240 screen paced at 60 fps takes
// less processor time with two to four; but a 640 × 480 window (Scale=1)
// draws unpaced 17% slower with four and 42% slower with two, and the
// count must be chosen before any window exists, whatever size comes later.
constexpr int kSoftwareRendererThreads = 8;

// Asks llvmpipe for at most kSoftwareRendererThreads threads, unless the user
// has chosen a number in LP_NUM_THREADS. llvmpipe starts one thread per core
// and wakes every one of them for each frame; a game screen has too few tiles
// to keep more than a handful busy, so on a many-core machine most of a paced
// game's processor time went to those wake-ups. Must run before the first
// OpenGL window or context exists; hardware drivers ignore it.
void LimitSoftwareRendererThreads();
