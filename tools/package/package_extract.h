// Unpacks a package archive into a folder. The archive may come from
// anywhere, so nothing in it can make the unpacking write outside the folder,
// hold more memory than a buffer, or write more than its entries can inflate
// to.
#pragma once

#include <cstddef>
#include <string>

// Writes every entry of the archive below folder (made when missing), each
// file replaced all at once. Before anything is written the whole directory
// is checked: an entry name that is absolute or climbs out with "..", two
// entries sharing compressed bytes (the shape of an archive made to inflate
// far beyond its size), or an entry whose path in the folder leads through
// a symbolic link (or is a folder) refuse the archive; the writing follows
// no link either (folder_bound_file.h). An entry whose data turns out
// damaged stops the unpacking with its file left as it was. *count gets the
// number of entries written. False with the reason in *error.
bool ExtractPackage(const std::string& archive_path, const std::string& folder, size_t* count, std::string* error);

// A name from an archive as it is shown: control characters (which could
// steer the terminal) as \xNN.
std::string PrintableName(const std::string& name);

// An entry name as a path below a folder: "\" separates folders too, empty
// and "." steps are dropped. False for an absolute name, a ".." step, or a
// name that is nothing but separators and dots.
bool SafeRelativeEntryPath(const std::string& name, std::string* relative);
