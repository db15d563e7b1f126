// The temporary files a file is written into before it replaces its target
// (see replacing_file.h): ".<name>.tmp-<process id>-<number>" beside the
// target. A process killed while writing leaves one behind; listings hide
// them and the next write into the folder removes them.
#pragma once

#include <string>

// The temporary name for leaf (the target's name without its folder) and a
// number that keeps names of one process apart. Long leaves are cut so that
// the name stays well within the host's limit.
std::string TemporaryNameFor(const std::string& leaf, unsigned number);

// Whether name (without folder) has the shape of a temporary file; *pid gets
// the process id it names when it has.
bool IsTemporaryFileName(const std::string& name, long* pid = nullptr);

// Removes the temporary files of folder that are stale: the process they name
// is not this one and no longer runs, and no process holds the lock their
// writer takes. Files of running processes are left alone, since another
// instance of the engine may be writing them. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);
