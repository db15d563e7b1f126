/*
 * Turns the program's arguments into the games or texts to run. RunCommandLine first scans the
 * games and loads the system objects, then walks the arguments: some options act at once, while
 * packages and manifests are only remembered and run after the walk. The helpers change the
 * working directory around a run and change it back afterwards, because later lookups are relative
 * to it.
 */
#include "engine/startup/command_line.h"

#include "engine/platform/directories.h"
#include "engine/platform/program_exit.h"
#include "engine/platform/version.h"
#include "engine/services/developer_session.h"
#include "engine/startup/game_hooks.h"
#include "engine/startup/game_list.h"
#include "engine/startup/game_stack.h"
#include "engine/startup/system_objects.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char* const kHelpLines[] = {
    "engine -benchmark",
    "engine -game \"game_folder\"",
    "engine -game \"game_folder\" -parameters=\"...\"",
    "engine -package \"game_package.gpk\"",
    "engine -gdf \"talvekgame_with_path.gdf\"",
    "engine -game \"game_folder\" -dev",
    "engine -version",
    "engine -help",
};

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    // Also keeps the subtraction below from wrapping around when text is the shorter one.
    if (text.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        // Compares from the tail: in "Quest.GDF" the ending ".gdf" is held against index 5
        // onwards. The cast to unsigned char is needed because tolower is undefined for negative
        // values.
        unsigned char a = static_cast<unsigned char>(text[text.size() - ending.size() + i]);
        unsigned char b = static_cast<unsigned char>(ending[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

// The argument after the first "-parameters" among all arguments but the
// last, or "".
std::string FindParameters(int argc, char** argv) {
    for (int i = 1; i < argc - 1; ++i) {
        if (std::string(argv[i]) == "-parameters") return argv[i + 1];
    }
    return "";
}

void EnterGamesOrFail() {
    // Relative to the working directory; a caller that gets past this must call LeaveDirectory
    // after its game.
    if (!EnterDirectory("games")) FatalError("Could not enter 'games' directory");
}

void RunPackage(const std::string& path) {
    size_t separator = path.find_last_of('/');
    // A backslash separates only when the path has no slash: "dl/quest.gpk" and "dl\quest.gpk"
    // both give "quest.gpk".
    if (separator == std::string::npos) separator = path.find_last_of('\\');
    std::string leaf = separator == std::string::npos ? path : path.substr(separator + 1);

    // Opened before the directory changes below, since a relative path would no longer lead to the
    // package after them.
    std::unique_ptr<IFileSystem> package = game_hooks::OpenPackage(path);
    if (!package) FatalError("Could not open package '" + path + "'");
    // The game's own files land in packages/<file name>; a failure here only
    // changes where they go.
    mkdir("packages", 0777);
    bool in_packages = EnterDirectory("packages");
    mkdir(leaf.c_str(), 0777);
    bool in_leaf = EnterDirectory(leaf);
    RunPackageGame(*package);
    // Only directories that were really entered are left again, innermost first.
    if (in_leaf) LeaveDirectory();
    if (in_packages) LeaveDirectory();
}

// A manifest path names its game folder (the folder that holds it) and that
// folder's parent. With fewer than two separators the folder is taken from
// the working directory.
void SplitManifestPath(const std::string& manifest, std::string* parent, std::string* folder) {
    size_t last = manifest.find_last_of("/\\");
    // "games/quest/game.gdf" gives the folder path "games/quest", split below into parent "games"
    // and folder "quest". A bare "game.gdf" gives ".", which has no parent to split off yet.
    std::string folder_path = last == std::string::npos ? "." : manifest.substr(0, last);
    if (last == 0) folder_path = "/";
    if (folder_path.find_first_of("/\\") == std::string::npos) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::current_path(error) / folder_path;
        // From /opt/engine, "quest/game.gdf" becomes "/opt/engine/quest". For "." normalizing
        // leaves "/opt/engine/", and the trailing slash must go or the folder name would come out
        // empty.
        folder_path = absolute.lexically_normal().string();
        while (folder_path.size() > 1 && folder_path.back() == '/') folder_path.pop_back();
    }
    size_t split = folder_path.find_last_of("/\\");
    *parent = split == 0 ? "/" : folder_path.substr(0, split);
    *folder = folder_path.substr(split + 1);
}

void RunManifest(const std::string& manifest, const std::string& parameters) {
    std::string parent, folder;
    SplitManifestPath(manifest, &parent, &folder);
    if (!EnterDirectory(parent)) FatalError("Could not enter 'games' directory");
    RunGames(folder, parameters);
    LeaveDirectory();
}

void RunDefaultGame() {
    const std::vector<GameEntry>& games = GetGameList();
    // Only a single installed game starts directly. With none or several, "startup" runs from the
    // current directory, not from games.
    if (games.size() == 1) {
        EnterGamesOrFail();
        RunGames(games[0].directory, "");
        LeaveDirectory();
    } else {
        RunGames("startup", "");
    }
}

}  // namespace

void RunCommandLine(int argc, char** argv) {
    ScanGames();
    LoadSystemObjects();

    // "-dev" anywhere on the line holds for every game it runs.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-dev") StartDeveloperMode();

    // Stays true while nothing has been run or printed; "-dev" alone therefore still leads to the
    // default game.
    bool go_on = true;
    int package_index = -1;
    int manifest_index = -1;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::string argument = argv[i];
            // The index is not moved past a value, so the value of an option is itself looked at
            // in the next round.
            bool has_value = i + 1 < argc;
            if (argument == "-benchmark") {
                game_hooks::RunBenchmark();
                go_on = false;
            } else if (argument == "-game" && has_value) {
                std::string parameters = FindParameters(argc, argv);
                EnterGamesOrFail();
                RunGames(argv[i + 1], parameters);
                LeaveDirectory();
                go_on = false;
            } else if (argument == "-gdf" && has_value) {
                if (!EndsWithNoCase(argv[i + 1], ".gdf")) FatalError("file needs to be '.gdf'");
                // Only the index is kept, so the last "-gdf" wins and its game starts after the
                // whole line has been read.
                manifest_index = i + 1;
            } else if (argument == "-package" && has_value) {
                package_index = i + 1;
            } else if (argument == "-version") {
                std::printf("talvek engine %s [%s]\n", kEngineVersion, GetBuildDate());
                go_on = false;
                break;
            } else if (argument == "-help") {
                for (const char* line : kHelpLines) std::printf("%s\n", line);
                go_on = false;
                break;
            } else if (i == 1) {
                // Only the first argument may be a bare file name, as when a file is opened with
                // the program.
                if (EndsWithNoCase(argument, ".gpk")) package_index = 1;
                if (EndsWithNoCase(argument, ".gdf")) manifest_index = 1;
            }
        }

        // A package named before "-version" or "-help" still runs, since break only ends the loop.
        // With both a package and a manifest, the package goes first.
        if (package_index >= 0) {
            RunPackage(argv[package_index]);
            go_on = false;
        }
        if (manifest_index >= 0) {
            RunManifest(argv[manifest_index], FindParameters(argc, argv));
            return;
        }
        if (!go_on) return;
    }
    RunDefaultGame();
}
