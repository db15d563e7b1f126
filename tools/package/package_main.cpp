// talvek-package: packs a game folder into a package archive the engine runs
// with -package, lists an archive and unpacks one again.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/file_system.h"
#include "engine/storage/package_archive.h"
#include "tools/common/tool_files.h"
#include "tools/package/package_extract.h"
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
    // A folder holding nothing but names that start with a full stop also ends here, since those
    // are skipped while collecting.
    if (entries.empty()) return ToolFailure(kTool, "'" + folder + "' holds no files");
    if (!std::filesystem::exists(std::filesystem::path(folder) / "game.gdf"))
        return ToolFailure(kTool, "'" + folder + "' has no game.gdf: the engine would not run the package");
    std::string archive;
    // The package is built in memory first, and the || stops at a failed build, so the archive
    // path is not written unless BuildPackage succeeded.
    if (!BuildPackage(entries, &archive, &error) || !WriteWholeFile(archive_path, archive, &error))
        return ToolFailure(kTool, error);
    std::printf("%s: %zu entries\n", archive_path.c_str(), entries.size());
    return 0;
}

// Joins the open check and the directory read, and puts the path in front of either reason so the
// message names the archive. The caller keeps the archive object.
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
    // Ten columns fit the largest 32-bit size, 4294967295, so the names line up. The sizes are
    // those recorded in the directory; no entry is inflated here to confirm them.
    for (const PackageEntry& entry : entries) std::printf("%10u  %s\n", entry.uncompressed_size, entry.name.c_str());
    return 0;
}

int Extract(const std::string& path, const std::string& folder) {
    size_t count = 0;
    std::string error;
    // On failure only the reason is shown: files written before it stay in the folder, and count
    // is not printed.
    if (!ExtractPackage(path, folder, &count, &error)) return ToolFailure(kTool, error);
    std::printf("%s: %zu entries\n", folder.c_str(), count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Each mode demands its exact number of arguments, so --extract without a folder drops through
    // to the usage text and status 2.
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() == 3 && args[0] == "--extract") return Extract(args[1], args[2]);
    // Packing has no option of its own, so a first argument starting with "--" is refused here;
    // otherwise a mistyped option such as --lst would be taken for a folder. A folder really named
    // that way can be given as ./--name.
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return Pack(args[0], args[1]);
    std::fputs(kHelp, stderr);
    return 2;
}
