// Builds package archives (.gpk) the engine's reader opens: the header, one
// zlib stream per entry, and the directory after the data.
#pragma once

#include <string>
#include <vector>

struct PackageSource {
    std::string name;   // the entry name, "/" between folders
    std::string bytes;  // the uncompressed content
};

// The archive bytes for these entries, in this order. False with the reason
// in *error when an entry does not fit the format (a name longer than 65535
// bytes, a file of 2 GiB or more, an archive beyond 4 GiB) or names repeat.
bool BuildPackage(const std::vector<PackageSource>& entries, std::string* archive, std::string* error);

// The files under folder, recursively, as entries named by their path
// relative to folder, sorted by name. Names starting with a full stop (hidden
// files and folders, editors' and the engine's temporary files) are left out.
bool CollectGameFolder(const std::string& folder, std::vector<PackageSource>* entries, std::string* error);
