// The save files a game has open: one ConfigFile per name, shared by every
// script object that opened that name, saved under "save/" when flushed and
// when the last holder closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/config_file.h"

class KeyValueFiles {
public:
    explicit KeyValueFiles(IFileSystem& file_system) : file_system_(file_system) {}
    ~KeyValueFiles();  // files still open are dropped without saving
    KeyValueFiles(const KeyValueFiles&) = delete;
    KeyValueFiles& operator=(const KeyValueFiles&) = delete;

    // The open file of exactly that name (one more holder), or the file read
    // from "save/" + name (an empty one when it does not exist yet). Creates
    // the folder "save" in the working directory.
    ConfigFile* Open(const std::string& name);
    // Saves a file to its path; false when it is not open or cannot be written.
    bool Flush(ConfigFile* file);
    // One holder fewer; the last one saves the file and frees it.
    void Close(ConfigFile* file);

    // The names of the open files, as the scripts gave them.
    std::vector<std::string> OpenNames() const;

private:
    struct Entry {
        std::string name;
        int count;
        std::unique_ptr<ConfigFile> file;
    };
    bool Save(const Entry& entry);

    IFileSystem& file_system_;
    std::vector<Entry> entries_;
};
