// talvek-spriteset: makes a spriteset (.rss) from a PNG sprite sheet, and a
// sheet with its manifest from a spriteset.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/image_file.h"
#include "engine/storage/default_file_system.h"
#include "tools/common/tool_files.h"
#include "tools/spriteset/sprite_sheet.h"

namespace {

const char kTool[] = "talvek-spriteset";

// Goes to stdout when asked for and to stderr after a usage mistake. The defaults it states are
// set in main and must be changed together with it.
const char kHelp[] =
    "usage: talvek-spriteset SHEET.png --frame WxH --directions NAME,NAME,... [options]\n"
    "       talvek-spriteset SHEET.png --manifest SHEET.txt [-o OUT.rss]\n"
    "       talvek-spriteset --export IN.rss [-o SHEET.png]\n"
    "A sheet holds one row of WxH cells per direction, one cell per frame; identical\n"
    "cells share one image.\n"
    "  --frames N       frames per direction (default: the row's cells up to its last\n"
    "                   one that is not wholly transparent)\n"
    "  --delay D        world updates each frame shows (default 8)\n"
    "  --base X1,Y1,X2,Y2  the obstructing rectangle (default: the whole frame)\n"
    "  -o OUT           the file to write (default: beside the input, .rss or .png)\n"
    "--export writes the sheet and its manifest (the same name with .txt).\n";

// Empty parts are kept, so "a,,b" gives three parts and an empty text gives one empty part.
// Callers use this to notice a missing name or corner.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // The last part has no separator after it, so npos is passed on to take the rest. After a
        // trailing separator start equals the text's length, which substr allows, and the part is
        // empty.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Existence is tested separately so that a wrong path and an unreadable picture get different
// messages.
bool LoadSheet(const std::string& path, CSurface* sheet, std::string* error) {
    if (!std::filesystem::exists(path)) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    if (!ReadImageFile(GetHostFileSystem(), path, sheet) || !sheet->IsValid()) {
        *error = "'" + path + "' is not an image this tool can read";
        return false;
    }
    return true;
}

// Cells of a row from the left up to the last one that is not wholly
// transparent (at least one).
int UsedColumns(const CSurface& sheet, int row, int width, int height) {
    // Starting at 1 gives even a wholly transparent row one frame. A clear cell between drawn ones
    // counts too: drawn, clear, drawn, clear gives 3. The row must lie inside the sheet, which
    // main checks before calling.
    int used = 1;
    for (int column = 0; column < sheet.GetWidth() / width; ++column)
        for (int y = row * height; y < (row + 1) * height; ++y)
            for (int x = column * width; x < (column + 1) * width; ++x)
                if (sheet.GetPixel(x, y).alpha != 0) used = column + 1;
    return used;
}

// Only the last extension changes, so hero.v2.png becomes hero.v2.rss; a name without one gets it
// added.
std::string ReplaceExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

// The map engine turns persons only to these directions (walking, facing,
// talking); a spriteset direction of another name shows only when a script
// sets it with SetPersonDirection.
const char* const kChosenDirections[] = {"north", "northeast", "east", "southeast",
                                         "south", "southwest", "west", "northwest"};

// Names are compared exactly, so "North" is warned about as well. This only prints; the spriteset
// is still written and the exit status is unaffected.
void WarnAboutUnchosenDirections(const SheetLayout& layout) {
    for (const SheetDirection& direction : layout.directions) {
        if (std::find(std::begin(kChosenDirections), std::end(kChosenDirections), direction.name) !=
            std::end(kChosenDirections))
            continue;
        std::fprintf(stderr,
                     "%s: warning: the map engine never turns a person to '%s'; it chooses north, northeast, east, "
                     "southeast, south, southwest, west and northwest (a script can still show '%s' with "
                     "SetPersonDirection)\n",
                     kTool, direction.name.c_str(), direction.name.c_str());
    }
}

// Writes two files, the sheet first, so if the manifest fails the new sheet is already on disk.
int Export(const std::string& input, std::string output) {
    CSpriteset spriteset;
    if (!std::filesystem::exists(input)) return ToolFailure(kTool, "cannot open '" + input + "'");
    if (!spriteset.Load(GetHostFileSystem(), input.c_str()))
        return ToolFailure(kTool, "'" + input + "' is not a spriteset this tool can read");
    CSurface sheet;
    SheetLayout layout;
    std::string error;
    if (!SheetFromSpriteset(spriteset, &sheet, &layout, &error)) return ToolFailure(kTool, "'" + input + "': " + error);
    if (output.empty()) output = ReplaceExtension(input, ".png");
    // Derived from the output rather than the input, so that the pair stays together: -o
    // art/hero.png puts the manifest in art/hero.txt.
    std::string manifest = ReplaceExtension(output, ".txt");
    if (!WriteImageFile(sheet, output)) return ToolFailure(kTool, "cannot write '" + output + "'");
    if (!WriteWholeFile(manifest, WriteManifest(layout), &error)) return ToolFailure(kTool, error);
    std::printf("%s, %s\n", output.c_str(), manifest.c_str());
    return 0;
}

}  // namespace

