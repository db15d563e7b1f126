// The save files a game has open: one ConfigFile per file, shared by every
// script object that opened it (under whatever spelling of its name), saved
// under "save/" when flushed and when the last holder closes it.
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

    // The open file that name resolves to under "save/" (one more holder),
    // or that file read from the disk (an empty one when it does not exist
    // yet). Names that reach one file ("k.ini", "./k.ini", "..\SAVE\k.ini")
    // share one object, so that no holder's close writes over another's
    // changes. Creates the folder "save" in the working directory.
    ConfigFile* Open(const std::string& name);
    // Saves a file to its path; false when it is not open or cannot be written.
    bool Flush(ConfigFile* file);
    // One holder fewer; the last one saves the file and frees it.
    void Close(ConfigFile* file);

    // The file names of the open files that lie directly in folder (a path
    // relative to the game folder, as the resolution gives it).
    std::vector<std::string> OpenNamesIn(const std::string& folder) const;

private:
    struct Entry {
        std::string name;  // as the script first gave it
        std::string path;  // resolved; empty when the name resolves nowhere
        int count;
        std::unique_ptr<ConfigFile> file;
    };
    bool Save(const Entry& entry);

    IFileSystem& file_system_;
    std::vector<Entry> entries_;
};
