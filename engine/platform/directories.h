// The engine directory, the process-wide directory stack and directory
// listings. Every lasting change of the working directory goes through
// EnterDirectory/LeaveDirectory so that it can be undone in order.
#pragma once

#include <string>
#include <vector>

// TALVEK_DIRECTORY when it is set to a non-empty value of at most 259
// characters, otherwise the folder that holds the running program. Computed
// afresh on every call.
std::string GetEngineDirectory();

// Changes the working directory to path (relative or absolute) and remembers
// the previous one on the directory stack. An empty path, or a change that
// fails, returns false and pushes nothing.
bool EnterDirectory(const std::string& path);

// Changes back to the most recently remembered directory and pops it; false
// when the stack is empty or the change fails.
bool LeaveDirectory();

// Names of the folders in the working directory, in the order the system lists
// them, without any name that begins with a full stop.
std::vector<std::string> ListSubdirectories();

// Names of every entry of the working directory that is not a folder, in the
// order the system lists them.
std::vector<std::string> ListFiles();
