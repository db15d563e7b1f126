// Writing a file below a folder without following any symbolic link inside
// it: each folder on the way is made when missing and opened relative to the
// one before it (an openat chain with O_NOFOLLOW), so a link placed in the
// folder, beforehand or meanwhile, cannot carry a write outside it. Used
// where the names come from outside (the entries of a package archive being
// unpacked).
#pragma once

#include <string>

#include "engine/storage/file_system.h"

// Opens for writing the file relative (steps separated by "/", none empty,
// "." or "..") below folder, which must exist (it may itself be a link). The
// bytes go into a temporary file beside the target, which Commit (or
// deletion) renames over it; Abandon removes it and leaves the target as it
// was. A target that is a symbolic link or a folder is never replaced.
// nullptr with the reason in *error.
IFile* CreateFileBelowFolder(const std::string& folder, const std::string& relative, std::string* error);

// What keeps relative below folder from being written as a plain file, as
// far as the path exists now: a step that is a symbolic link, a folder step
// that is not a folder, or a target that is a folder ("" when nothing
// does). Nothing is created.
std::string WhatBlocksFileBelowFolder(const std::string& folder, const std::string& relative);
