// The engine's binding to its video driver plug-in: loading the driver,
// switching the screen resolution, full screen, and the frame flip.
//
// Every drawing module calls the driver through the entry table:
//     GetVideoDriver().DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), black);
#pragma once

#include <cstdint>
#include <string>

#include "drivers/common/video_driver.h"
#include "engine/devices/video_entry_points.h"

struct SDL_Window;

// One function pointer per resolved export, named like the export.
struct VideoDriverTable {
#define TALVEK_VIDEO_TABLE_MEMBER(name) decltype(&::name) name;
    TALVEK_VIDEO_ENTRY_POINTS(TALVEK_VIDEO_TABLE_MEMBER)
#undef TALVEK_VIDEO_TABLE_MEMBER
    // Optional exports: null when the driver has none.
    decltype(&::BlitImageRegions) BlitImageRegions;
    decltype(&::BlitImageRegionsScaled) BlitImageRegionsScaled;
};

// All null while no driver is loaded.
extern VideoDriverTable g_video;
inline const VideoDriverTable& GetVideoDriver() { return g_video; }

// Sets the OpenGL attributes the drivers expect (double buffer, no depth,
// stencil or alpha buffer, compatibility profile). Call it before creating the
// SDL_WINDOW_OPENGL main window.
void PrepareVideoWindowAttributes();

// Loads "system/video/" + driver_file_name (relative to the working
// directory) and resolves the 38 entry points. Prints the reason and returns
// false when the library cannot be loaded or an export is missing. The three
// capture values are those of engine.ini's VideoCapture section.
bool LoadVideoDriver(SDL_Window* window, const std::string& driver_file_name, int capture_mode,
                     int capture_timer, int capture_frame_rate);

// Closes the driver (CloseVideoDriver) and releases the library. Safe to call
// when nothing is loaded.
void UnloadVideoDriver();

// (Re)initialises the driver at width × height; the same size as now does
// nothing. Returns true, or on failure ends the program through FatalError.
bool SwitchResolution(int width, int height);

// Toggles full screen through the driver; false when the driver cannot show
// any mode any more (the caller then quits).
bool ToggleDisplayMode();

// Sets the main window's caption.
bool SetWindowTitle(const char* title);

// The size last passed to InitVideoDriver; 0 × 0 before the first switch.
int GetScreenWidth();
int GetScreenHeight();

// The frames-per-second display: the font module registers how text is
// drawn, a game run sets its font (null when no game runs) and F11 toggles it.
using OverlayTextFunction = void (*)(const void* font, int x, int y, const char* text, PixelRGBA color);
void SetOverlayTextFunction(OverlayTextFunction draw_text);
void SetOverlayFont(const void* font);
void ToggleFps();
bool IsFpsShown();

// Something drawn over every frame before it is shown (developer mode's
// console); nullptr for nothing. It may draw text with DrawOverlayText, in
// the font of the frame-rate display; false when there is none.
using FrameOverlayHook = void (*)();
void SetFrameOverlayHook(FrameOverlayHook hook);
bool DrawOverlayText(int x, int y, const char* text, PixelRGBA color);

// The screenshot request flag (set by F12; the input module writes the Scroll
// Lock toggle state into the same byte at every refresh).
uint8_t& CaptureFlag();

// Writes one screenshot of the back buffer; registered by the screenshot module.
using ScreenCaptureFunction = void (*)();
void SetScreenCaptureFunction(ScreenCaptureFunction capture);

// The program's frame flip: FPS display, message pumping, screen capture,
// then the driver's FlipScreen (present and clear).
void FlipFrame();
