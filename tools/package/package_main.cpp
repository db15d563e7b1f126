// talvek-package: packs a game folder into a package archive the engine runs
// with -package, lists an archive and unpacks one again.

#include <algorithm>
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

// Passed to ToolFailure by Pack, List and Extract. The usage error for --include-saves in main
// spells the name out by itself, and so does kHelp, so a new name has to be changed in all three
// places.
const char kTool[] = "talvek-package";

// Goes to standard output with exit code 0 when asked for, and to standard error with exit code 2
// when no command line form matches. The last paragraph restates rules that CollectGameFolder
// applies, so the two have to change together.
const char kHelp[] =
    "usage: talvek-package [--include-saves] FOLDER ARCHIVE.gpk\n"
    "                                             pack a game folder (the one holding game.gdf)\n"
    "       talvek-package --list ARCHIVE.gpk     list the entries: uncompressed size, name\n"
    "       talvek-package --extract ARCHIVE.gpk FOLDER\n"
    "                                             unpack every entry below FOLDER\n"
    "       talvek-package --help\n"
    "Files and folders whose names start with a full stop are not packed, nor the\n"
    "game's save/ and logs/ folders (what playing it wrote) unless --include-saves\n"
    "is given.\n";

// Works wholly in memory up to the last step: the contents of all packed files, then the finished
// archive as one string. WriteWholeFile is reached only after the collecting, both folder checks
// and BuildPackage have succeeded, so a refused folder does not touch archive_path.
int Pack(const std::string& folder, const std::string& archive_path, bool include_saves) {
    std::string error;
    std::vector<PackageSource> entries;
    PackageSelection selection;
    selection.include_saves = include_saves;
    if (!CollectGameFolder(folder, &selection, &entries, &error)) return ToolFailure(kTool, error);
    if (entries.empty()) return ToolFailure(kTool, "'" + folder + "' holds no files");
    // Looked up on disk directly in folder, not among the collected entries, so a game.gdf one
    // level further down does not count.
    if (!std::filesystem::exists(std::filesystem::path(folder) / "game.gdf"))
        return ToolFailure(kTool, "'" + folder + "' has no game.gdf: the engine would not run the package");
    std::string archive;
    // The || runs the writing only when the building succeeded. Whichever of the two fails leaves
    // its reason in error, so one return serves both.
    if (!BuildPackage(entries, &archive, &error) || !WriteWholeFile(archive_path, archive, &error))
        return ToolFailure(kTool, error);
    std::printf("%s: %zu entries\n", archive_path.c_str(), entries.size());
    // left_out stays empty when the saves were asked for or the game has no such folders, and then
    // nothing more is printed.
    for (const auto& [name, count] : selection.left_out)
        std::printf("left out %s/ (%zu files); --include-saves packs it\n", name.c_str(), count);
    return 0;
}

// IsOpen is asked first, so that a file that cannot be opened gets its own message instead of a
// complaint about its directory. The directory reader's reason does not name the archive here, so
// the path is put in front of it.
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
    // Ten columns fit the largest 32-bit size, 4294967295, so the names line up. PrintableName
    // keeps one entry on one line: a line feed inside a name is shown as \x0a.
    for (const PackageEntry& entry : entries) std::printf("%10u  %s\n", entry.uncompressed_size, PrintableName(entry.name).c_str());
    return 0;
}

// The count is printed only after full success. When an entry fails part of the way through, the
// files unpacked before it stay in the folder.
int Extract(const std::string& path, const std::string& folder) {
    size_t count = 0;
    std::string error;
    if (!ExtractPackage(path, folder, &count, &error)) return ToolFailure(kTool, error);
    std::printf("%s: %zu entries\n", folder.c_str(), count);
    return 0;
}

}  // namespace

// The forms are told apart by the number of arguments and the first one. --list or --extract with
// the wrong number of paths matches neither line, fails the test for leading dashes further down
// as well, and ends at the help text.
int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() == 3 && args[0] == "--extract") return Extract(args[1], args[2]);
    // --include-saves goes with packing, before or after the two paths.
    const auto option = std::find(args.begin(), args.end(), "--include-saves");
    // Noted before the erase, which makes the iterator invalid. Only the first --include-saves is
    // taken out; a second one stays in args and keeps the packing form from matching.
    const bool include_saves = option != args.end();
    if (include_saves) args.erase(option);
    // rfind with position 0 can match only at the very start, so this asks that neither path
    // begins with "--". A mistyped option such as "--lst a.gpk" thus gets the help instead of
    // being packed as a folder; a folder really named that way can be given as "./--lst".
    if (args.size() == 2 && args[0].rfind("--", 0) != 0 && args[1].rfind("--", 0) != 0)
        return Pack(args[0], args[1], include_saves);
    // Reached for example by "--list a.gpk --include-saves": three arguments do not match the list
    // form, and once the option is erased the first of the remaining two still starts with "--".
    if (include_saves) {
        std::fputs("talvek-package: --include-saves goes with packing a FOLDER into an ARCHIVE.gpk\n", stderr);
        return 2;
    }
    std::fputs(kHelp, stderr);
    return 2;
}
