// Turns a relative path into the path to use on this host and checks that it
// stays inside the folder it belongs to. Games were written on a system where
// backslashes separate folders, ".." is resolved in the text and folder names
// ignore letter case; here the same names must find the same files, and no
// ".." or symbolic link may lead out of the folder.
#pragma once

#include <string>

// Whether the last name of a path is a file (kept exactly as given: a reader
// checks its letter case when it opens it) or a folder (found whatever its
// letter case, like every folder before it).
enum class PathKind { kFile, kFolder };

// Backslashes become slashes, empty and "." steps are dropped and each ".."
// removes the step before it, without looking at the disk. False when a ".."
// would climb above the start of the path. "" stands for the start itself.
bool NormalizePathText(const std::string& path, std::string* normalized);

// Resolves path (relative, already normalized) inside root (a folder relative
// to the working directory, or "." for the working directory itself):
// each folder of path that does not exist with the letter case given is
// replaced by the folder on disk whose name differs only in letter case;
// then the real path of the part that exists (symbolic links followed) must
// lie inside the real path of root. *resolved is root + "/" + path (just path
// for the root "."). False when the path leads out of root; a dangling
// symbolic link leads nowhere and is refused as well. A root that does not
// exist holds nothing to reach: the path under it is given back as it is.
bool ContainPath(const std::string& root, const std::string& path, PathKind kind, std::string* resolved);
