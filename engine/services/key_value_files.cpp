#include "engine/services/key_value_files.h"

#include "engine/platform/directories.h"
#include "engine/storage/config_file.h"
#include "engine/storage/resource_path.h"

KeyValueFiles::~KeyValueFiles() = default;

ConfigFile* KeyValueFiles::Open(const std::string& name) {
    for (Entry& entry : entries_) {
        if (entry.name == name) {
            ++entry.count;
            return entry.file.get();
        }
    }
    CreateGameFolder("save");
    auto file = std::make_unique<ConfigFile>();
    std::string path;
    bool entered = false;
    if (ResolveResourcePath(name, "save/", &path, &entered)) {
        file->Load(file_system_, path);
        if (entered) LeaveDirectory();
    }
    entries_.push_back(Entry{name, 1, std::move(file)});
    return entries_.back().file.get();
}

bool KeyValueFiles::Save(const Entry& entry) {
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(entry.name, "save/", &path, &entered)) return false;
    bool saved = entry.file->Save(file_system_, path);
    if (entered) LeaveDirectory();
    return saved;
}

bool KeyValueFiles::Flush(ConfigFile* file) {
    for (const Entry& entry : entries_)
        if (entry.file.get() == file) return Save(entry);
    return false;
}

void KeyValueFiles::Close(ConfigFile* file) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->file.get() != file) continue;
        if (--entry->count == 0) {
            Save(*entry);
            entries_.erase(entry);
        }
        return;
    }
}

std::vector<std::string> KeyValueFiles::OpenNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_) names.push_back(entry.name);
    return names;
}
