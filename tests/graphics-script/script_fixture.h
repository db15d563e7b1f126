// Scripts run in-process on a real ScriptHost over a CGameEngine, in a
// temporary game folder, with the real talvek_gl driver (headless Mesa) as
// the screen. Test functions let a script hand results back:
//   Report(text)        appends text and a line feed to Reported()
//   TakeSurface(s)      appends a copy of surface s to Taken()
//   ClearScreen()       clears the back buffer and the clipping rectangle
//   GrabScreen()        appends the whole back buffer to Screens()
//   MajorCollections()  how many full collections the script engine ran
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "tests/script/temp_game_folder.h"
#include "tests/video/driver_test.h"

namespace graphics_script_test {

std::string& Reported();
std::vector<CSurface>& Taken();
std::vector<std::vector<PixelRGBA>>& Screens();

class ScriptTest : public talvek_test::DriverTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Runs script as test.js on a host of its own; "" when it ran to its
    // end, else the error text. Every object is gone afterwards.
    std::string Run(const std::string& script);

    // The error text of message reported from the given line of test.js (a
    // message ending in a line feed is shown without the heading).
    static std::string Error(const std::string& message, int line = 1);

    TempGameFolder folder_;
};

// Script text declaring the colours c1 ... c4 of kC1 ... kC4.
extern const char* const kColorPrelude;
constexpr PixelRGBA kC1 = {200, 100, 50, 180};
constexpr PixelRGBA kC2 = {10, 220, 90, 255};
constexpr PixelRGBA kC3 = {90, 30, 250, 60};
constexpr PixelRGBA kC4 = {255, 255, 255, 128};

// A screen drawing made by a script and the same drawing made through the
// driver directly.
struct ScreenCase {
    const char* call;
    std::function<void()> native;
};
constexpr PixelRGBA kBackground = {60, 90, 120, 255};
// Script text that draws each case on a cleared screen over kBackground and
// grabs the screen into Screens().
std::string ScreenCasesScript(const std::vector<ScreenCase>& cases);
// Draws each case natively the same way and compares with Screens().
void ExpectScreensMatch(const std::vector<ScreenCase>& cases);

// Where two surfaces first differ, or "" when they are equal.
std::string Difference(const CSurface& expected, const CSurface& actual);
std::string Difference(const std::vector<PixelRGBA>& expected, const std::vector<PixelRGBA>& actual, int width);

}  // namespace graphics_script_test
