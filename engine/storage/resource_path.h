// How a name a script gives becomes a path, and the check every such name
// passes before any file is touched.
#pragma once

#include <string>

#include "engine/storage/contained_path.h"

// Turns a resource name into a path to open from the game folder:
//   "/common/rest" -> "common/rest" after entering the engine directory
//                     (*entered is set; the caller calls LeaveDirectory after
//                     opening, whether the open worked or not);
//   "~/rest"       -> "rest", relative to the game folder;
//   anything else  -> folder_prefix + name.
// The path is then read as a game written on Windows means it (see
// contained_path.h): backslashes separate folders, "." and ".." are resolved
// in the text, and folders are found whatever their letter case. It must stay
// inside the folder its rule allows: the engine's common folder for
// "/common/" names, the game folder (the working directory) for all others;
// neither ".." nor a symbolic link may lead out of it.
// False when the engine directory cannot be entered or the path leaves its
// folder; nothing is left entered then.
bool ResolveResourcePath(const std::string& name, const std::string& folder_prefix, std::string* path,
                         bool* entered, PathKind kind = PathKind::kFile);

// The same reading and containment for a path relative to the game folder
// that the engine puts together itself ("fonts/" + name, "scripts/" +
// the manifest's script), where the "/common/" and "~/" rules do not apply.
// False when the path leaves the game folder.
bool ResolveGamePath(const std::string& path, std::string* resolved, PathKind kind = PathKind::kFile);

// Creates a folder of the game folder that the engine writes into ("save",
// "other", "logs") unless it exists already, in any letter case.
void CreateGameFolder(const std::string& name);

// Whether a script-supplied file name may be used. Empty names, names holding
// a zero byte, names starting with a backslash and names starting with "/"
// other than "/common/" are refused. A parent step is a full stop right after another full stop: strict
// allows none, otherwise one is allowed, except after "~/" or "/common/".
bool IsValidPath(const std::string& text, bool strict);

// Whether text names a folder directly under games/: not empty, not "." or
// "..", and without a slash, a backslash or a zero byte.
bool IsGameFolderName(const std::string& text);
