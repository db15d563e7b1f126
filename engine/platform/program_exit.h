// The two ways the program ends early: QuitProgram (the window was closed,
// Alt+F4, a failed full-screen toggle: the exit status, below) and FatalError (an
// unrecoverable error: exit code 1). Both shut the devices down first, through
// the sequence start-up registers, so that device code can end the program
// without knowing start-up.
#pragma once

#include <string>

// Registers the device shut-down: networking, audio and the video driver, in
// that order. Runs at most once, however the program ends.
void SetDeviceShutdown(void (*shutdown)());

// Runs the registered device shut-down (once) and destroys the main window.
void ShutDownDevicesAndWindow();

// Shuts down, then shows message (captioned "Talvek", also on standard error)
// and ends the process with exit code 1.
[[noreturn]] void FatalError(const std::string& message);

// The code the program ends with when it ends normally or by QuitProgram:
// 1 while the last game run ended with a script error or could not start,
// else 0. Each game run sets it.
void SetExitStatus(int status);
int GetExitStatus();

// Shuts down and ends the process with the exit status.
[[noreturn]] void QuitProgram();
