/*
 * Brings the engine up in a fixed order, runs the command line once and takes everything down
 * again. RunEngine enters the engine directory, reads engine.ini (running the config program when
 * no video driver is named), hands the settings on, then opens SDL, the window, video, audio,
 * input and, when allowed, the network. Later steps lean on earlier ones, so the order matters. A
 * device that fails to open has the audio and video opened before it closed again, and RunEngine
 * leaves through FailStartup. That function finds the window through GetMainWindow, which start-up
 * and shut-down share.
 */
#include "engine/startup/startup.h"

#include <cstring>

#include "engine/devices/key_codes.h"
#include "engine/devices/video.h"
#include "engine/platform/directories.h"
#include "engine/platform/heap.h"
#include "engine/platform/message_box.h"
#include "engine/platform/message_pump.h"
#include "engine/platform/program_exit.h"
#include "engine/platform/random.h"
#include "engine/platform/reported_configuration.h"
#include "engine/platform/software_renderer.h"
#include "engine/platform/video_backends.h"
#include "engine/startup/command_line.h"
#include "engine/startup/device_hooks.h"
#include "engine/startup/engine_config.h"
#include "engine/startup/screenshot.h"
#include "engine/startup/window_procedure.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace {

// A start-up step failed: the program says why and ends. The exit code is 1 so
// that whoever started the program can tell it did not run.
constexpr int kStartupFailed = 1;

constexpr int kInitialWidth = 320;
constexpr int kInitialHeight = 240;
// The offscreen back-end keeps the drawing surface at the size the window was
// created with, so headless runs start big enough for any game screen.
constexpr int kOffscreenWidth = 1280;
constexpr int kOffscreenHeight = 960;

// Networking, audio, video: the order every way of ending the program uses.
void ShutDownDevices() {
    // Runs even when the configuration turned networking off, so there may have been no
    // StartNetwork before it.
    device_hooks::StopNetwork();
    device_hooks::CloseAudio();
    device_hooks::UnloadVideoDriver();
}

void DestroyWindow() {
    if (SDL_Window* window = GetMainWindow()) {
        // The record is cleared first, so that GetMainWindow does not hand out a window that is
        // already destroyed; a second call then finds nothing to do.
        SetMainWindow(nullptr);
        SDL_DestroyWindow(window);
    }
}

// Usable at every point of start-up: a window not yet recorded is skipped, and SDL is closed only
// if some part of it was initialized. It returns the exit code instead of ending the process, so
// callers must return its result.
int FailStartup(const std::string& message) {
    DestroyWindow();
    ShowMessage(message);
    if (SDL_WasInit(0) != 0) SDL_Quit();
    return kStartupFailed;
}

// Starts ./config from the engine directory and waits for it to end.
bool RunConfigProgram() {
    char program[] = "./config";
    char* arguments[] = {program, nullptr};
    pid_t child;
    // Flushed so that text still buffered here comes out before anything the child prints.
    std::fflush(stdout);
    std::fflush(stderr);
    // The path is relative, so RunEngine must have entered the engine directory already.
    // posix_spawn returns the error number itself, zero meaning success.
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) return false;
    int status;
    while (waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs; only other errors give up.
        if (errno != EINTR) return false;
    }
    // The child's exit status is not looked at. The caller judges the outcome by reading
    // engine.ini again.
    return true;
}

// Gives each player's settings to the input device, with key names turned into key codes on the
// way. RunEngine calls it before InitInput.
void HandPlayerKeysToInput(const EngineConfig& config) {
    for (int player = 0; player < kPlayerCount; ++player) {
        const PlayerConfig& keys = config.players[player];
        int codes[PLAYER_KEY_SLOT_COUNT];
        for (int slot = 0; slot < PLAYER_KEY_SLOT_COUNT; ++slot) {
            codes[slot] = KeyNameToCode(keys.keys[slot].c_str());
        }
        device_hooks::SetPlayerKeys(player, codes, keys.allow_keyboard_input, keys.allow_joypad_input);
        device_hooks::SetPlayerJoypad(player, keys.joypad);
    }
    device_hooks::SetRawJoystickLayout(config.joystick_layout == "raw");
}

