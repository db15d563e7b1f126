// Screenshots: F12 (and the capture series of engine.ini's VideoCapture
// section) save the back buffer as PNG files in the engine's screenshots
// folder. The frame flip calls TakeScreenshot just before it presents a
// frame, so a shot holds everything drawn for that frame.
#pragma once

#include <ctime>
#include <string>

class CSurface;

// Grabs the whole screen through the driver and saves it in the screenshot
// folder recorded at start-up, named after the local time. Every failure is
// silent: a missing driver or screen, a folder that cannot be made, a file
// that cannot be written.
void TakeScreenshot();

// "screenshot YYYY.MM.DD hh.mm.ss.mmmm.png" for copy 1; later copies of the
// same millisecond get " (2)", " (3)" ... before the extension.
std::string ScreenshotFileName(const std::tm& local_time, int millisecond, int copy);

// Creates folder when it is missing and writes pixels there as PNG under the
// first free name for that time, so that a second shot within the same
// millisecond never replaces the first. Returns the path written, or "".
std::string SaveScreenshot(const CSurface& pixels, const std::string& folder, const std::tm& local_time,
                           int millisecond);
