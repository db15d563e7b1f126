/*
 * Keeps the open save files in a list of counted entries, keyed by the path each name resolves to.
 * Open returns an existing entry's object or loads a new one, Flush writes it out, and Close
 * writes and drops it with the last holder. Each disk access resolves the name afresh and leaves
 * the engine directory afterwards if resolving entered it.
 */
#include "engine/services/key_value_files.h"

#include "engine/platform/directories.h"
#include "engine/storage/config_file.h"
#include "engine/storage/resource_path.h"

namespace {

// Where a save file name leads, told apart from the game's own files when
// it is under the engine's common folder; empty when it leads nowhere.
std::string ResolvedKey(const std::string& name) {
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "save/", &path, &entered)) return std::string();
    if (!entered) return path;
    LeaveDirectory();
    return GetEngineDirectory() + "/" + path;
}

}  // namespace

KeyValueFiles::~KeyValueFiles() = default;

ConfigFile* KeyValueFiles::Open(const std::string& name) {
    CreateGameFolder("save");
    const std::string path = ResolvedKey(name);
    for (Entry& entry : entries_) {
        // Names that resolve nowhere all have an empty path, so they are told apart by their
        // spelling; comparing paths would merge them into one file.
        if (path.empty() ? entry.name == name : entry.path == path) {
            ++entry.count;
            return entry.file.get();
        }
    }
    auto file = std::make_unique<ConfigFile>();
    std::string resolved;
    bool entered = false;
    // ResolvedKey has already left the engine directory, so the name is resolved again to load
    // from the right place.
    if (!path.empty() && ResolveResourcePath(name, "save/", &resolved, &entered)) {
        file->Load(file_system_, resolved);
        if (entered) LeaveDirectory();
    }
    // The list owns the object through a pointer, so the addresses handed out stay valid when the
    // vector grows or moves its entries.
    entries_.push_back(Entry{name, path, 1, std::move(file)});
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
        // Earlier closes only lower the count; saving must precede the erase, which frees the
        // ConfigFile.
        if (--entry->count == 0) {
            Save(*entry);
            entries_.erase(entry);
        }
        return;
    }
}

std::vector<std::string> KeyValueFiles::OpenNamesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_) {
        // For "save/k.ini" the last slash is at 4, so folder "save" matches and "k.ini" is listed;
        // "save/a/k.ini" has it at 6 and is skipped.
        const size_t slash = entry.path.find_last_of('/');
        if (slash == std::string::npos || entry.path.compare(0, slash, folder) != 0 || slash != folder.size())
            continue;
        names.push_back(entry.path.substr(slash + 1));
    }
    return names;
}
