// Builds package archives (.gpk) the engine's reader opens: the header, one
// zlib stream per entry, and the directory after the data.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct PackageSource {
    std::string name;   // the entry name, "/" between folders
    std::string bytes;  // the uncompressed content
};

// The archive bytes for these entries, in this order. False with the reason
// in *error when an entry does not fit the format (a name longer than 65535
// bytes, a file of 2 GiB or more, an archive beyond 4 GiB) or names repeat.
bool BuildPackage(const std::vector<PackageSource>& entries, std::string* archive, std::string* error);

// What CollectGameFolder leaves out of a package besides hidden names.
struct PackageSelection {
    // The game's save/ and logs/ folders hold what playing the game wrote
    // (the author's saved position, their logs): left out unless asked for.
    bool include_saves = false;
    // Filled with the top-level folders left out, each with its file count.
    std::vector<std::pair<std::string, size_t>> left_out;
};

// The files under folder, recursively, as entries named by their path
// relative to folder, sorted by name. Names starting with a full stop (hidden
// files and folders, editors' and the engine's temporary files) are left out,
// and so are the save/ and logs/ folders unless selection asks for them.
bool CollectGameFolder(const std::string& folder, PackageSelection* selection, std::vector<PackageSource>* entries,
                       std::string* error);
