// The folder functions of the script interface: Rename, CreateDirectory,
// RemoveDirectory, RemoveFile, GetDirectoryList and GetFileList. The ones
// that change the folder structure accept no parent steps at all.

#include <vector>

#include "engine/script/binding_script.h"
#include "engine/script/data_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

// Argument index as a path that passes the check, else "Invalid path: '%s'".
bool PathArg(ScriptCall& call, unsigned index, bool strict, std::string* path) {
    // Callers pass a false result straight on and must not use the path after it.
    if (!call.String(index, path)) return false;
    if (!IsValidPath(*path, strict)) return call.Fail("Invalid path: '%s'", path->c_str());
    return true;
}

// Both names are converted before either is checked, and both are checked before the engine is
// called, so one bad name means that nothing is renamed.
bool Rename(ScriptCall& call) {
    std::string from, to;
    if (!call.String(0, &from) || !call.String(1, &to)) return false;
    for (const std::string* path : {&from, &to})
        if (!IsValidPath(*path, true)) return call.Fail("Invalid path: '%s'", path->c_str());
    // A rename the engine refuses is an ordinary false for the script; only a bad argument makes
    // the call itself fail.
    return call.ReturnBool(call.host.engine->RenameFile(from, to));
}

bool CreateDirectory(ScriptCall& call) {
    std::string name;
    if (!PathArg(call, 0, true, &name)) return false;
    return call.ReturnBool(call.host.engine->MakeDirectory(name));
}

bool RemoveDirectory(ScriptCall& call) {
    std::string name;
    if (!PathArg(call, 0, true, &name)) return false;
    return call.ReturnBool(call.host.engine->DeleteDirectory(name));
}

bool RemoveFile(ScriptCall& call) {
    std::string name;
    if (!PathArg(call, 0, true, &name)) return false;
    return call.ReturnBool(call.host.engine->DeleteFile(name));
}

// Copies the names into a new script array in the order given; an empty list yields an empty
// array, not null.
bool ReturnNames(ScriptCall& call, const std::vector<std::string>& names) {
    // Rooted because creating each string below can start a garbage collection, which could
    // otherwise free or move the array.
    JS::RootedObject array(call.cx, JS::NewArrayObject(call.cx, names.size()));
    if (array == nullptr) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        JS::RootedString name(call.cx, NewScriptString(call.cx, names[i]));
        // Defines the element directly instead of assigning it, so no setter that a script put on
        // Array.prototype can run. A failure midway abandons the partly filled array.
        if (name == nullptr || !JS_DefineElement(call.cx, array, static_cast<uint32_t>(i), name, JSPROP_ENUMERATE))
            return false;
    }
    return call.ReturnObject(array);
}

// GetDirectoryList and GetFileList: an optional folder, checked like any
// other file name.
bool ListArg(ScriptCall& call, const char* fallback, std::string* path) {
    *path = fallback;
    // With no argument the fallback stands and skips the path check. An explicit undefined still
    // counts as an argument, so it goes through PathArg and does not select the default.
    return call.Count() == 0 || PathArg(call, 0, false, path);
}

bool GetDirectoryList(ScriptCall& call) {
    std::string path;
    if (!ListArg(call, "~/", &path)) return false;
    std::vector<std::string> names;
    // No status is taken from the engine here: if it adds no names, the script gets an empty array
    // and no error.
    call.host.engine->ListGameDirectories(path, &names);
    return ReturnNames(call, names);
}

bool GetFileList(ScriptCall& call) {
    std::string path;
    // The default differs from GetDirectoryList: GetFileList() lists "save", while
    // GetDirectoryList() starts at "~/".
    if (!ListArg(call, "save", &path)) return false;
    std::vector<std::string> names;
    call.host.engine->ListGameFiles(path, &names);
    return ReturnNames(call, names);
}

// The two list functions are declared with 0 arguments, which matches ListArg treating the folder
// as optional; the others need each of their names.
const ScriptFunction kFunctions[] = {
    {"Rename", 2, Rename, kMinimumArity,
     "(oldName: string, newName: string): boolean - Renames a file or folder of the game folder; false when "
     "it cannot. Both names must stay inside the game folder. Fails with \"Invalid path: '...'\"."},
    {"CreateDirectory", 1, CreateDirectory, kMinimumArity,
     "(name: string): boolean - Makes a folder in the game folder; false when it cannot. Fails with "
     "\"Invalid path: '...'\"."},
    {"RemoveDirectory", 1, RemoveDirectory, kMinimumArity,
     "(name: string): boolean - Removes an empty folder of the game folder; false when it cannot (not empty "
     "included). Fails with \"Invalid path: '...'\"."},
    {"RemoveFile", 1, RemoveFile, kMinimumArity,
     "(name: string): boolean - Removes a file of the game folder; false when it cannot. Fails with "
     "\"Invalid path: '...'\"."},
    {"GetDirectoryList", 0, GetDirectoryList, kMinimumArity,
     "(folder?: string): string[] - The names of the folders in a folder of the game (\"~/\", the game "
     "folder, by default), sorted, without names starting with a full stop. Fails with \"Invalid path: "
     "'...'\"."},
    {"GetFileList", 0, GetFileList, kMinimumArity,
     "(folder?: string): string[] - The names of the files in a folder of the game (\"save\" by default; "
     "there the save files open now count too). Fails with \"Invalid path: '...'\"."},
};

const ScriptModule kFolderModule(kFunctions);

}  // namespace

// The table becomes known to the script interface only through this call, which
// RegisterDataScripts makes along with the other data modules.
void RegisterFolderScript() { RegisterScriptModule(&kFolderModule); }