// Reads the options, then either exports or loads the sheet, completes a layout from the manifest
// or the options, builds the spriteset and saves it. Usage mistakes such as an unknown option
// return 2; other failures return what ToolFailure gives.
int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::string input, output, manifest_path, frame, directions, base, error;
    // A frames value of 0 means the option was not given, which works because --frames itself
    // takes no less than 1.
    int frames = 0, delay = 8;
    bool exporting = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that lacks its value matches none of the branches for it and ends in the usage
        // message. A value is taken as it stands, even if it begins with a dash.
        bool has_value = i + 1 < args.size();
        if (arg == "--export" && has_value) {
            exporting = true;
            input = args[++i];
        } else if (arg == "-o" && has_value) {
            output = args[++i];
        } else if (arg == "--manifest" && has_value) {
            manifest_path = args[++i];
        } else if (arg == "--frame" && has_value) {
            frame = args[++i];
        } else if (arg == "--directions" && has_value) {
            directions = args[++i];
        } else if (arg == "--base" && has_value) {
            base = args[++i];
        } else if (arg == "--frames" && has_value) {
            if (!ParseIntInRange(args[++i], 1, 65535, &frames)) return ToolFailure(kTool, "--frames takes 1 to 65535");
        } else if (arg == "--delay" && has_value) {
            if (!ParseIntInRange(args[++i], 0, 65535, &delay)) return ToolFailure(kTool, "--delay takes 0 to 65535");
        } else if (arg.rfind("-", 0) != 0 && input.empty()) {
            // Only the first bare word is the input; a second one is a usage mistake.
            input = arg;
        } else {
            std::fputs(kHelp, stderr);
            return 2;
        }
    }
    if (exporting) return Export(input, output);
    // The first thing missing is named, and nullptr means nothing is. A manifest supplies frame
    // size and directions itself, so those options are not asked for, and the layout options are
    // not used if given beside it.
    const char* missing = input.empty()                                  ? "name the sprite sheet (SHEET.png)"
                          : !manifest_path.empty()                         ? nullptr
                          : frame.empty() && directions.empty()            ? "give --frame WxH and --directions NAME,... (or --manifest)"
                          : frame.empty()                                  ? "--frame WxH is missing"
                          : directions.empty()                             ? "--directions NAME,NAME,... is missing"
                                                                           : nullptr;
    if (missing) {
        std::fprintf(stderr, "%s: %s\n", kTool, missing);
        std::fputs(kHelp, stderr);
        return 2;
    }

    CSurface sheet;
    // The sheet is loaded before the layout is made, because counting a row's frames needs its
    // pixels.
    if (!LoadSheet(input, &sheet, &error)) return ToolFailure(kTool, error);
    SheetLayout layout;
    if (!manifest_path.empty()) {
        std::string text;
        if (!ReadWholeFile(manifest_path, &text, &error)) return ToolFailure(kTool, error);
        if (!ReadManifest(text, &layout, &error)) return ToolFailure(kTool, "'" + manifest_path + "', " + error);
    } else {
        // Passing the option through the manifest reader applies the same format and limits to
        // both. The reader's own message is replaced, since its line number would mean nothing
        // here.
        std::string manifest = "frame " + frame + "\n";
        if (!ReadManifest(manifest, &layout, &error)) return ToolFailure(kTool, "--frame " + frame + ": the size must be WIDTHxHEIGHT, 1 to 4096 each");
        if (!base.empty()) {
            std::vector<std::string> corners = Split(base, ',');
            int values[4] = {};
            // The count is tested before corners[i] is read, so a list that is too short is not
            // read past its end.
            for (size_t i = 0; i < 4; ++i)
                if (corners.size() != 4 || !ParseIntInRange(corners[i], 0, 65535, &values[i]))
                    return ToolFailure(kTool, "--base takes X1,Y1,X2,Y2");
            layout.has_base = true;
            layout.base = SpriteBase{values[0], values[1], values[2], values[3]};
        }
        std::vector<std::string> names = Split(directions, ',');
        for (size_t row = 0; row < names.size(); ++row) {
            if (names[row].empty()) return ToolFailure(kTool, "--directions has an empty name");
            int count = frames;
            // Counting is tried only when the cells fit the sheet and the row exists. Otherwise
            // count stays 0 and becomes 1 below, and SpritesetFromSheet reports the real problem:
            // with three names on a two-row sheet, the third row is not measured and the call
            // fails for too few rows.
            if (count == 0 && sheet.GetWidth() % layout.frame_width == 0 && sheet.GetHeight() % layout.frame_height == 0 &&
                static_cast<int>(row) < sheet.GetHeight() / layout.frame_height)
                count = UsedColumns(sheet, static_cast<int>(row), layout.frame_width, layout.frame_height);
            // Each frame of the row gets the same delay: a count of 3 with the default gives 8 8
            // 8.
            layout.directions.push_back(SheetDirection{names[row], std::vector<int>(std::max(count, 1), delay)});
        }
    }
    CSpriteset spriteset;
    if (!SpritesetFromSheet(sheet, layout, &spriteset, &error)) return ToolFailure(kTool, "'" + input + "': " + error);
    // Warnings wait until the sheet has been accepted, so a failed run shows just its error.
    WarnAboutUnchosenDirections(layout);
    if (output.empty()) output = ReplaceExtension(input, ".rss");
    if (!spriteset.Save(GetHostFileSystem(), output.c_str())) return ToolFailure(kTool, "cannot write '" + output + "'");
    // The image count is of different cells, so it can be lower than the number of frames.
    std::printf("%s: %d images, %d directions\n", output.c_str(), spriteset.GetNumImages(), spriteset.GetNumDirections());
    return 0;
}
