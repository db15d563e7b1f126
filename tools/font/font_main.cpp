// talvek-font: renders a TrueType or OpenType font at one pixel size into a
// bitmap font (.rfn) of 256 characters (ASCII and Latin-1), white with the
// glyphs' coverage as alpha, so games colour it when they draw.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/storage/default_file_system.h"
#include "tools/common/tool_files.h"
#include "tools/font/font_rendering.h"

namespace {

const char kTool[] = "talvek-font";

const char kHelp[] =
    "usage: talvek-font FONT.ttf --size PIXELS [--mono] [-o OUT.rfn]\n"
    "  --size PIXELS  the pixel size to render at, 1 to 512\n"
    "  --mono         one-bit glyphs (crisp at small sizes) instead of grey levels\n"
    "  -o OUT.rfn     the file to write (default: beside the font, FONT-PIXELS.rfn)\n";

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Requested help goes to stdout with status 0; a usage error prints the same text to stderr
    // and returns 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::string input, output;
    FontRendering options;
    bool sized = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that comes last without its value fails the i + 1 test. Its leading hyphen
        // then keeps it out of the input branch too, so it ends in the usage error.
        if (args[i] == "--size" && i + 1 < args.size()) {
            if (!ParseIntInRange(args[++i], 1, 512, &options.pixel_size))
                return ToolFailure(kTool, "--size takes 1 to 512 pixels");
            sized = true;
        } else if (args[i] == "--mono") {
            options.monochrome = true;
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            // The value is taken whatever it looks like, so an output name may begin with a
            // hyphen, which the input font's name may not.
            output = args[++i];
        } else if (args[i].rfind("-", 0) != 0 && input.empty()) {
            // Only the first plain argument is the font; a second one finds input filled and falls
            // to the usage error.
            input = args[i];
        } else {
            std::fputs(kHelp, stderr);
            return 2;
        }
    }
    // FontRendering has a default pixel size, but sized makes the option compulsory here.
    if (input.empty() || !sized) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    if (!std::filesystem::is_regular_file(input)) return ToolFailure(kTool, "cannot open '" + input + "'");
    std::vector<CSurface> characters;
    // Must be empty on entry to RenderFontCharacters, which fills in its sizing message only when
    // no other reason is present.
    std::string error;
    if (!RenderFontCharacters(input, options, &characters, &error)) return ToolFailure(kTool, error);
    if (output.empty()) {
        // With fonts/Body.ttf at 16 pixels this gives fonts/Body-16.rfn.
        std::filesystem::path path(input);
        output = (path.parent_path() / (path.stem().string() + "-" + std::to_string(options.pixel_size) + ".rfn")).string();
    }
    CFont font;
    font.SetCharacters(std::move(characters));
    if (!font.Save(GetHostFileSystem(), output)) return ToolFailure(kTool, "cannot write '" + output + "'");
    std::printf("%s: %d characters, %d pixels high\n", output.c_str(), 256, font.GetHeight());
    return 0;
}
