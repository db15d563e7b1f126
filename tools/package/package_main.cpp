// talvek-package: packs a game folder into a package archive the engine runs
// with -package, lists an archive and unpacks one again.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/file_system.h"
#include "engine/storage/package_archive.h"
#include "engine/storage/package_file.h"
#include "tools/common/tool_files.h"
#include "tools/package/package_writer.h"

namespace {

const char kTool[] = "talvek-package";

const char kHelp[] =
    "usage: talvek-package FOLDER ARCHIVE.gpk     pack a game folder (the one holding game.gdf)\n"
    "       talvek-package --list ARCHIVE.gpk     list the entries: uncompressed size, name\n"
    "       talvek-package --extract ARCHIVE.gpk FOLDER\n"
    "                                             unpack every entry below FOLDER\n"
    "       talvek-package --help\n"
    "Files and folders whose names start with a full stop are not packed.\n";

int Pack(const std::string& folder, const std::string& archive_path) {
    std::string error;
    std::vector<PackageSource> entries;
    if (!CollectGameFolder(folder, &entries, &error)) return ToolFailure(kTool, error);
    if (entries.empty()) return ToolFailure(kTool, "'" + folder + "' holds no files");
    if (!std::filesystem::exists(std::filesystem::path(folder) / "game.gdf"))
        return ToolFailure(kTool, "'" + folder + "' has no game.gdf: the engine would not run the package");
    std::string archive;
    if (!BuildPackage(entries, &archive, &error) || !WriteWholeFile(archive_path, archive, &error))
        return ToolFailure(kTool, error);
    std::printf("%s: %zu entries\n", archive_path.c_str(), entries.size());
    return 0;
}

bool OpenDirectory(const PackageArchive& archive, const std::string& path, std::vector<PackageEntry>* entries,
                   std::string* error) {
    if (!archive.IsOpen()) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    if (!ReadPackageDirectory(archive, entries, error)) {
        *error = "'" + path + "': " + *error;
        return false;
    }
    return true;
}

int List(const std::string& path) {
    PackageArchive archive(path);
    std::vector<PackageEntry> entries;
    std::string error;
    if (!OpenDirectory(archive, path, &entries, &error)) return ToolFailure(kTool, error);
    for (const PackageEntry& entry : entries) std::printf("%10u  %s\n", entry.uncompressed_size, entry.name.c_str());
    return 0;
}

// An entry name as a path below the target folder: "\" separates folders
// too; absolute names and ".." steps are refused, since an archive from
// elsewhere must not write outside the folder it is unpacked into.
bool SafeRelativePath(const std::string& name, std::filesystem::path* out) {
    std::string text = name;
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] == '/') return false;
    std::filesystem::path path;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string step = text.substr(start, end - start);
        if (step == "..") return false;
        if (!step.empty() && step != ".") path /= step;
        start = end + 1;
    }
    if (path.empty()) return false;
    *out = path;
    return true;
}

int Extract(const std::string& path, const std::string& folder) {
    PackageArchive archive(path);
    std::vector<PackageEntry> entries;
    std::string error;
    if (!OpenDirectory(archive, path, &entries, &error)) return ToolFailure(kTool, error);
    for (const PackageEntry& entry : entries) {
        std::filesystem::path relative;
        if (!SafeRelativePath(entry.name, &relative))
            return ToolFailure(kTool, "'" + path + "': entry name '" + entry.name + "' leaves the folder");
        // Entries are read from the archive itself, never from plain files
        // of the same name in the working folder.
        std::unique_ptr<IFile> file(new CPackageFile(archive, entry));
        std::string bytes(entry.uncompressed_size, '\0');
        if (file == nullptr || (entry.uncompressed_size > 0 &&
                                file->Read(&bytes[0], static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())))
            return ToolFailure(kTool, "'" + path + "': entry '" + entry.name + "' is damaged");
        std::filesystem::path target = std::filesystem::path(folder) / relative;
        std::error_code failure;
        std::filesystem::create_directories(target.parent_path(), failure);
        if (failure) return ToolFailure(kTool, "cannot make '" + target.parent_path().string() + "': " + failure.message());
        if (!WriteWholeFile(target.string(), bytes, &error)) return ToolFailure(kTool, error);
    }
    std::printf("%s: %zu entries\n", folder.c_str(), entries.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() == 3 && args[0] == "--extract") return Extract(args[1], args[2]);
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return Pack(args[0], args[1]);
    std::fputs(kHelp, stderr);
    return 2;
}