// Needs SDL's video part initialized, since the size depends on the back-end SDL picked: 1280x960
// for "offscreen", 320x240 for any other. Returns nullptr only when the plain window fails as well
// as the OpenGL one.
SDL_Window* CreateMainWindow() {
    // Set before the window exists, so that the video driver can create its
    // OpenGL context on it.
    PrepareVideoWindowAttributes();
    const char* backend = SDL_GetCurrentVideoDriver();
    const bool offscreen = backend != nullptr && std::strcmp(backend, "offscreen") == 0;
    const int width = offscreen ? kOffscreenWidth : kInitialWidth;
    const int height = offscreen ? kOffscreenHeight : kInitialHeight;
    SDL_Window* window = SDL_CreateWindow("Talvek v1.6", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        // Some SDL video back-ends (dummy) have no OpenGL; the window still
        // serves events, and the driver reports that it cannot draw.
        std::fprintf(stderr, "OpenGL window not available (%s)\n", SDL_GetError());
        window = SDL_CreateWindow("Talvek v1.6", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  width, height, 0);
    }
    return window;
}

}  // namespace

int RunEngine(int argc, char** argv) {
    KeepFreedHeapMemory();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SeedEngineRandom(static_cast<uint64_t>(std::time(nullptr)));

    std::string engine_directory = GetEngineDirectory();
    if (chdir(engine_directory.c_str()) != 0) {
        return FailStartup("Could not enter the engine directory '" + engine_directory + "'");
    }
    SetScreenshotDirectory(engine_directory + "/screenshots");

    std::string config_path = engine_directory + "/engine.ini";
    EngineConfig config;
    ReadEngineConfig(config_path, &config);
    // An empty driver name stands for a missing or unusable configuration. The config program gets
    // one chance to write it; if the name is still empty after the second read, start-up ends.
    if (config.video_driver.empty()) {
        ShowMessage("Talvek configuration not found.\nTalvek will now run config");
        if (!RunConfigProgram()) return FailStartup("Could not run config");
        ReadEngineConfig(config_path, &config);
        if (config.video_driver.empty()) return FailStartup("Could not load configuration");
    }

    HandPlayerKeysToInput(config);
    ReportedConfiguration reported;
    reported.language = config.language;
    reported.audio_preference = config.audio_preference;
    reported.allow_networking = config.allow_networking;
    SetReportedConfiguration(reported);

    LimitSoftwareRendererThreads();
    // SDL picks its video back-end inside SDL_Init, so whatever is to influence that choice has to
    // come before it.
    SkipUnreachableVideoBackends();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return FailStartup("Error: Could not register the window class");
    }
    SDL_Window* window = CreateMainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return FailStartup("Error: Could not create the window");
    }
    // From here on FailStartup can find the window and destroy it, so the failure paths below need
    // to close only the devices.
    SetMainWindow(window);
    SetMessageHandler(MainWindowProc);
    SetDeviceShutdown(ShutDownDevices);
    SetScreenCaptureFunction(TakeScreenshot);

    if (!device_hooks::LoadVideoDriver(window, config.video_driver, config.capture_mode,
                                       config.capture_timer, config.capture_frame_rate)) {
        return FailStartup("Error: Could not initialize video subsystem");
    }
    if (!device_hooks::OpenAudio(config.audio_preference, config.audio_driver)) {
        device_hooks::UnloadVideoDriver();
        return FailStartup("Error: Could not initialize audio subsystem");
    }
    if (!device_hooks::InitInput(window)) {
        device_hooks::CloseAudio();
        device_hooks::UnloadVideoDriver();
        return FailStartup("Error: Could not initialize input subsystem");
    }
    // Skipped without an error when networking is not allowed; only a failed start of an allowed
    // network ends start-up.
    if (config.allow_networking && !device_hooks::StartNetwork()) {
        device_hooks::CloseAudio();
        device_hooks::UnloadVideoDriver();
        return FailStartup("Error: Could not initialize network subsystem");
    }

    // Handles the events that queued up while the devices opened. The handler is already set, so a
    // close request can end the program here, before any command runs.
    PumpMessages();
    RunCommandLine(argc, argv);
    PumpMessages();

    // The window and devices go before SDL_Quit, because they depend on SDL still being
    // initialized.
    ShutDownDevicesAndWindow();
    SDL_Quit();
    return GetExitStatus();
}
