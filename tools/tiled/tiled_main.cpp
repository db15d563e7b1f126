// talvek-map: imports Tiled maps into maps of ours and exports maps to
// Tiled's JSON format, so that they can be edited in Tiled.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/default_file_system.h"
#include "tools/common/tool_files.h"
#include "tools/tiled/tiled_export.h"
#include "tools/tiled/tiled_import.h"

namespace fs = std::filesystem;

namespace {

const char kTool[] = "talvek-map";

const char kHelp[] =
    "usage: talvek-map import MAP.tmj|MAP.tmx [-o OUT.rmp] [--fps N] [--strict] [--verbose]\n"
    "           writes OUT.rmp (default: MAP.rmp) and its tileset OUT.rts beside it\n"
    "       talvek-map export MAP.rmp [-o OUT.tmj] [--fps N]\n"
    "           writes OUT.tmj (default: MAP.tmj), OUT.tsj and OUT.png\n"
    "  --fps N    world updates a second the map runs at, for animation delays (default 60)\n"
    "  --strict   refuse what would be skipped with a warning (unknown properties, objects\n"
    "             of other types, tile and text objects, image layers)\n"
    "  --verbose  list the editor-only data left out (wangsets, terrains, probabilities, ...)\n"
    "Tiled properties read (by what they hold, whatever their type):\n"
    "  map:     tileset, music, start_x, start_y, start_layer (number or name),\n"
    "           start_direction (north ... northwest, or 0-7), repeat, on_enter, on_leave,\n"
    "           on_leave_north, on_leave_east, on_leave_south, on_leave_west\n"
    "  layer:   parallax, parallax_x, parallax_y, scroll_x, scroll_y, reflective, hidden\n"
    "  tile:    name, tile_flag, animated, next_tile, delay (plus Tiled animations and collision shapes)\n"
    "  objects: person (spriteset, on_create, on_destroy, on_activate_touch, on_activate_talk,\n"
    "           command_generator), trigger (script), zone (script, reactivation_steps), obstruction\n";

struct Options {
    std::string command, input, output;
    int fps = 60;
    bool strict = false, verbose = false;
};

// Builds the summary line that both commands print last, once their output has been written.
std::string Counts(const std::string& path, const CMap& map) {
    return path + ": " + std::to_string(map.GetNumLayers()) + " layers, " + std::to_string(map.tileset.GetNumTiles()) + " tiles";
}

int Import(const Options& options) {
    std::string output = options.output;
    // With no -o the result lands beside the input: maps/town.tmx becomes maps/town.rmp.
    if (output.empty()) output = fs::path(options.input).replace_extension(".rmp").string();
    // The stem handed to the importer is taken from the output path, not the input, so "-o
    // out/harbor.rmp" passes "harbor".
    TiledImportOptions import;
    import.fps = options.fps;
    import.strict = options.strict;
    import.tileset_stem = fs::path(output).stem().string();
    CMap map;
    TiledImportReport report;
    std::string error;
    if (!ImportTiledMap(options.input, import, &map, &report, &error)) return ToolFailure(kTool, error);
    // Warnings go to stderr, while the dropped list and the final summary go to stdout, so
    // redirecting one leaves the other readable.
    for (const std::string& warning : report.warnings) std::fprintf(stderr, "%s: warning: %s\n", kTool, warning.c_str());
    if (options.verbose)
        for (const std::string& dropped : report.dropped) std::printf("dropped %s\n", dropped.c_str());
    DefaultFileSystem& host = GetHostFileSystem();
    if (!map.tileset_name.empty()) {
        // tileset_name is taken relative to the map's own folder: out/town.rmp with town.rts gives
        // out/town.rts.
        const std::string tileset_path = (fs::path(output).parent_path() / map.tileset_name).string();
        // The error code overload keeps create_directories from throwing, for example on the empty
        // parent of a bare file name. The result of Save below decides whether the import goes on.
        std::error_code ignored;
        fs::create_directories(fs::path(tileset_path).parent_path(), ignored);
        // The tileset is written before the map, so when this fails no new map is left behind
        // naming a tileset that was not saved.
        if (!map.tileset.Save(host, tileset_path.c_str())) return ToolFailure(kTool, "cannot write '" + tileset_path + "'");
    }
    if (!map.Save(host, output.c_str())) return ToolFailure(kTool, "cannot write '" + output + "'");
    std::printf("%s\n", Counts(output, map).c_str());
    return 0;
}

int Export(const Options& options) {
    CMap map;
    // Checked ahead of Load so that a missing file or a directory gets its own message, apart from
    // a file whose contents are refused.
    if (!fs::is_regular_file(options.input)) return ToolFailure(kTool, "cannot open '" + options.input + "'");
    if (!map.Load(GetHostFileSystem(), options.input.c_str()))
        return ToolFailure(kTool, "'" + options.input + "' is not a map this tool can read");
    std::string output = options.output;
    // As in Import, the default output stays beside the input: maps/town.rmp becomes
    // maps/town.tmj.
    if (output.empty()) output = fs::path(options.input).replace_extension(".tmj").string();
    std::string error;
    if (!ExportTiledMap(map, output, options.fps, &error)) return ToolFailure(kTool, error);
    std::printf("%s\n", Counts(output, map).c_str());
    return 0;
}

// Declared here so that main can call it; the definition below main reopens the same unnamed
// namespace and so defines this very function.
int Run(const std::vector<std::string>& args);

}  // namespace

