// talvek-font: renders a TrueType or OpenType font at one pixel size into a
// bitmap font (.rfn) of 256 characters (ASCII and Latin-1, or another
// charset), white with the glyphs' coverage as alpha, so games colour it when
// they draw.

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
    "usage: talvek-font FONT.ttf --size PIXELS [--mono] [--charset NAME] [-o OUT.rfn]\n"
    "  --size PIXELS   the pixel size to render at, 1 to 512\n"
    "  --mono          one-bit glyphs (crisp at small sizes) instead of grey levels\n"
    "  --charset NAME  which character each of the 256 bytes shows:\n"
    "                  latin1 (default) bytes 32-126 ASCII, 160-255 U+00A0-U+00FF\n"
    "                  cp1252 as latin1, and 128-159 as Windows-1252 (euro sign,\n"
    "                         curly quotes, dashes...)\n"
    "                  ascii  bytes 32-126 only\n"
    "                  Other bytes are empty characters of no width.\n"
    "  -o OUT.rfn      the file to write (default: FONT-PIXELS.rfn in the current folder)\n";

// "U+20AC (byte 128), U+2026 (byte 133)": at most the first eight.
std::string DescribeMissing(const std::vector<int>& bytes, const FontCharset& charset) {
    std::string text;
    for (size_t i = 0; i < bytes.size() && i < 8; ++i) {
        char item[48];
        // The longest item, such as ", U+10FFFF (byte 255)", fits well within the 48 characters.
        std::snprintf(item, sizeof item, "%sU+%04X (byte %d)", i ? ", " : "",
                      static_cast<unsigned>(charset.code_points[static_cast<size_t>(bytes[i])]), bytes[i]);
        text += item;
    }
    // Ten missing bytes give eight items and " and 2 more".
    if (bytes.size() > 8) text += " and " + std::to_string(bytes.size() - 8) + " more";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help counts as success only when it is the sole argument; beside others it falls to the
    // usage error below and exits with 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // An output left empty by the arguments is named later from the font's stem and the size:
    // fonts/Sample.ttf at 12 pixels gives Sample-12.rfn.
    std::string input, output;
    FontRendering options;
    // Kept apart from pixel_size, whose default of 11 would hide that --size was never given.
    bool sized = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that takes a value matches only when another argument follows. A trailing
        // "--size" therefore reaches the last branch, which prints the help. The value is consumed
        // by ++i whatever it looks like, so it is never read as an option itself.
        if (args[i] == "--size" && i + 1 < args.size()) {
            if (!ParseIntInRange(args[++i], 1, 512, &options.pixel_size))
                return ToolFailure(kTool, "--size takes 1 to 512 pixels");
            sized = true;
        } else if (args[i] == "--charset" && i + 1 < args.size()) {
            // Null for an unknown name overwrites the default charset, so the check must return
            // before rendering, which dereferences the pointer.
            options.charset = FindFontCharset(args[++i]);
            if (!options.charset)
                return ToolFailure(kTool, "--charset takes " + std::string(FontCharsetNames()) + ", not '" + args[i] + "'");
        } else if (args[i] == "--mono") {
            options.monochrome = true;
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i].rfind("-", 0) != 0 && input.empty()) {
            // Only the first argument without a leading dash becomes the font; a second one is a
            // usage error. A font whose name begins with a dash can be given as ./-name.ttf.
            input = args[i];
        } else {
            std::fputs(kHelp, stderr);
            return 2;
        }
    }
    if (input.empty() || !sized) {
        // Usage errors exit with 2 after the help text, while failures of the work itself exit
        // with 1 through ToolFailure.
        std::fputs(input.empty() ? "talvek-font: name the font file\n" : "talvek-font: --size PIXELS is missing\n", stderr);
        std::fputs(kHelp, stderr);
        return 2;
    }
    if (!std::filesystem::is_regular_file(input)) return ToolFailure(kTool, "cannot open '" + input + "'");
    std::vector<CSurface> characters;
    // Must be empty when passed on: the renderer adds its sizing message only if no other text is
    // there.
    std::string error;
    std::vector<int> missing;
    if (!RenderFontCharacters(input, options, &characters, &error, &missing)) return ToolFailure(kTool, error);
    // The current folder, never beside the font: fonts usually live in a
    // system folder, which is no place for a game's files.
    if (output.empty())
        output = std::filesystem::path(input).stem().string() + "-" + std::to_string(options.pixel_size) + ".rfn";
    CFont font;
    // The surfaces are moved out here, so characters must not be read afterwards, not even for its
    // size.
    font.SetCharacters(std::move(characters));
    if (!font.Save(GetHostFileSystem(), output)) return ToolFailure(kTool, "cannot write '" + output + "'");
    std::printf("%s: %d characters, %d pixels high\n", output.c_str(), 256, font.GetHeight());
    std::printf("characters (%s): %s\n", options.charset->name, options.charset->summary);
    if (!missing.empty())
        std::fprintf(stderr, "talvek-font: warning: the font has no glyph for %zu of them, drawn as its missing-glyph box: %s\n",
                     missing.size(), DescribeMissing(missing, *options.charset).c_str());
    // Missing glyphs only cause a warning on standard error; the font is already written and the
    // exit code stays 0.
    return 0;
}
