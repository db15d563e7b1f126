// The driver's own small reader of key/value files (the line format of the
// engine's setting files: "key=value", "[section]" headers), whole text
// files, and file and folder tests.
#pragma once

#include <map>
#include <string>

namespace vxgl {

struct KeyValueFile {
    std::map<std::string, std::string> values;  // keys of every section; a later line wins
};

// False when the file cannot be opened.
bool OpenKeyValueFile(const std::string& path, KeyValueFile* file);
// False when the key is absent.
bool ReadKeyValue(const KeyValueFile& file, const std::string& key, std::string* value);
// False when the file cannot be read whole.
bool LoadTextFile(const std::string& path, std::string* text);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// A name that stays inside the folder it is joined to: relative, with no
// ".." part and no NUL.
bool IsContainedName(const std::string& name);

}  // namespace vxgl
