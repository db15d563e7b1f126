// Makes the engine's system folder content:
//     system_assets <font.ttf> <system folder>
// writes system.rfn, system.rws, arrow.png, up_arrow.png, down_arrow.png and
// the system.ini naming them.
//     system_assets --preview <font.ttf> <picture.png> [pixel size] [mono]
// draws a sample of the font on a 320 × 240 screen, enlarged three times, to
// judge how it reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/graphics/font.h"
#include "engine/graphics/image_file.h"
#include "engine/graphics/window_style.h"
#include "engine/storage/default_file_system.h"
#include "tools/font/font_rendering.h"
#include "tools/system_assets/frame_art.h"

namespace {

// The system font: DejaVu Sans, hinted grey levels at 11 pixels.
const FontRendering kSystemFont = {11, false};

// Prints the message and returns the exit code, so that callers can report and leave in one
// statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "system_assets: %s\n", message.c_str());
    return 1;
}

// Renders the characters as the normal run does, but keeps the font in memory and draws with it;
// the only file written is the picture.
int Preview(const std::string& font_path, const std::string& picture, const FontRendering& options) {
    std::vector<CSurface> characters;
    std::string error;
    if (!RenderFontCharacters(font_path, options, &characters, &error)) return Fail(error);
    CFont font;
    font.SetCharacters(std::move(characters));

    CSurface screen(320, 240);
    // The same blues as the gradient in DrawSystemWindowStyle, but opaque, since there is nothing
    // behind them here.
    const PixelRGBA colors[4] = {{32, 48, 128, 255}, {32, 48, 128, 255}, {8, 12, 48, 255}, {8, 12, 48, 255}};
    screen.GradientRectangle(0, 0, 320, 240, colors);
    // The lower half is painted black over the gradient, so the text can be judged on both
    // backgrounds.
    screen.Rectangle(0, 120, 320, 120, PixelRGBA{0, 0, 0, 255});
    // The escapes at the end are single bytes, accented letters in Latin-1 and not UTF-8. Saving
    // them as typed letters in a UTF-8 source would change the bytes.
    const char* sample =
        "The quick brown fox jumps over the lazy dog. 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz \xc4\xd6\xdc\xe4\xf6\xfc\xdf\xe9\xe8\xe7";
    // Leaves a margin of 4 pixels: the box ends at 316 of 320 across and at 116 down, just above
    // the black half.
    font.DrawTextBox(4, 4, 312, 112, 0, sample, PixelRGBA{255, 255, 255, 255}, &screen);
    font.DrawTextBox(4, 124, 312, 112, 0, "Error: Could not load map 'town.rmp'\nPress any key to continue",
                     PixelRGBA{255, 255, 255, 255}, &screen);
    font.DrawText(4, 200, "Yellow text: New game  Continue  Options", PixelRGBA{255, 255, 0, 255}, &screen);
    // Enlarging comes after all drawing, so the text is rendered at its real size and then
    // magnified.
    if (!screen.Rescale(960, 720) || !WriteImageFile(screen, picture)) return Fail("cannot write " + picture);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--preview") == 0) {
        FontRendering options = kSystemFont;
        // The optional values go by position, so "mono" is recognised only after a pixel size.
        if (argc >= 5) options.pixel_size = std::atoi(argv[4]);
        if (argc >= 6) options.monochrome = std::strcmp(argv[5], "mono") == 0;
        return Preview(argv[2], argv[3], options);
    }
    if (argc != 3) return Fail("usage: system_assets <font.ttf> <system folder>");
    const std::string folder = argv[2];
    DefaultFileSystem& host = GetHostFileSystem();

    std::vector<CSurface> characters;
    std::string error;
    if (!RenderFontCharacters(argv[1], kSystemFont, &characters, &error)) return Fail(error);
    CFont font;
    font.SetCharacters(std::move(characters));
    if (!font.Save(host, folder + "/system.rfn")) return Fail("cannot write the system font");

    CWindowStyle style;
    DrawSystemWindowStyle(&style);
    if (!style.Save(host, folder + "/system.rws")) return Fail("cannot write the system window style");

    if (!WriteImageFile(DrawArrow(), folder + "/arrow.png") || !WriteImageFile(DrawUpArrow(), folder + "/up_arrow.png") ||
        !WriteImageFile(DrawDownArrow(), folder + "/down_arrow.png")) {
        return Fail("cannot write the arrows");
    }

    // These names must match the files written above. The ini comes last, so a run that fails
    // earlier leaves the existing one untouched.
    const std::string ini =
        "Font=system.rfn\nWindowStyle=system.rws\nArrow=arrow.png\nUpArrow=up_arrow.png\nDownArrow=down_arrow.png\n";
    if (!host.ReplaceContents((folder + "/system.ini").c_str(), ini.data(), static_cast<int>(ini.size())))
        return Fail("cannot write system.ini");
    return 0;
}
