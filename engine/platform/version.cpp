/*
 * Returns the date on which the compiler last built this source file.
 */
#include "engine/platform/version.h"

const char* GetBuildDate() { return __DATE__; }