int main(int argc, char** argv) {
    // Comes before Run, and so before any output file is written.
    IgnoreFileSizeSignal();
    // The JSON library reports a document it cannot take apart by throwing;
    // whatever slips past the checks ends as a message, never an abort.
    try {
        // The program's own name is left out, which makes args[0] the command. Run's result
        // becomes the exit status.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& failure) {
        return ToolFailure(kTool, std::string("a Tiled file holds something unexpected: ") + failure.what());
    }
}

namespace {

int Run(const std::vector<std::string>& args) {
    // Help that was asked for goes to stdout with status 0, and only when it is the sole argument.
    // The same text after a usage error goes to stderr with status 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    Options options;
    // The emptiness test must come first, since args[0] does not exist when no arguments were
    // given.
    bool ok = !args.empty() && (args[0] == "import" || args[0] == "export");
    if (ok) options.command = args[0];
    // Options may come before or after the input.
    for (size_t i = 1; ok && i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option standing last has no value to take, so it fails this test and falls through to
        // the usage error instead of reading past the end.
        if (arg == "-o" && i + 1 < args.size()) {
            options.output = args[++i];
        } else if (arg == "--fps" && i + 1 < args.size()) {
            // A bad number returns at once with its own message rather than the whole help. By
            // then i has moved on to the value, so args[i] in the message is what the user typed.
            if (!ParseIntInRange(args[++i], 1, 1000, &options.fps))
                return ToolFailure(kTool, "--fps takes a whole number from 1 to 1000, not '" + args[i] + "'");
        } else if (arg == "--strict" && options.command == "import") {
            // Accepted for import only; with export the same word reaches the final else and is a
            // usage error.
            options.strict = true;
        } else if (arg == "--verbose" && options.command == "import") {
            options.verbose = true;
        } else if (options.input.empty() && (arg.empty() || arg[0] != '-')) {
            // Only the first name is taken, so a second one is a usage error. An empty argument
            // gets here without arg[0] being looked at, and leaves input empty for the check after
            // the loop.
            options.input = arg;
        } else {
            ok = false;
        }
    }
    ok = ok && !options.input.empty();
    if (!ok) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    // The command can only be one of the two here, because anything else has already cleared ok.
    return options.command == "import" ? Import(options) : Export(options);
}

}  // namespace
