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

// Turns one command line into a single conversion, between Tiled's map formats and the .rmp format
// in either direction. Arguments go from main to Run, which picks Import or Export, and the int
// that comes back through the same chain is the process exit status. Each direction builds its own
// local CMap, fills it from the input and writes it out, so the two share nothing but the constant
// text here.
const char kTool[] = "talvek-map";

const char kHelp[] =
    "usage: talvek-map import MAP.tmj|MAP.tmx [-o OUT.rmp]\n"
    "           writes OUT.rmp (default: MAP.rmp) and its tileset beside it\n"
    "       talvek-map export MAP.rmp [-o OUT.tmj]\n"
    "           writes OUT.tmj (default: MAP.tmj), OUT.tsj and OUT.png\n"
    "Tiled properties read (anything else is refused by name):\n"
    "  map:     tileset, music, start_x, start_y, start_layer, start_direction, repeat,\n"
    "           on_enter, on_leave, on_leave_north, on_leave_east, on_leave_south, on_leave_west\n"
    "  layer:   parallax, parallax_x, parallax_y, scroll_x, scroll_y, reflective, hidden\n"
    "  tile:    name, tile_flag, animated, next_tile, delay (plus Tiled animations and collision shapes)\n"
    "  objects: person (spriteset, on_create, on_destroy, on_activate_touch, on_activate_talk,\n"
    "           command_generator), trigger (script), zone (script, reactivation_steps), obstruction\n";

// An empty output means no -o was given, so the name comes from the input: maps/town.tmj becomes
// maps/town.rmp.
int Import(const std::string& input, std::string output) {
    CMap map;
    std::string error;
    if (!ImportTiledMap(input, &map, &error)) return ToolFailure(kTool, error);
    if (output.empty()) output = fs::path(input).replace_extension(".rmp").string();
    DefaultFileSystem& host = GetHostFileSystem();
    if (!map.tileset_name.empty()) {
        // The tileset name is resolved against the output's folder, not the input's: out/town.rmp
        // with tileset town.rts gives out/town.rts.
        const std::string tileset_path = (fs::path(output).parent_path() / map.tileset_name).string();
        std::error_code ignored;
        // The error is dropped because a folder that could not be made shows up as a failed Save
        // next. A bare file name has an empty parent path, which must not stop the import either.
        fs::create_directories(fs::path(tileset_path).parent_path(), ignored);
        if (!map.tileset.Save(host, tileset_path.c_str())) return ToolFailure(kTool, "cannot write '" + tileset_path + "'");
    }
    // Saved after the tileset, so a failed tileset write returns before the map file is touched.
    if (!map.Save(host, output.c_str())) return ToolFailure(kTool, "cannot write '" + output + "'");
    std::printf("%s: %d layers, %d tiles\n", output.c_str(), map.GetNumLayers(), map.tileset.GetNumTiles());
    return 0;
}

int Export(const std::string& input, std::string output) {
    CMap map;
    // Checked apart from Load so that a missing file or a directory gets a different message from
    // a file in the wrong format.
    if (!fs::is_regular_file(input)) return ToolFailure(kTool, "cannot open '" + input + "'");
    if (!map.Load(GetHostFileSystem(), input.c_str())) return ToolFailure(kTool, "'" + input + "' is not a map this tool can read");
    if (output.empty()) output = fs::path(input).replace_extension(".tmj").string();
    std::string error;
    if (!ExportTiledMap(map, output, &error)) return ToolFailure(kTool, error);
    std::printf("%s\n", output.c_str());
    return 0;
}

// Declared ahead because main calls it; the definition below reopens the same unnamed namespace.
int Run(const std::vector<std::string>& args);

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    // The JSON library reports a document it cannot take apart by throwing;
    // whatever slips past the checks ends as a message, never an abort.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& failure) {
        return ToolFailure(kTool, std::string("a Tiled file holds something unexpected: ") + failure.what());
    }
}

namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::string output;
    // Stays empty unless there are exactly four arguments with -o third, so three arguments, or -o
    // with an empty name, end at the usage text and status 2.
    if (args.size() == 4 && args[2] == "-o") output = args[3];
    // The size test comes first, so args[0] is not read when there are no arguments.
    if ((args.size() == 2 || !output.empty()) && args[0] == "import") return Import(args[1], output);
    if ((args.size() == 2 || !output.empty()) && args[0] == "export") return Export(args[1], output);
    std::fputs(kHelp, stderr);
    return 2;
}

}  // namespace
