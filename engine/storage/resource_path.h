// How a name a script gives becomes a path, and the check every such name
// passes before any file is touched.
#pragma once

#include <string>

// Turns a resource name into a path to open from the game folder:
//   "/common/rest" -> "common/rest" after entering the engine directory
//                     (*entered is set; the caller calls LeaveDirectory after
//                     opening, whether the open worked or not);
//   "~/rest"       -> "rest", relative to the game folder;
//   anything else  -> folder_prefix + name.
// False only when the engine directory cannot be entered.
bool ResolveResourcePath(const std::string& name, const std::string& folder_prefix,
                         std::string* path, bool* entered);

// Whether a script-supplied file name may be used. Empty names, names starting
// with a backslash and names starting with "/" other than "/common/" are
// refused. A parent step is a full stop right after another full stop: strict
// allows none, otherwise one is allowed, except after "~/" or "/common/".
bool IsValidPath(const std::string& text, bool strict);
